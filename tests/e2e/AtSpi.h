#pragma once

#include "fakes/TempDir.h"
#include "xserver/ChildProcess.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zelvane::testing {

// What a screen reader or a magnifier sees of the program: the accessibility tree that reaches it over
// AT-SPI, read as such a tool reads it. A private session bus with the desktop's accessibility bus
// launcher on it, as a desktop session starts them; the tree is read through gdbus.
class AtSpi final {
public:
    // A place on the screen as an accessible object reports it.
    struct Extents {
        int x = 0, y = 0, width = 0, height = 0;
    };
    struct Object {
        std::string path;
        std::string name;
        std::string role;
    };

    // On the X server that `environment` names; nullptr when a part is missing, and why() says which.
    static std::unique_ptr<AtSpi> start(std::vector<std::string> environment);
    static const std::string& why();
    ~AtSpi();
    AtSpi(const AtSpi&) = delete;
    AtSpi& operator=(const AtSpi&) = delete;

    // What the program needs in its environment to be read: the session bus, and Qt's bridge on.
    std::vector<std::string> programEnvironment() const;

    // The first object with this role and name, depth first through the program's windows; waits for the
    // program to come onto the bus and for the object to appear.
    std::optional<Object> find(const std::string& role, const std::string& name,
                               std::chrono::milliseconds patience = std::chrono::seconds(15));
    // The same for the first object with this role whose name contains `part`.
    std::optional<Object> findContaining(const std::string& role, const std::string& part,
                                         std::chrono::milliseconds patience = std::chrono::seconds(15));
    std::optional<Extents> extents(const Object& object);

private:
    explicit AtSpi(std::vector<std::string> environment) : m_environment(std::move(environment)) {}
    std::string call(const std::string& destination, const std::string& path, const std::string& method,
                     const std::vector<std::string>& arguments = {});
    // (bus name, path) of each child.
    std::vector<std::pair<std::string, std::string>> children(const std::string& destination,
                                                              const std::string& path);
    using NameTest = std::function<bool(const std::string& name)>;
    std::optional<Object> find(const std::string& role, const NameTest& named,
                               std::chrono::milliseconds patience);
    std::optional<Object> search(const std::string& path, const std::string& role, const NameTest& named,
                                 int depth);

    TempDir m_runtime;
    std::vector<std::string> m_environment;
    std::unique_ptr<ChildProcess> m_sessionBus;
    std::unique_ptr<ChildProcess> m_launcher;
    std::string m_sessionAddress;
    std::string m_address;
    std::string m_program; // the program's name on the accessibility bus
};

} // namespace zelvane::testing
