#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zelvane {

// When a Wine program reads the X events that our keys become, which decides how long the keys wait for
// it to catch up. Read in Wine's own sources (win32u's check_for_driver_events): 8.0 and 9.0 read them
// when idle, 10.0 per message. A program whose Wine cannot be told is taken to read per message, since
// the catch-ups for that hold for both.
enum class EventReading {
    WhenIdle,   // once its queue of messages is empty, or once it has taken 200 without a wait
    PerMessage, // before and after each message it takes, at most 8000 times a second
};

// From the build text that Wine's ntdll carries, such as "wine-8.0 (Debian 8.0~repack-4)". Only releases
// of the versions whose sources say so read when idle; a build between releases ("wine-9.0-123-gabc") or a
// fork's may have taken the change early.
EventReading readingOfBuild(std::string_view build);

// The build text in a file (Wine's ntdll.so); nullopt when it holds none.
std::optional<std::string> wineBuildIn(const std::string& path);

} // namespace zelvane
