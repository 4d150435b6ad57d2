#include "ui/ElidedPath.h"

#include <QFontMetrics>

namespace zelvane {
namespace {

const QChar kEllipsis(0x2026);

bool fits(const QString& text, const QFontMetrics& metrics, int width)
{
    return metrics.horizontalAdvance(text) <= width;
}

// `text` cut in its middle to fit `room`; a piece joined to others may come out a pixel or two wider than
// measured alone (kerning at the seam), hence the check of the whole and the narrower tries.
QString middleElided(const QString& before, const QString& text, const QString& after,
                     const QFontMetrics& metrics, int width)
{
    const int room = width - metrics.horizontalAdvance(before) - metrics.horizontalAdvance(after);
    for (int tighter = 0; tighter < 4 && room - tighter > 0; ++tighter) {
        QString whole = before + metrics.elidedText(text, Qt::ElideMiddle, room - tighter) + after;
        if (fits(whole, metrics, width))
            return whole;
    }
    return before + kEllipsis + after;
}

} // namespace

QString elidedPath(const QString& path, const QFontMetrics& metrics, int width)
{
    if (fits(path, metrics, width))
        return path;
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QString folder = path.left(slash + 1);
    const QString name = path.mid(slash + 1);
    const QString shortFolder = folder.isEmpty() ? QString() : kEllipsis + QLatin1Char('/');
    if (fits(shortFolder + name, metrics, width)) {
        const QString shown = middleElided({}, folder, name, metrics, width);
        // A folder cut so short that its last separator went would join the name to its first part.
        return shown.endsWith(QLatin1Char('/') + name) ? shown : shortFolder + name;
    }
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot > 0 ? name.mid(dot) : QString();
    return middleElided(shortFolder, name.left(name.size() - extension.size()), extension, metrics, width);
}

} // namespace zelvane
