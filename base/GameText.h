#pragma once

#include <string>
#include <string_view>

namespace zelvane {

// Text written by a map maker's editor: UTF-8 when it is valid UTF-8 (the later editions' editors), else the
// Windows-1252 bytes of the classic editor, which is what a Western player's game shows. Returned in UTF-8,
// without the editor's colour and formatting codes (the control bytes other than a line break); "\r\n"
// becomes "\n". Bytes that Windows-1252 leaves undefined become U+FFFD.
std::string textFromGame(std::string_view bytes);

} // namespace zelvane
