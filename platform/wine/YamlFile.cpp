#include "platform/wine/YamlFile.h"

#include "platform/posix/WholeFile.h"

#include <yaml-cpp/yaml.h>

namespace zelvane {
namespace {

constexpr std::size_t kMaxFileBytes = 1 << 20;

} // namespace

struct YamlFile::Root {
    YAML::Node node;
};

YamlFile::YamlFile(std::shared_ptr<const Root> root) : m_root(std::move(root)) {}

std::optional<YamlFile> YamlFile::read(const std::string& path)
{
    std::string text;
    if (posix::readWholeFile(path, text, kMaxFileBytes) != posix::ReadResult::Read)
        return std::nullopt;
    try {
        return YamlFile(std::make_shared<const Root>(Root{YAML::Load(text)}));
    } catch (const YAML::Exception&) {
        return std::nullopt;
    }
}

std::string YamlFile::text(std::initializer_list<std::string_view> keys) const
{
    try {
        // A missing key gives a node that throws when asked for its kind: each is tested for being there.
        // Nodes share what they refer to: reset() moves along without writing into the tree.
        YAML::Node node;
        node.reset(m_root->node);
        for (std::string_view key : keys) {
            if (!node || !node.IsMap())
                return {};
            const YAML::Node& map = node;
            node.reset(map[std::string(key)]);
        }
        return node && node.IsScalar() ? node.Scalar() : std::string();
    } catch (const YAML::Exception&) {
        return {};
    }
}

} // namespace zelvane
