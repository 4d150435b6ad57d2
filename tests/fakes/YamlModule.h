#pragma once

#include "platform/wine/YamlFile.h"

namespace zelvane::testing {

// The program loads the module that reads launchers' files from beside its own folder; a test or benchmark
// that reads them loads the one of this build, from before its main().
inline const bool kYamlModuleOfThisBuild = (YamlFile::useModule(ZELVANE_TEST_YAML_MODULE), true);

} // namespace zelvane::testing
