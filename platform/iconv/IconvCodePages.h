#pragma once

#include "platform/CodePages.h"

namespace zelvane {

// The code pages through the C library's iconv (glibc knows both as CP949 and CP1252).
class IconvCodePages final : public CodePages {
public:
    std::optional<std::string> toUtf8(std::string_view bytes, CodePage page) const override;
    std::string toUtf8Replacing(std::string_view bytes, CodePage page) const override;
};

} // namespace zelvane
