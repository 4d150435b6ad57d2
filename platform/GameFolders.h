#pragma once

#include <string>
#include <vector>

namespace zelvane {

// What the game's folders are for the edition installed in a game folder: where its install begins and
// which folders it lists maps from. Only looks: it never writes anything.
class GameFolders {
public:
    GameFolders() = default;
    virtual ~GameFolders() = default;
    GameFolders(const GameFolders&) = delete;
    GameFolders& operator=(const GameFolders&) = delete;

    // The game folder for a program or file chosen in `folder`: the install it belongs to when `folder`
    // is one of the install's program folders, else `folder` itself.
    virtual std::string gameFolderOf(const std::string& folder) = 0;
    // The folders, besides the game folder's maps folder, that the game lists the player's maps from, in
    // the order it lists them, each without a final "/"; none when it lists only that one.
    virtual std::vector<std::string> playerMapFolders(const std::string& gameFolder) = 0;
};

} // namespace zelvane
