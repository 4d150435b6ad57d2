#pragma once

#include "platform/winereg/RegHive.h"

#include <string>
#include <string_view>

namespace zelvane::testing {

// The hive's whole text with the program's changes, as a save writes it.
inline std::string hiveText(const reg::Hive& hive)
{
    std::string out;
    hive.write([&](std::string_view piece) {
        out += piece;
        return true;
    });
    return out;
}

} // namespace zelvane::testing
