#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zelvane {

// The legacy Windows code pages that map makers' editors wrote text in.
enum class CodePage {
    Korean,  // 949, Korean Windows
    Western, // 1252, Western Windows
};

// Text in a legacy code page turned into UTF-8.
class CodePages {
public:
    CodePages() = default;
    virtual ~CodePages() = default;
    CodePages(const CodePages&) = delete;
    CodePages& operator=(const CodePages&) = delete;

    // `bytes` read in `page`, in UTF-8; nothing when they are not text in that code page (a byte or a pair
    // of bytes that it leaves undefined, a cut-off pair). Safe to call from several threads at once.
    virtual std::optional<std::string> toUtf8(std::string_view bytes, CodePage page) const = 0;
    // The same, each byte that does not read in `page` becoming U+FFFD: text out of any bytes.
    virtual std::string toUtf8Replacing(std::string_view bytes, CodePage page) const = 0;
};

} // namespace zelvane
