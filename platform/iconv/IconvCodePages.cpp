#include "platform/iconv/IconvCodePages.h"

#include <cerrno>

#include <iconv.h>

namespace zelvane {
namespace {

// One conversion, opened for each call: a descriptor keeps state and cannot be shared between threads, and
// the C library keeps the loaded tables, so opening costs little after the first time.
class Converter {
public:
    explicit Converter(const char* from) : m_cd(::iconv_open("UTF-8", from)) {}
    ~Converter()
    {
        if (valid())
            ::iconv_close(m_cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool valid() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    // Appends the bytes in UTF-8 to `text` as far as they read; `bytes` is left holding what did not (from
    // the first byte that does not read, or a cut-off pair at the end).
    void convert(std::string_view& bytes, std::string& text)
    {
        char* in = const_cast<char*>(bytes.data());
        std::size_t inLeft = bytes.size();
        for (;;) {
            char chunk[4096];
            char* to = chunk;
            std::size_t toLeft = sizeof chunk;
            const bool stopped = ::iconv(m_cd, &in, &inLeft, &to, &toLeft) == static_cast<std::size_t>(-1);
            text.append(chunk, sizeof chunk - toLeft);
            if (!stopped || errno != E2BIG)
                break;
        }
        ::iconv(m_cd, nullptr, nullptr, nullptr, nullptr); // back to the initial state for the next call
        bytes.remove_prefix(bytes.size() - inLeft);
    }

private:
    iconv_t m_cd;
};

} // namespace

std::optional<std::string> IconvCodePages::toUtf8(std::string_view bytes, CodePage page) const
{
    Converter converter(page == CodePage::Korean ? "CP949" : "CP1252");
    if (!converter.valid())
        return std::nullopt;
    std::string text;
    converter.convert(bytes, text);
    if (!bytes.empty())
        return std::nullopt;
    return text;
}

std::string IconvCodePages::toUtf8Replacing(std::string_view bytes, CodePage page) const
{
    Converter converter(page == CodePage::Korean ? "CP949" : "CP1252");
    std::string text;
    while (!bytes.empty()) {
        if (converter.valid())
            converter.convert(bytes, text);
        if (!bytes.empty()) {
            text += "\uFFFD";
            bytes.remove_prefix(1);
        }
    }
    return text;
}

} // namespace zelvane
