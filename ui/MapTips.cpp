#include "ui/MapTips.h"

#include <QBuffer>
#include <QImage>
#include <QStringList>

#include <utility>

namespace zelvane {
namespace {

// Requests waiting: the entry under the pointer and the one the keyboard is on, with room to spare.
constexpr std::size_t kMaxWaiting = 4;
// What an entry costs besides its texts and picture: the nodes and headers that hold them.
constexpr std::size_t kEntryOverhead = 256;

QByteArray compressedPicture(const Picture& picture)
{
    if (picture.pixels.empty())
        return {};
    QImage image(picture.width, picture.height, QImage::Format_RGB32);
    for (int y = 0; y < picture.height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width);
        for (int x = 0; x < picture.width; ++x)
            line[x] = 0xFF000000u | picture.pixels[row + static_cast<std::size_t>(x)];
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

QString pictureHtml(const QByteArray& png, int width, int height)
{
    if (png.isEmpty())
        return {};
    // Put together rather than with arg(), which would look through the long picture for each place holder.
    return QStringLiteral("<td><img src=\"data:image/png;base64,") + QLatin1String(png.toBase64()) +
           QStringLiteral("\" width=\"") + QString::number(width) + QStringLiteral("\" height=\"") +
           QString::number(height) + QStringLiteral("\"></td>");
}

std::size_t bytesOf(const QString& text)
{
    return static_cast<std::size_t>(text.size()) * sizeof(QChar);
}

} // namespace

MapTips::Details MapTips::detailsOf(const MapDetails& details)
{
    QStringList lines, htmlLines;
    for (const std::string& line : detailLines(details.info)) {
        lines << QString::fromStdString(line);
        htmlLines << lines.back().toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    }
    if (!details.info.title.empty())
        htmlLines.front() = QStringLiteral("<b>%1</b>").arg(htmlLines.front());
    return {lines.join(QLatin1Char('\n')), htmlLines.join(QStringLiteral("<br>")),
            compressedPicture(details.picture), details.picture.width, details.picture.height};
}

MapTips::Tip MapTips::tipOf(const Details& details)
{
    return {details.text, QStringLiteral("<table cellspacing=\"6\"><tr>") +
                              pictureHtml(details.png, details.width, details.height) +
                              QStringLiteral("<td>") + details.textHtml +
                              QStringLiteral("</td></tr></table>")};
}

MapTips::MapTips(Archives& archives, const CodePages& codePages, std::function<std::string()> gameFolder)
    : m_archives(archives), m_reader(archives, codePages), m_gameFolder(std::move(gameFolder))
{
}

MapTips::~MapTips()
{
    if (!m_thread.joinable())
        return; // no map was ever asked for
    {
        std::lock_guard lock(m_lock);
        m_stopping = true;
    }
    m_wake.notify_one();
    // A read under way is cut short rather than waited for; one that begins meanwhile is cut too.
    for (;;) {
        m_archives.interrupt();
        std::unique_lock lock(m_lock);
        if (m_wake.wait_for(lock, std::chrono::milliseconds(10), [this] { return m_finished; }))
            break;
    }
    m_thread.join();
}

std::optional<MapTips::Tip> MapTips::tipFor(const std::string& path)
{
    std::error_code typeError, timeError, sizeError;
    const std::filesystem::path file(path);
    // Anything but a regular file (a named pipe above all, which would block) is not opened; a map that has
    // gone takes its details with it.
    const bool regular = std::filesystem::is_regular_file(file, typeError);
    const auto modified = std::filesystem::last_write_time(file, timeError);
    const auto size = std::filesystem::file_size(file, sizeError);
    auto known = m_entries.find(path);
    if (!regular || timeError || sizeError) {
        if (known != m_entries.end())
            forget(known);
        return std::nullopt;
    }
    // A tip's picture is drawn with the game's tilesets: another game folder, other pictures.
    if (std::string folder = m_gameFolder(); folder != m_folderOfEntries) {
        forgetAll();
        known = m_entries.end();
        m_folderOfEntries = std::move(folder);
    }
    const Stamp stamp{modified, size};
    if (known != m_entries.end() && known->second.stamp == stamp) {
        m_uses.splice(m_uses.begin(), m_uses, known->second.use);
        return known->second.details ? std::optional<Tip>(tipOf(*known->second.details)) : std::nullopt;
    }
    if (known != m_entries.end())
        forget(known); // changed: what it said is no longer so
    if (m_reading.insert(path).second)
        request({path, m_folderOfEntries, stamp});
    return std::nullopt;
}

QString MapTips::knownText(const std::string& path) const
{
    auto known = m_entries.find(path);
    return known != m_entries.end() && known->second.details ? known->second.details->text : QString();
}

void MapTips::request(Request request)
{
    std::optional<Request> dropped;
    {
        std::lock_guard lock(m_lock);
        m_queue.push_front(std::move(request));
        if (m_queue.size() > kMaxWaiting) {
            dropped = std::move(m_queue.back());
            m_queue.pop_back();
        }
    }
    // Started with the first map asked for: a list nobody points at costs no thread and no memory arena.
    if (!m_thread.joinable())
        m_thread = std::thread([this] { work(); });
    m_wake.notify_one();
    if (dropped)
        m_reading.erase(dropped->path); // asked for again, it is read again
}

void MapTips::work()
{
    std::unique_lock lock(m_lock);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
        if (m_stopping)
            break;
        Request next = std::move(m_queue.front());
        m_queue.pop_front();
        lock.unlock();
        std::optional<MapDetails> details = m_reader.read(next.path, next.folder);
        std::optional<Details> kept = details ? std::optional<Details>(detailsOf(*details)) : std::nullopt;
        QMetaObject::invokeMethod(
            this, [this, next, kept = std::move(kept)] { deliver(next, kept); }, Qt::QueuedConnection);
        lock.lock();
    }
    m_finished = true;
    lock.unlock();
    m_wake.notify_all();
}

void MapTips::deliver(const Request& request, std::optional<Details> details)
{
    m_reading.erase(request.path);
    // Read for another game folder, whose pictures are no longer wanted.
    if (request.folder != m_folderOfEntries)
        return;
    Entry entry{request.stamp, std::move(details), {}, kEntryOverhead + 2 * request.path.size()};
    if (entry.details)
        entry.bytes += bytesOf(entry.details->text) + bytesOf(entry.details->textHtml) +
                       static_cast<std::size_t>(entry.details->png.size());
    keep(request.path, std::move(entry));
    emit ready(request.path);
}

void MapTips::keep(const std::string& path, Entry entry)
{
    if (auto known = m_entries.find(path); known != m_entries.end())
        forget(known);
    m_uses.push_front(path);
    entry.use = m_uses.begin();
    m_bytes += entry.bytes;
    m_entries.emplace(path, std::move(entry));
    // The least recently used go; the one just read stays, whatever it takes.
    while (m_bytes > kMemoryBound && m_uses.size() > 1)
        forget(m_entries.find(m_uses.back()));
}

void MapTips::forget(std::unordered_map<std::string, Entry>::iterator entry)
{
    m_bytes -= entry->second.bytes;
    m_uses.erase(entry->second.use);
    m_entries.erase(entry);
}

void MapTips::forgetAll()
{
    m_entries.clear();
    m_uses.clear();
    m_bytes = 0;
}

} // namespace zelvane
