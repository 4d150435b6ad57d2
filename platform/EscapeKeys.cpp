#include "platform/EscapeKeys.h"

namespace zelvane {

std::string escapeKeys(const std::string& text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '+':
        case '^':
        case '%':
        case '~':
        case '(':
        case ')':
            escaped += {'{', c, '}'};
            break;
        case '{':
            escaped += "{LBRACE}";
            break;
        case '}':
            escaped += "{RBRACE}";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

} // namespace zelvane
