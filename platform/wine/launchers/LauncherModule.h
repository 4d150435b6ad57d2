#pragma once

#include "platform/wine/WinePrefix.h"

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <sys/types.h>

namespace zelvane {

class LauncherModule;

enum class Packaging { Native, Flatpak };

// A prefix, and what its launcher's files say about it.
struct LauncherPrefix {
    std::string prefix;
    const LauncherModule* launcher =
        nullptr; // none: a folder where launchers put prefixes, but no file names it
    Packaging packaging = Packaging::Native;
    std::string id;      // the launcher's name for the game or the prefix (a slug, a bottle, an app name...)
    bool proton = false; // runs with Proton (or umu): never with another Wine
    std::string wine;    // the launcher's own plain Wine, when it recorded one that is installed
    // The launcher's entry for the game Battle.net installed here (Lutris: the slug its Battle.net service
    // gave it), when it has one apart from Battle.net's own.
    std::string battleNetGameId;
};

// What is to be started in a prefix: the program the player chose, or for the game's later edition,
// which starts only through Battle.net, Battle.net's own program with the game named.
struct LaunchTarget {
    bool throughBattleNet = false;      // the later edition
    std::string program;                // the Windows program to run: the one chosen, or Battle.net's
    std::vector<std::string> arguments; // its arguments
    std::string missing;                // not empty: why `program` cannot be run (Battle.net is not there)
};

// What a launcher's module says about starting a target in one of its prefixes.
struct LauncherCommand {
    std::vector<std::string> command; // the program, then its arguments; empty: the launcher cannot be had
    std::vector<std::pair<std::string, std::string>> environment; // given to it besides the desktop's own
    std::string refusal; // not empty: nothing is started, by the launcher or any Wine, and this says why
};

// The full path of the program `name` on the PATH; empty when there is none.
using ProgramFinder = std::function<std::string(const std::string& name)>;

// Collects existing folders once each, by identity: ~/.steam/steam is usually a link to
// ~/.local/share/Steam, and Lutris's game files name the folders of ~/Games. A launcher's file that names
// a folder found earlier as a bare folder makes that launcher its owner.
class PrefixList final {
public:
    void add(LauncherPrefix entry);
    void add(const std::string& folder);
    // Each folder of `folder` (its `below`, when given), in name order.
    void addEach(const std::string& folder, const char* below = nullptr);
    std::vector<LauncherPrefix> take() { return std::move(m_prefixes); }

private:
    std::map<std::pair<dev_t, ino_t>, std::size_t> m_seen;
    std::vector<LauncherPrefix> m_prefixes;
};

// One launcher that makes Wine prefixes: where it keeps them, what its files say about them, and how it
// starts a program in one of them. The launchers are listed in launcherModules().
class LauncherModule {
public:
    LauncherModule() = default;
    virtual ~LauncherModule() = default;
    LauncherModule(const LauncherModule&) = delete;
    LauncherModule& operator=(const LauncherModule&) = delete;

    // The launcher's name, for messages.
    virtual const char* name() const = 0;
    // Adds the prefixes it keeps in `home` to `list`, in the order they are looked at. Only reads.
    virtual void addPrefixes(PrefixList& list, const WineHome& home) const = 0;
    // Its own command line for `target` in `owner` (one of its prefixes); no command when the launcher is
    // not installed, a refusal when it is but cannot be told which game (an id it would misread).
    virtual LauncherCommand command(const LauncherPrefix& owner, const LaunchTarget& target,
                                    const ProgramFinder& find) const = 0;
};

// Every launcher, in the order their prefixes are looked at.
const std::vector<const LauncherModule*>& launcherModules();

} // namespace zelvane
