/*
 * Reads launchers' files through a YAML parser kept in a shared module that is opened at run time.
 * The first call of module() loads it and keeps the outcome, so a path given to useModule counts
 * only before that. read() hands the file's text to the module and wraps the resulting document in
 * a Root, which copies of a YamlFile share and the last one frees.
 */
#include "platform/wine/YamlFile.h"

#include "platform/posix/WholeFile.h"
#include "platform/wine/yaml/YamlModule.h"

#include <cstdio>
#include <filesystem>

#include <dlfcn.h>

namespace zelvane {
namespace {

constexpr std::size_t kMaxFileBytes = 1 << 20;

std::string& chosenModule()
{
    static std::string path;
    return path;
}

// For a program at /usr/bin/zelvane this gives /usr/libexec/zelvane/zelvane-yaml.so.
std::string moduleBesideProgram()
{
    std::error_code error;
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return (program.parent_path().parent_path() / "libexec/zelvane/zelvane-yaml.so").string();
}

struct Module {
    yaml::ParseFunction parse = nullptr;
    yaml::TextFunction text = nullptr;
    yaml::FreeFunction free = nullptr;
};

template <typename Function> Function symbol(void* handle, const char* name)
{
    return reinterpret_cast<Function>(::dlsym(handle, name));
}

// Loaded once and kept until the end. A module that cannot be loaded is said once on the standard error:
// the launchers' files are then read as missing, as files that cannot be read are.
Module load()
{
    const std::string path = chosenModule().empty() ? moduleBesideProgram() : chosenModule();
    Module module;
    // RTLD_NOW makes an unresolved symbol fail here rather than at a later call. The handle is
    // never closed, as the function pointers stay in use.
    if (void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
        module.parse = symbol<yaml::ParseFunction>(handle, yaml::kParseName);
        module.text = symbol<yaml::TextFunction>(handle, yaml::kTextName);
        module.free = symbol<yaml::FreeFunction>(handle, yaml::kFreeName);
    }
    // All three functions or none: callers test only parse and then rely on the others.
    if (!module.parse || !module.text || !module.free) {
        const char* reason = ::dlerror();
        std::fprintf(stderr, "zelvane: launchers' files cannot be read: %s\n",
                     reason ? reason : path.c_str());
        return {};
    }
    return module;
}

const Module& module()
{
    // A failed load is kept too, so it is neither retried nor reported again.
    static const Module loaded = load();
    return loaded;
}

} // namespace

struct YamlFile::Root {
    void* document;

    explicit Root(void* parsed) : document(parsed) {}
    ~Root() { module().free(document); }
    Root(const Root&) = delete;
    Root& operator=(const Root&) = delete;
};

YamlFile::YamlFile(std::shared_ptr<const Root> root) : m_root(std::move(root)) {}

void YamlFile::useModule(std::string path)
{
    chosenModule() = std::move(path);
}

bool YamlFile::readable()
{
    return module().parse != nullptr;
}

std::optional<YamlFile> YamlFile::read(const std::string& path)
{
    std::string text;
    // The file is read first, so a missing one does not load the module.
    if (posix::readWholeFile(path, text, kMaxFileBytes) != posix::ReadResult::Read || !module().parse)
        return std::nullopt;
    void* document = module().parse(text.data(), text.size());
    if (!document)
        return std::nullopt;
    return YamlFile(std::make_shared<const Root>(document));
}

std::string YamlFile::text(std::initializer_list<std::string_view> keys) const
{
    std::string value;
    module().text(m_root->document, keys.begin(), keys.size(), &value);
    return value;
}

} // namespace zelvane
