#include <QApplication>

#include <gtest/gtest.h>

#include <memory>

namespace zelvane {
namespace {

// The application object that widget tests need. It must be gone before main() returns: left to static
// destruction, Qt tears down its input devices after the objects they hang off.
class QtApplicationEnvironment final : public ::testing::Environment {
public:
    void SetUp() override { m_application = std::make_unique<QApplication>(m_argc, m_argv); }
    void TearDown() override { m_application.reset(); }

private:
    int m_argc = 1;
    char m_name[16] = "zelvane_tests";
    char* m_argv[2] = {m_name, nullptr};
    std::unique_ptr<QApplication> m_application;
};

[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment);

} // namespace
} // namespace zelvane
