// A process may end without releasing the resource manager (an early exit, a
// test program): what is still registered is released at exit while the
// handle pools and the sound module it lives in still exist. One program of
// its own, since the child must start from a fresh process.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/HandlePool.h"
#include "engine/gfx/TextureHandles.h"
#include "engine/res/ResourceManager.h"
#include "engine/sound/Sound.h"
#include "tests/support/Images.h"
#include "tests/support/SoundFiles.h"

namespace {

TEST(ResourceManagerExit, ResourcesStillRegisteredAtExitAreReleasedCleanly) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("CLIENT_AUDIO_BACKEND", "null", 1);
            if (LoadSoundModule("Sound.dll", 44100) != 1) std::exit(2);
            // The manager is made before the pools are first used.
            const std::vector<uint8_t> wav = testsupport::MakeWav(1, 22050, testsupport::Ramp(16));
            if (AddResource(RESTYPE_EFFECT, "click", wav.data(),
                            static_cast<uint32_t>(wav.size())) != 1)
                std::exit(3);
            if (!InitHandlePools()) std::exit(4);
            const std::string tga = testsupport::MakeTga(4, 4);
            if (AddResource(RESTYPE_TEXTURE, "dot", tga.data(),
                            static_cast<uint32_t>(tga.size())) != 1 ||
                !GetTextureObject(static_cast<uint32_t>(GetResource(RESTYPE_TEXTURE, "dot"))))
                std::exit(5);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
