// Draws the program's icon: the banner's boxed initial on its dark blue, as a hicolor theme tree of PNG
// sizes and one SVG. The shapes are plain paths, so every size and the SVG show the same drawing, and no
// font is needed.
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>
#include <QTextStream>

#include <cstdio>
#include <vector>

namespace {

constexpr int kCanvas = 256; // the drawing's own units; every output scales them
const char* const kIconName = "org.example.zelvane";
const int kSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};
const QColor kBackground(2, 54, 111);
const QColor kShadow(0, 12, 32);

struct Shape {
    QPainterPath path;
    QColor colour;
};

QPainterPath roundedSquare(qreal margin, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(margin, margin, kCanvas - 2 * margin, kCanvas - 2 * margin, radius, radius);
    return path;
}

// A square outline as one filled path: the outer square with the inner one cut out.
QPainterPath outline(qreal left, qreal top, qreal side, qreal stroke)
{
    QPainterPath path;
    path.addRect(left, top, side, side);
    path.addRect(left + stroke, top + stroke, side - 2 * stroke, side - 2 * stroke);
    path.setFillRule(Qt::OddEvenFill);
    return path;
}

// The letter Z as a polygon: top bar, diagonal, bottom bar.
QPainterPath letterZ(qreal left, qreal top, qreal side, qreal bar)
{
    const qreal right = left + side;
    const qreal bottom = top + side;
    const qreal slant = bar * 1.25;
    QPolygonF z;
    z << QPointF(left, top) << QPointF(right, top) << QPointF(right, top + bar)
      << QPointF(left + slant, bottom - bar) << QPointF(right, bottom - bar) << QPointF(right, bottom)
      << QPointF(left, bottom) << QPointF(left, bottom - bar) << QPointF(right - slant, top + bar)
      << QPointF(left, top + bar) << QPointF(left, top);
    QPainterPath path;
    path.addPolygon(z);
    path.closeSubpath();
    return path;
}

std::vector<Shape> drawing()
{
    const QPainterPath box = outline(52, 52, 152, 16);
    const QPainterPath z = letterZ(84, 84, 88, 22);
    const QPointF shadow(6, 6);
    return {
        {roundedSquare(8, 40), kBackground},
        {box.translated(shadow), kShadow},
        {z.translated(shadow), kShadow},
        {box, Qt::white},
        {z, Qt::white},
    };
}

QImage render(const std::vector<Shape>& shapes, int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(qreal(size) / kCanvas, qreal(size) / kCanvas);
    p.setPen(Qt::NoPen);
    for (const Shape& shape : shapes)
        p.fillPath(shape.path, shape.colour);
    return image;
}

// SVG path data of a painter path; Qt keeps curves as cubic segments of three elements.
QString svgPathData(const QPainterPath& path)
{
    QString data;
    QTextStream out(&data);
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.isMoveTo()) {
            out << (i > 0 ? "Z " : "") << "M" << e.x << " " << e.y << " ";
        } else if (e.isLineTo()) {
            out << "L" << e.x << " " << e.y << " ";
        } else if (e.isCurveTo()) {
            const QPainterPath::Element c2 = path.elementAt(i + 1);
            const QPainterPath::Element end = path.elementAt(i + 2);
            out << "C" << e.x << " " << e.y << " " << c2.x << " " << c2.y << " " << end.x << " " << end.y
                << " ";
            i += 2;
        }
    }
    out << "Z";
    return data;
}

QString svg(const std::vector<Shape>& shapes)
{
    QString text;
    QTextStream out(&text);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << kCanvas << "\" height=\"" << kCanvas
        << "\" viewBox=\"0 0 " << kCanvas << " " << kCanvas << "\">\n";
    for (const Shape& shape : shapes) {
        const char* rule = shape.path.fillRule() == Qt::OddEvenFill ? "evenodd" : "nonzero";
        out << "  <path fill=\"" << shape.colour.name() << "\" fill-rule=\"" << rule << "\" d=\""
            << svgPathData(shape.path) << "\"/>\n";
    }
    out << "</svg>\n";
    return text;
}

bool writeSvg(const QString& folder, const std::vector<Shape>& shapes)
{
    if (!QDir().mkpath(folder))
        return false;
    QFile file(folder + QStringLiteral("/") + QLatin1String(kIconName) + QStringLiteral(".svg"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(svg(shapes).toUtf8()) >= 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-icon HICOLOR_FOLDER\n");
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    const std::vector<Shape> shapes = drawing();
    for (int size : kSizes) {
        const QString folder = root + QStringLiteral("/%1x%1/apps").arg(size);
        const QString file = folder + QStringLiteral("/") + QLatin1String(kIconName) + QStringLiteral(".png");
        if (!QDir().mkpath(folder) || !render(shapes, size).save(file, "PNG"))
            return 1;
    }
    return writeSvg(root + QStringLiteral("/scalable/apps"), shapes) ? 0 : 1;
}
