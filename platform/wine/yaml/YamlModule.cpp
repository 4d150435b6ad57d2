// The YAML module the program loads on first use (YamlModule.h).
#include "platform/wine/yaml/YamlModule.h"

#include <yaml-cpp/yaml.h>

#include <exception>
#include <type_traits>

namespace {

using zelvane::yaml::FreeFunction;
using zelvane::yaml::ParseFunction;
using zelvane::yaml::TextFunction;

} // namespace

extern "C" {

__attribute__((visibility("default"))) void* zelvane_yaml_parse(const char* text, std::size_t size)
{
    try {
        return new YAML::Node(YAML::Load(std::string(text, size)));
    } catch (const std::exception&) { // yaml-cpp's own, or no memory
        return nullptr;
    }
}

__attribute__((visibility("default"))) void
zelvane_yaml_text(const void* document, const std::string_view* keys, std::size_t count, std::string* value)
{
    value->clear();
    try {
        // A missing key gives a node that throws when asked for its kind: each is tested for being there.
        // Nodes share what they refer to: reset() moves along without writing into the tree.
        YAML::Node node;
        node.reset(*static_cast<const YAML::Node*>(document));
        for (std::size_t i = 0; i < count; ++i) {
            if (!node || !node.IsMap())
                return;
            const YAML::Node& map = node;
            node.reset(map[std::string(keys[i])]);
        }
        if (node && node.IsScalar())
            *value = node.Scalar();
    } catch (const std::exception&) {
        value->clear();
    }
}

__attribute__((visibility("default"))) void zelvane_yaml_free(void* document)
{
    delete static_cast<YAML::Node*>(document);
}

} // extern "C"

// The types the program calls these through are the ones declared here.
static_assert(std::is_same_v<decltype(&zelvane_yaml_parse), ParseFunction>);
static_assert(std::is_same_v<decltype(&zelvane_yaml_text), TextFunction>);
static_assert(std::is_same_v<decltype(&zelvane_yaml_free), FreeFunction>);
