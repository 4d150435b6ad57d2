#include "ui/MapTips.h"

#include <QBuffer>
#include <QImage>
#include <QStringList>

#include <utility>

namespace zelvane {
namespace {

// Enough for any list a player hovers over in one sitting; past it the cache starts again.
constexpr std::size_t kMaxEntries = 4096;
// Requests waiting: the entry under the pointer and the one the keyboard is on, with room to spare.
constexpr std::size_t kMaxWaiting = 4;

QString pictureHtml(const Picture& picture)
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
    // Stored rather than compressed: the picture goes no further than the tooltip, which decodes it at once.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG", 100);
    // Put together rather than with arg(), which would look through the long picture for each place holder.
    return QStringLiteral("<td><img src=\"data:image/png;base64,") + QLatin1String(png.toBase64()) +
           QStringLiteral("\" width=\"") + QString::number(picture.width) + QStringLiteral("\" height=\"") +
           QString::number(picture.height) + QStringLiteral("\"></td>");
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
    QString html = QStringLiteral("<table cellspacing=\"6\"><tr>") + pictureHtml(details.picture) +
                   QStringLiteral("<td>") + htmlLines.join(QStringLiteral("<br>")) +
                   QStringLiteral("</td></tr></table>");
    return {lines.join(QLatin1Char('\n')), html};
}

} // namespace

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
    const Stamp stamp{modified, size};
    auto known = m_entries.find(path);
    if (known != m_entries.end() && known->second.stamp == stamp)
        return known->second.tip ? &*known->second.tip : nullptr;
    if (known != m_entries.end())
        m_entries.erase(known); // changed: what it said is no longer so
    if (m_reading.insert(path).second)
        request({path, m_folderOfEntries, stamp});
    return nullptr;
}

QString MapTips::knownText(const std::string& path) const
{
    auto known = m_entries.find(path);
    return known != m_entries.end() && known->second.tip ? known->second.tip->text : QString();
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
        std::optional<Tip> tip = details ? std::optional<Tip>(makeTip(*details)) : std::nullopt;
        QMetaObject::invokeMethod(
            this, [this, next, tip = std::move(tip)] { deliver(next, tip); }, Qt::QueuedConnection);
        lock.lock();
    }
    m_finished = true;
    lock.unlock();
    m_wake.notify_all();
}

void MapTips::deliver(const Request& request, std::optional<Tip> tip)
{
    m_reading.erase(request.path);
    // Read for another game folder, whose pictures are no longer wanted.
    if (request.folder != m_folderOfEntries)
        return;
    m_entries.insert_or_assign(request.path, Entry{request.stamp, std::move(tip)});
    emit ready(request.path);
}

} // namespace zelvane
