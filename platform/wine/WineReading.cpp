/*
 * Tells from a Wine binary's build text when that Wine reads X events. wineBuildIn scans the file
 * for the text; readingOfBuild cuts out the version and has releaseOf split it into numbers. A
 * version that does not parse falls back to PerMessage.
 */
#include "platform/wine/WineReading.h"

#include "platform/posix/WholeFile.h"

#include <charconv>

namespace zelvane {
namespace {

constexpr std::string_view Prefix = "wine-";
// Longer than any build text, so that one split between two pieces of the file is still seen whole.
constexpr std::size_t Overlap = 256;

struct Release {
    int major = 0;
    int minor = 0;
};

// "8.0" or "8.0.2", and nothing after it; nullopt for anything else.
std::optional<Release> releaseOf(std::string_view version)
{
    int numbers[3] = {};
    int count = 0;
    const char* at = version.data();
    const char* end = version.data() + version.size();
    for (; count < 3; ++at) {
        const auto [next, error] = std::from_chars(at, end, numbers[count]);
        if (error != std::errc{})
            return std::nullopt;
        ++count;
        at = next;
        if (at == end || *at != '.')
            break;
    }
    // "9.0-123-gabc" stops at the "-" after two numbers, short of the end, and is refused; so is a
    // lone "9".
    if (count < 2 || at != end)
        return std::nullopt;
    return Release{numbers[0], numbers[1]};
}

} // namespace

EventReading readingOfBuild(std::string_view build)
{
    if (build.substr(0, Prefix.size()) != Prefix)
        return EventReading::PerMessage;
    // For "wine-8.0 (Debian" the length is 8 - 5 = 3, giving "8.0"; without a space, substr clamps
    // the huge length to the rest.
    const std::string_view version = build.substr(Prefix.size(), build.find(' ') - Prefix.size());
    const auto release = releaseOf(version);
    const bool idle = release && (release->major == 8 || (release->major == 9 && release->minor == 0));
    return idle ? EventReading::WhenIdle : EventReading::PerMessage;
}

std::optional<std::string> wineBuildIn(const std::string& path)
{
    std::optional<std::string> build;
    posix::findInFile(path, Overlap, [&](std::string_view piece) {
        for (std::size_t at = piece.find(Prefix); at != std::string_view::npos;
             at = piece.find(Prefix, at + 1)) {
            const std::size_t start = at + Prefix.size();
            const std::size_t end = piece.find('\0', start);
            // The digit passes over other strings starting with "wine-"; without its closing NUL
            // in this piece, a text may be cut short and is not taken.
            if (start < piece.size() && piece[start] >= '0' && piece[start] <= '9' &&
                end != std::string_view::npos) {
                build = std::string(piece.substr(at, end - at));
                return true;
            }
        }
        return false;
    });
    return build;
}

} // namespace zelvane
