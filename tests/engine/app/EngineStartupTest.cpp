// Engine start and stop on their own: the version check, the log flags, the
// banner lines. The engine starts once per process, so the start without a
// log has a program of its own (EngineNoLogTest).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/Log.h"
#include "engine/app/EngineStartup.h"
#include "engine/sound/Sound.h"
#include "platform/files/Files.h"
#include "platform/shell/Shell.h"
#include "tests/support/LogLines.h"
#include "tests/support/SoundFiles.h"

namespace {

TEST(EngineStartup, AnotherVersionStartsNothingAndWritesNoLine) {
    EngineInitInfo info;
    info.m_szLogName = "EngineStartupWrongVersion";
    for (uint32_t version : {0u, 0x020901A3u, 0x030901A4u}) {
        EXPECT_EQ(EngineStartup(version, nullptr, &info, "banner"), 0) << std::hex << version;
    }
    EXPECT_EQ(GetLog(), nullptr);
    EXPECT_FALSE(
        std::filesystem::exists(testsupport::LogFilePath("EngineStartupWrongVersion~0.log")));
}

TEST(EngineStartup, TheLogGetsTheBannerAndVersionButNeverAConsole) {
    EngineInitInfo info;
    info.m_bLogConsole = 1;
    info.m_szLogName = "EngineStartupBanner";
    ASSERT_EQ(EngineStartup(ENGINE_VERSION, nullptr, &info, "Test banner 100%"), 1);
    EXPECT_EQ(info.m_bLogConsole, 0);
    ASSERT_NE(GetLog(), nullptr);
    // Flag bit 2 clear: no sound module, although a device could open.
    setenv("CLIENT_AUDIO_BACKEND", "null", 1);
    const std::vector<uint8_t> wav = testsupport::MakeWav(1, 22050, testsupport::Ramp(16));
    EXPECT_EQ(LoadEffect(wav.data(), static_cast<uint32_t>(wav.size())), 0u);
    // The shell, below the log, reports through the sink the start hands it,
    // and reports nowhere once the log is gone.
    EXPECT_FALSE(platform::shell::OpenAddress("file:///etc/passwd"));
    EXPECT_EQ(EngineShutdown("Shut down."), 1);
    EXPECT_EQ(GetLog(), nullptr);
    EXPECT_FALSE(platform::shell::OpenAddress("file:///after"));
    std::vector<std::string> messages;
    for (const std::string& line :
         testsupport::SplitLogLines(testsupport::ReadLogFile("EngineStartupBanner~0.log")))
        messages.push_back(testsupport::LogMessage(line));
    EXPECT_EQ(messages,
              (std::vector<std::string>{
                  "Test banner 100%", "Version: 2.9.420",
                  "Refused to open 'file:///etc/passwd': only http and https addresses are opened.",
                  "Shut down."}));
    std::remove(testsupport::LogFilePath("EngineStartupBanner~0.log").c_str());
}

TEST(EngineStartup, TheRecordStartsCleared) {
    EngineInitInfo info;
    EXPECT_EQ(info.m_bNoLog, 0);
    EXPECT_EQ(info.m_bLogConsole, 0);
    EXPECT_EQ(info.m_bSound, 0);
    EXPECT_EQ(info.m_bExtraModule, 0);
    EXPECT_EQ(info.m_szLogName, nullptr);
    EXPECT_EQ(info.m_szSoundModule, nullptr);
    EXPECT_EQ(info.m_nExtraModule, 0u);
}

}  // namespace
