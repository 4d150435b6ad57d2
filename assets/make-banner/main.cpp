// Draws the program's banner: its name in white capitals on the window's dark blue, the initial boxed.
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>

#include <cstdio>

namespace {

constexpr int kWidth = 344;
constexpr int kHeight = 46;
constexpr int kTop = 13;    // first row the lettering may use
constexpr int kBottom = 31; // last row the lettering may use
constexpr int kLeft = 14;
const QColor kBackground(2, 54, 111);
const QColor kShadow(0, 12, 32);

QFont letterFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(17);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 3);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

// Draws `text` with its shadow one pixel down and right; returns where the next text starts.
int drawShadowed(QPainter& p, int x, int baseline, const QString& text)
{
    p.setPen(kShadow);
    p.drawText(x + 1, baseline + 1, text);
    p.setPen(Qt::white);
    p.drawText(x, baseline, text);
    return x + p.fontMetrics().horizontalAdvance(text);
}

// The initial inside a white outline that fills the lettering rows; returns where the rest starts.
int drawBoxedInitial(QPainter& p, int x, int baseline, const QString& initial)
{
    const int inner = p.fontMetrics().boundingRect(initial).width();
    const int boxWidth = inner + 8;
    p.setPen(kShadow);
    p.drawRect(x + 1, kTop + 1, boxWidth - 2, kBottom - kTop - 1);
    p.setPen(Qt::white);
    p.drawRect(x, kTop, boxWidth - 2, kBottom - kTop - 1);
    drawShadowed(p, x + 3, baseline, initial);
    return x + boxWidth + 2;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-banner OUTPUT.jpg\n");
        return 2;
    }
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(kBackground);
    QPainter p(&image);
    p.setFont(letterFont());
    const QFontMetrics metrics = p.fontMetrics();
    const int capHeight = metrics.tightBoundingRect(QStringLiteral("E")).height();
    const int baseline = kTop + (kBottom - kTop + 1 + capHeight) / 2 - 1;
    int x = drawBoxedInitial(p, kLeft, baseline, QStringLiteral("Z"));
    x = drawShadowed(p, x, baseline, QStringLiteral("ELVANE"));
    x = drawBoxedInitial(p, x + 10, baseline, QStringLiteral("3"));
    drawShadowed(p, x, baseline, QStringLiteral(".0"));
    p.end();
    return image.save(QString::fromLocal8Bit(argv[1]), "JPG", 90) ? 0 : 1;
}
