#include "platform/portal/StateFile.h"

#include "platform/posix/FileReplace.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/stat.h>

#include <unistd.h>

namespace zelvane::portal {

std::string readSecret(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    std::string token = text.str();
    while (!token.empty() && (token.back() == '\n' || token.back() == '\r'))
        token.pop_back();
    return token;
}

bool writeSecret(const std::string& path, const std::string& text)
{
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    if (error)
        return false;
    // Replaced whole, so a reader finds the old token or the new one; private to its owner whatever the old
    // file's mode was.
    return posix::replaceFile(path, [&text](int fd) {
        return ::fchmod(fd, S_IRUSR | S_IWUSR) == 0 &&
               ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    });
}

} // namespace zelvane::portal
