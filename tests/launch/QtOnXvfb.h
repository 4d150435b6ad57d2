#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

class QApplication;

namespace zelvane::testing {

class XvfbServer;

// The tests' application on a private Xvfb managed by openbox, so that windows and boxes are real X
// windows under a window manager. Made once for the test binary, before any widget.
class QtOnXvfb final : public ::testing::Environment {
public:
    QtOnXvfb();
    ~QtOnXvfb() override;
    void SetUp() override;
    void TearDown() override;

    // Nothing when there is no X server to run on; skipReason() says why.
    static XvfbServer* server();
    static const std::string& skipReason();
    // True while `window` is mapped and in the window manager's list of the windows it manages.
    static bool isManaged(unsigned long window);

private:
    std::unique_ptr<QApplication> m_application;
    int m_argc = 1;
    char m_name[16] = "zelvane_tests";
    char* m_argv[2] = {m_name, nullptr};
};

} // namespace zelvane::testing
