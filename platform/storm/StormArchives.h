#pragma once

#include "platform/Archives.h"

namespace zelvane {

// MPQ archives through StormLib.
class StormArchives final : public Archives {
public:
    std::vector<std::optional<std::string>>
    readFiles(const std::string& path, const std::vector<std::string>& names, std::size_t limit) override;
};

} // namespace zelvane
