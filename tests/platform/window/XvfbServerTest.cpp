// Where set-up installs Xvfb (CLIENT_REQUIRE_XVFB=1), a missing Xvfb fails
// the SDL tests; elsewhere they skip. No Xvfb is started here: an empty PATH
// makes it missing.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <optional>

#include "tests/platform/window/XvfbServer.h"

namespace {

// Sets or clears one environment variable for a scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : m_name(name) {
        if (const char* old = std::getenv(name)) m_old = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (m_old)
            setenv(m_name, m_old->c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

TEST(XvfbServer, AMissingXvfbFailsOnlyWhereItIsRequired) {
    ScopedEnv path("PATH", "/nonexistent");
    {
        ScopedEnv required("CLIENT_REQUIRE_XVFB", nullptr);
        XvfbServer server;
        EXPECT_FALSE(server.Available());
        EXPECT_NE(std::string::npos, server.Problem().find("Xvfb is not installed"));
    }
    {
        ScopedEnv required("CLIENT_REQUIRE_XVFB", "0");
        XvfbServer server;
        EXPECT_FALSE(server.Available());
    }
    ScopedEnv required("CLIENT_REQUIRE_XVFB", "1");
    EXPECT_NONFATAL_FAILURE({ XvfbServer server; }, "Xvfb is not installed");
}

}  // namespace
