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

    std::optional<std::string> convert(std::string_view bytes)
    {
        // A byte becomes at most three bytes of UTF-8 (the euro sign of 1252 does).
        std::string out(bytes.size() * 3 + 4, '\0');
        char* in = const_cast<char*>(bytes.data());
        std::size_t inLeft = bytes.size();
        char* to = out.data();
        std::size_t toLeft = out.size();
        if (::iconv(m_cd, &in, &inLeft, &to, &toLeft) == static_cast<std::size_t>(-1) || inLeft != 0)
            return std::nullopt;
        out.resize(out.size() - toLeft);
        return out;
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
    return converter.convert(bytes);
}

} // namespace zelvane
