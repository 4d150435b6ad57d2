/*
 * Gathers the launcher modules into one fixed list, built on the first call and shared afterwards.
 */
#include "platform/wine/launchers/LauncherModule.h"

namespace zelvane {

// Each launcher's module, defined in its own file.
const LauncherModule& lutrisLauncher();
const LauncherModule& bottlesLauncher();
const LauncherModule& steamLauncher();
const LauncherModule& playOnLinuxLauncher();
const LauncherModule& heroicLauncher();
const LauncherModule& umuLauncher();

const std::vector<const LauncherModule*>& launcherModules()
{
    // Order matters: when two launchers name the same folder, PrefixList keeps the one added
    // first.
    static const std::vector<const LauncherModule*> modules{
        &lutrisLauncher(),      &bottlesLauncher(), &steamLauncher(),
        &playOnLinuxLauncher(), &heroicLauncher(),  &umuLauncher(),
    };
    return modules;
}

} // namespace zelvane
