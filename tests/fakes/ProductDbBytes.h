#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zelvane::testing {

// Protocol buffer bytes as Battle.net writes its product.db.
inline std::string protoVarint(std::uint64_t value)
{
    std::string bytes;
    for (; value >= 0x80; value >>= 7)
        bytes += static_cast<char>((value & 0x7f) | 0x80);
    return bytes + static_cast<char>(value);
}

// A length-delimited field: a text, or a message inside another.
inline std::string protoBytes(std::uint64_t number, std::string_view content)
{
    return protoVarint(number << 3 | 2) + protoVarint(content.size()) + std::string(content);
}

struct ProductInstallRecord {
    std::string uid;
    std::string productCode;
    std::string installPath;
};

// A product.db whose installs are `installs`, each with a few of the other fields Battle.net writes (the
// play region, a language, the installed version), and its list of running processes after them.
inline std::string productDbBytes(const std::vector<ProductInstallRecord>& installs)
{
    std::string db;
    for (const ProductInstallRecord& install : installs) {
        const std::string settings =
            protoBytes(1, install.installPath) + protoBytes(2, "eu") + protoVarint(3 << 3) + protoVarint(1) +
            protoBytes(8, protoBytes(1, "enUS") + protoVarint(2 << 3) + protoVarint(3));
        const std::string state =
            protoBytes(1, protoVarint(1 << 3) + protoVarint(1) + protoBytes(7, "1.23.10"));
        db += protoBytes(1, protoBytes(1, install.uid) + protoBytes(2, install.productCode) +
                                protoBytes(3, settings) + protoBytes(4, state));
    }
    return db + protoBytes(3, protoBytes(1, "Battle.net.exe") + protoVarint(2 << 3) + protoVarint(4242));
}

} // namespace zelvane::testing
