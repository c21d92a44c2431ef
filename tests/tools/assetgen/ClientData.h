#pragma once
// The generated client data (CLIENT_DATA_DIR), loaded the way the client
// loads it at start: the game and sound lists from their sealed packs, or
// from the folder lists when the packs are left out, then the framework's
// list from its pack. The data folder is the working folder, as it is the
// client's.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/HandlePool.h"
#include "engine/pack/FileData.h"
#include "engine/pack/PackSettings.h"
#include "engine/res/ResourceManager.h"
#include "engine/sound/Sound.h"
#include "tests/support/LogCapture.h"

namespace clientdata {

inline const std::string kFolder = CLIENT_DATA_DIR "/";

inline std::string PackPassword() {
    return LoadPackPassword((kFolder + "Protocol.ini").c_str());
}

// Reads a list (from disk first, then the attached packs) and registers it.
inline bool LoadList(ResourceManager& manager, const char* list, const char* password) {
    size_t size = 0;
    void* text = LoadFileData(list, &size, false);
    if (!text) return false;
    const int loaded = manager.LoadResourceList(static_cast<const char*>(text),
                                                static_cast<uint32_t>(size), password, 0);
    FreeFileBuffer(text);
    return loaded == 1;
}

enum class Source { Packs, Folders };

// Every list registered and built; false (with a test failure) on the
// first step that fails.
inline bool LoadClientData(ResourceManager& manager, Source source) {
    const std::string password = PackPassword();
    if (source == Source::Packs) {
        EXPECT_EQ(1, AttachPack("Game.Dat", password.c_str(), false));
        EXPECT_TRUE(LoadList(manager, "Game.xml", password.c_str())) << "Game.xml";
        EXPECT_EQ(1, AttachPack("Sound.Dat", password.c_str(), false));
        EXPECT_TRUE(LoadList(manager, "Sound.xml", password.c_str())) << "Sound.xml";
    } else {
        EXPECT_EQ(1, manager.LoadResourceList("resource\\Game.xml", 0, nullptr, 0));
        EXPECT_EQ(1, manager.LoadResourceList("resource\\Sound.xml", 0, nullptr, 0));
    }
    EXPECT_EQ(1, AttachPack("Framework.Dat", nullptr, false));
    EXPECT_TRUE(LoadList(manager, "Framework.xml", nullptr)) << "Framework.xml";
    EXPECT_EQ(1, manager.BuildResources(0, 0));
    return !::testing::Test::HasFailure();
}

// The data folder as the working folder, handle pools and the null sound
// device for a suite of tests.
class ClientDataTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        InitHandlePools();
        ASSERT_EQ(0, chdir(kFolder.c_str()));
    }
    void SetUp() override {
        setenv("CLIENT_AUDIO_BACKEND", "null", 1);
        ASSERT_EQ(1, LoadSoundModule("Sound.dll", 44100));
    }
    void TearDown() override {
        // What the engine logged tells why a load failed.
        if (HasFailure())
            for (const std::string& line : log.Take())
                std::fprintf(stderr, "log: %s\n", line.c_str());
        manager.FreeAll();
        DetachAllPacks();
        UnloadSoundModule();
    }

    testsupport::LogCapture log{"ClientDataTest"};
    ResourceManager manager;
};

}  // namespace clientdata
