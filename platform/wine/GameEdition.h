#pragma once

#include <string>

namespace zelvane {

// The two editions of the game, told apart by what their install folder holds. The classic one keeps its
// program, its data archives and its `maps` folder side by side; the later one (installed and updated by
// Battle.net since 2017) keeps `.build.info` and its data store `Data/` in the install folder, its
// programs one level down in `x86/` and `x86_64/`, and starts only through Battle.net.
enum class GameEdition { Classic, Later };

// The edition whose install folder is `folder`: the later one when it holds `.build.info` or a `Data`
// folder (in any case, as Wine finds them), else the classic one.
GameEdition editionOf(const std::string& folder);

// The install folder for the folder `folder` a program was chosen in: for `x86` or `x86_64` (any case) of a
// later-edition install, that install, since the game looks for its data and maps there and a folder made
// beside its program makes it miss them; else `folder` itself.
std::string installFolderOf(const std::string& folder);

} // namespace zelvane
