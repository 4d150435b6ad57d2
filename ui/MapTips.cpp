#include "ui/MapTips.h"

#include <QBuffer>
#include <QImage>
#include <QStringList>

#include <utility>

namespace zelvane {
namespace {

// Enough for any list a player hovers over in one sitting; past it the cache starts again.
constexpr std::size_t kMaxEntries = 4096;

QString pictureHtml(const Picture& picture)
{
    if (picture.pixels.empty())
        return {};
    QImage image(picture.width, picture.height, QImage::Format_RGB32);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            image.setPixel(x, y,
                           0xFF000000u | picture.pixels[static_cast<std::size_t>(y * picture.width + x)]);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QStringLiteral("<td><img src=\"data:image/png;base64,%1\" width=\"%2\" height=\"%3\"></td>")
        .arg(QString::fromLatin1(png.toBase64()))
        .arg(picture.width)
        .arg(picture.height);
}

MapTips::Tip makeTip(const MapDetails& details)
{
    QStringList lines, htmlLines;
    for (const std::string& line : detailLines(details.info)) {
        lines << QString::fromStdString(line);
        htmlLines << lines.back().toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    }
    if (!details.info.title.empty())
        htmlLines.front() = QStringLiteral("<b>%1</b>").arg(htmlLines.front());
    QString html = QStringLiteral("<table cellspacing=\"6\"><tr>%1<td>%2</td></tr></table>")
                       .arg(pictureHtml(details.picture), htmlLines.join(QStringLiteral("<br>")));
    return {lines.join(QLatin1Char('\n')), html};
}

} // namespace

MapTips::MapTips(Archives& archives, std::function<std::string()> gameFolder)
    : m_reader(archives), m_gameFolder(std::move(gameFolder))
{
}

const MapTips::Tip* MapTips::tipFor(const std::string& path)
{
    std::error_code typeError, timeError, sizeError;
    const std::filesystem::path file(path);
    // Anything but a regular file (a named pipe above all, which would block) is not opened; a map that has
    // gone takes its details with it.
    const bool regular = std::filesystem::is_regular_file(file, typeError);
    const auto modified = std::filesystem::last_write_time(file, timeError);
    const auto size = std::filesystem::file_size(file, sizeError);
    if (!regular || timeError || sizeError) {
        m_entries.erase(path);
        return nullptr;
    }
    // A tip's picture is drawn with the game's tilesets: another game folder, other pictures.
    std::string folder = m_gameFolder();
    if (folder != m_folderOfEntries || m_entries.size() >= kMaxEntries) {
        m_entries.clear();
        m_folderOfEntries = std::move(folder);
    }
    auto known = m_entries.find(path);
    if (known == m_entries.end() || known->second.modified != modified || known->second.size != size)
        known = m_entries.insert_or_assign(path, Entry{modified, size, readTip(path)}).first;
    return known->second.tip ? &*known->second.tip : nullptr;
}

QString MapTips::knownText(const std::string& path) const
{
    auto known = m_entries.find(path);
    return known != m_entries.end() && known->second.tip ? known->second.tip->text : QString();
}

std::optional<MapTips::Tip> MapTips::readTip(const std::string& path)
{
    std::optional<MapDetails> details = m_reader.read(path, m_folderOfEntries);
    if (!details)
        return std::nullopt;
    return makeTip(*details);
}

} // namespace zelvane
