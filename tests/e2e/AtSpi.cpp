#include "AtSpi.h"

#include <filesystem>
#include <regex>
#include <thread>

namespace zelvane::testing {
namespace {

using namespace std::chrono_literals;

constexpr const char* kLauncher = "/usr/libexec/at-spi-bus-launcher";
constexpr const char* kRegistry = "org.a11y.atspi.Registry";
constexpr const char* kRoot = "/org/a11y/atspi/accessible/root";

std::string g_why;

// gdbus prints a string as 'text', or as "text" when it holds an apostrophe.
std::string unquoted(const std::string& text)
{
    if (text.size() >= 2 && (text.front() == '\'' || text.front() == '"') && text.back() == text.front())
        return text.substr(1, text.size() - 2);
    return text;
}

// The one value of a reply such as "(<'name'>,)" or "('push button',)".
std::string onlyValue(const std::string& reply)
{
    static const std::regex value(R"(^\(<?(.*?)>?,\)$)");
    std::smatch match;
    return std::regex_match(reply, match, value) ? unquoted(match[1]) : std::string();
}

} // namespace

const std::string& AtSpi::why()
{
    return g_why;
}

std::unique_ptr<AtSpi> AtSpi::start(std::vector<std::string> environment)
{
    for (const char* tool : {"dbus-daemon", "gdbus"}) {
        if (findProgram(tool).empty()) {
            g_why = std::string(tool) + " is not installed (scripts/install-deps.sh installs it)";
            return nullptr;
        }
    }
    if (!std::filesystem::exists(kLauncher)) {
        g_why = std::string(kLauncher) + " is missing (Debian package at-spi2-core)";
        return nullptr;
    }
    std::unique_ptr<AtSpi> atSpi(new AtSpi(std::move(environment)));
    // The launcher keeps its bus's socket in the runtime folder: a private one.
    atSpi->m_environment.push_back("XDG_RUNTIME_DIR=" + atSpi->m_runtime.path());
    atSpi->m_sessionBus = std::make_unique<ChildProcess>(
        std::vector<std::string>{findProgram("dbus-daemon"), "--session", "--nofork", "--print-address=1"},
        atSpi->m_environment);
    std::optional<std::string> session = atSpi->m_sessionBus->readLine(10s);
    if (!session || session->empty()) {
        g_why = "the session bus did not start";
        return nullptr;
    }
    atSpi->m_sessionAddress = *session;
    atSpi->m_environment.push_back("DBUS_SESSION_BUS_ADDRESS=" + *session);
    atSpi->m_launcher =
        std::make_unique<ChildProcess>(std::vector<std::string>{kLauncher}, atSpi->m_environment);
    for (auto deadline = std::chrono::steady_clock::now() + 10s;
         atSpi->m_address.empty() && std::chrono::steady_clock::now() < deadline;
         std::this_thread::sleep_for(50ms)) {
        ChildProcess ask({findProgram("gdbus"), "call", "--address", *session, "--dest", "org.a11y.Bus",
                          "--object-path", "/org/a11y/bus", "--method", "org.a11y.Bus.GetAddress"},
                         atSpi->m_environment);
        atSpi->m_address = onlyValue(ask.readLine(5s).value_or(""));
    }
    if (atSpi->m_address.empty()) {
        g_why = "the accessibility bus did not start";
        return nullptr;
    }
    return atSpi;
}

AtSpi::~AtSpi()
{
    m_launcher.reset();
    m_sessionBus.reset();
}

std::vector<std::string> AtSpi::programEnvironment() const
{
    return {"DBUS_SESSION_BUS_ADDRESS=" + m_sessionAddress, "XDG_RUNTIME_DIR=" + m_runtime.path(),
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1"};
}

std::string AtSpi::call(const std::string& destination, const std::string& path, const std::string& method,
                        const std::vector<std::string>& arguments)
{
    std::vector<std::string> argv{findProgram("gdbus"), "call",          "--address", m_address,  "--dest",
                                  destination,          "--object-path", path,        "--method", method};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    ChildProcess run(argv, m_environment);
    std::string output;
    while (std::optional<std::string> line = run.readLine(5s))
        output += *line;
    return run.succeeded() ? output : std::string();
}

std::vector<std::pair<std::string, std::string>> AtSpi::children(const std::string& destination,
                                                                 const std::string& path)
{
    static const std::regex child(R"(\('([^']+)', (?:objectpath )?'([^']+)'\))");
    const std::string reply = call(destination, path, "org.a11y.atspi.Accessible.GetChildren");
    std::vector<std::pair<std::string, std::string>> found;
    for (std::sregex_iterator at(reply.begin(), reply.end(), child), end; at != end; ++at)
        found.emplace_back((*at)[1], (*at)[2]);
    return found;
}

std::optional<AtSpi::Object> AtSpi::search(const std::string& path, const std::string& role,
                                           const NameTest& named, int depth)
{
    Object object{path,
                  onlyValue(call(m_program, path, "org.freedesktop.DBus.Properties.Get",
                                 {"org.a11y.atspi.Accessible", "Name"})),
                  onlyValue(call(m_program, path, "org.a11y.atspi.Accessible.GetRoleName"))};
    if (object.role == role && named(object.name))
        return object;
    if (depth == 0)
        return std::nullopt;
    for (const auto& [bus, child] : children(m_program, path)) {
        if (std::optional<Object> found = search(child, role, named, depth - 1))
            return found;
    }
    return std::nullopt;
}

std::optional<AtSpi::Object> AtSpi::find(const std::string& role, const std::string& name,
                                         std::chrono::milliseconds patience)
{
    return find(
        role, [&](const std::string& seen) { return seen == name; }, patience);
}

std::optional<AtSpi::Object> AtSpi::findContaining(const std::string& role, const std::string& part,
                                                   std::chrono::milliseconds patience)
{
    return find(
        role, [&](const std::string& seen) { return seen.find(part) != std::string::npos; }, patience);
}

std::optional<AtSpi::Object> AtSpi::find(const std::string& role, const NameTest& named,
                                         std::chrono::milliseconds patience)
{
    for (auto deadline = std::chrono::steady_clock::now() + patience;;) {
        if (m_program.empty()) {
            // The registry lists each application that has come onto the bus: here, only the program.
            auto applications = children(kRegistry, kRoot);
            if (!applications.empty())
                m_program = applications.front().first;
        }
        if (!m_program.empty()) {
            if (std::optional<Object> found = search(kRoot, role, named, 12))
                return found;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(200ms);
    }
}

std::optional<AtSpi::Extents> AtSpi::extents(const Object& object)
{
    static const std::regex figures(R"(^\(\((-?\d+), (-?\d+), (-?\d+), (-?\d+)\),\)$)");
    // Coordinate type 0: the screen's.
    const std::string reply = call(m_program, object.path, "org.a11y.atspi.Component.GetExtents", {"0"});
    std::smatch match;
    if (!std::regex_match(reply, match, figures))
        return std::nullopt;
    return Extents{std::stoi(match[1]), std::stoi(match[2]), std::stoi(match[3]), std::stoi(match[4])};
}

} // namespace zelvane::testing
