#pragma once

#include <string>
#include <string_view>

namespace zelvane {

// Map text in UTF-8 as the game shows it: without the editor's colour and formatting codes (the control
// characters other than a line break), "\r\n" becoming "\n". Those codes are ASCII bytes, which never occur
// inside a longer UTF-8 sequence, so this works on the bytes.
std::string withoutEditorCodes(std::string_view utf8);

} // namespace zelvane
