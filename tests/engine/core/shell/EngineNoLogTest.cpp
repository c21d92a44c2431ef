// Engine start with flag bit 0: no log at all, and start-up still succeeds.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/shell/EngineStartup.h"
#include "tests/support/LogLines.h"

namespace {

TEST(EngineStartup, NoLogFlagStartsWithoutALog) {
    EngineInitInfo info;
    info.flags = ENGINE_NO_LOG | ENGINE_LOG_CONSOLE;
    info.m_szLogName = "EngineStartupNoLog";
    ASSERT_EQ(EngineStartup(ENGINE_VERSION, nullptr, &info, "banner"), 1);
    EXPECT_EQ(GetLog(), nullptr);
    EXPECT_STREQ(WriteLog(LOG_INFO, "anything"), "");
    EXPECT_EQ(info.flags, ENGINE_NO_LOG | ENGINE_LOG_CONSOLE);  // untouched without a log
    EXPECT_EQ(EngineShutdown("bye"), 1);
    EXPECT_FALSE(std::filesystem::exists(testsupport::LogFilePath("EngineStartupNoLog~0.log")));
}

}  // namespace
