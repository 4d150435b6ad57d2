#pragma once

#include "platform/GameFolders.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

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

// The folders the game lists the player's own maps from, besides its install's maps folder: for the later
// edition, <Documents>/StarCraft/Maps of the Wine prefix that holds the install (the documents folder from
// that prefix's registry; the maps downloaded from games go to Download/ inside it), when it exists; none for
// the classic game, which lists only its install's.
// An install outside every prefix's drive_c, on a drive of its own, is looked for in the drives of
// `prefixes`, asked only then.
using PrefixFolders = std::function<std::vector<std::string>()>;
std::vector<std::string> playerMapFoldersOf(const std::string& installFolder, const PrefixFolders& prefixes);

// The game's folders by these rules, for the map operations and the settings; `prefixes` are the Wine
// prefixes an install on a drive of its own may belong to.
class EditionFolders final : public GameFolders {
public:
    explicit EditionFolders(PrefixFolders prefixes = {}) : m_prefixes(std::move(prefixes)) {}

    std::string gameFolderOf(const std::string& folder) override { return installFolderOf(folder); }
    std::vector<std::string> playerMapFolders(const std::string& gameFolder) override
    {
        return playerMapFoldersOf(gameFolder, m_prefixes);
    }

private:
    PrefixFolders m_prefixes;
};

} // namespace zelvane
