#pragma once

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace zelvane {

// A launcher's own file in YAML, or in JSON (which YAML reads too), read with yaml-cpp through the YAML
// module (yaml/YamlModule.h), loaded the first time a file is read. Only a regular file of at most a
// megabyte is read: launchers' files are a few kilobytes, and a pipe would block the reader.
class YamlFile final {
public:
    // Where the module is; without this, ../libexec/zelvane/zelvane-yaml.so beside the program's folder,
    // where it is installed and built. Only before the first read: the module is loaded once.
    static void useModule(std::string path);
    // Whether launchers' files can be read at all: false when the module cannot be loaded (a broken
    // installation). Loads it if it was not yet.
    static bool readable();
    // The file's content; nothing when it is missing, not a regular file, too large or not YAML.
    static std::optional<YamlFile> read(const std::string& path);

    // The plain value reached through `keys`, one mapping after another; empty when any is missing or the
    // value is not a plain one.
    std::string text(std::initializer_list<std::string_view> keys) const;

private:
    struct Root;
    explicit YamlFile(std::shared_ptr<const Root> root);

    std::shared_ptr<const Root> m_root;
};

} // namespace zelvane
