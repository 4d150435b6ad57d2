#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace zelvane {

// The program keeps names and paths as byte strings: UTF-8 as a rule, though a file name need not be. Every
// window and box converts them with this one pair, so that each treats the same name alike.

// `bytes` as text to show or edit; a byte that is not part of valid UTF-8 shows as U+FFFD.
QString fromBytes(std::string_view bytes);
// `text` as the program's byte string, in UTF-8.
std::string toBytes(const QString& text);

} // namespace zelvane
