#include "base/GameText.h"

namespace zelvane {

std::string withoutEditorCodes(std::string_view utf8)
{
    std::string text;
    text.reserve(utf8.size());
    for (char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n' || (byte >= 0x20 && byte != 0x7F))
            text += c;
    }
    return text;
}

} // namespace zelvane
