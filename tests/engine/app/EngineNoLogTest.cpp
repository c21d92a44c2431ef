// Engine start with flag bit 0: no log at all, and start-up still succeeds.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/app/EngineStartup.h"
#include "engine/sound/Sound.h"
#include "platform/window/Clock.h"
#include "tests/support/LogLines.h"
#include "tests/support/SoundFiles.h"

namespace {

// Also the start's other steps: the random seed is the tick count, and flag
// bit 2 runs the sound module (the default library when none is named)
// until the shutdown.
TEST(EngineStartup, NoLogFlagStartsWithoutALog) {
    setenv("CLIENT_AUDIO_BACKEND", "null", 1);
    const std::vector<uint8_t> wav = testsupport::MakeWav(1, 22050, testsupport::Ramp(16));
    const auto size = static_cast<uint32_t>(wav.size());
    platform::window::ManualClock clock(987654);
    platform::window::ScopedClock useClock(clock);
    EngineInitInfo info;
    info.m_bNoLog = 1;
    info.m_bLogConsole = 1;
    info.m_bSound = 1;
    info.m_szLogName = "EngineStartupNoLog";
    ASSERT_EQ(EngineStartup(ENGINE_VERSION, nullptr, &info, "banner"), 1);
    EXPECT_EQ(GetLog(), nullptr);
    EXPECT_STREQ(WriteLog(LOG_INFO, "anything"), "");
    // Untouched without a log.
    EXPECT_EQ(info.m_bLogConsole, 1);
    EXPECT_EQ(GetRandomSeed(), 987654u);
    uint32_t sample = LoadEffect(wav.data(), size);
    EXPECT_NE(sample, 0u);
    FreeEffect(sample);
    EXPECT_EQ(EngineShutdown("bye"), 1);
    EXPECT_EQ(LoadEffect(wav.data(), size), 0u);
    EXPECT_FALSE(std::filesystem::exists(testsupport::LogFilePath("EngineStartupNoLog~0.log")));
}

}  // namespace
