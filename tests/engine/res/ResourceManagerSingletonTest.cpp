// The process's manager behind the free functions: made once, never again
// after it is destroyed. One program of its own, since that can't be undone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/res/ResourceManager.h"
#include "engine/sound/Sound.h"
#include "platform/files/TempFolder.h"
#include "tests/support/SoundFiles.h"

namespace {

// Both halves are in one test because the order can't be changed: the functions are tried with a
// live manager first, and destroying it ends that for the rest of the process.
TEST(ResourceManagerSingleton, FreeFunctionsUseTheOneManagerUntilItIsGone) {
    setenv("CLIENT_AUDIO_BACKEND", "null", 1);
    ASSERT_EQ(LoadSoundModule("Sound.dll", 44100), 1);
    platform::files::TempFolder files;
    const std::vector<uint8_t> wav = testsupport::MakeWav(1, 22050, testsupport::Ramp(16));
    files.WriteFile("click.wav", std::string(wav.begin(), wav.end()));
    // No texture called 'none' is registered, yet the animation is built with its frame, so a
    // script's texture names need not exist at that point.
    files.WriteFile("ani.xml", "<animation><aniframe texture='none'/></animation>");

    ResourceManager* manager = GetResourceManager();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(GetResourceManager(), manager);
    const std::string list = "<resources name='ui'><effect filename='" + (files / "click.wav") +
                             "' resname='click'/><animation filename='" + (files / "ani.xml") +
                             "' resname='ani'/></resources>";
    ASSERT_EQ(LoadResourceList(list.c_str(), static_cast<uint32_t>(list.size()), nullptr, 0), 1);
    // The effect is present as soon as the list is loaded, while the animation waits for the build
    // below.
    EXPECT_EQ(HasResource(RESTYPE_EFFECT, "ui.click"), 1);
    EXPECT_NE(GetResource(RESTYPE_EFFECT, "ui.click"), 0u);
    EXPECT_EQ(GetAnimation("ui.ani"), nullptr);  // pending until built
    EXPECT_EQ(BuildResources(0, WM_BUILD_RESOURCES), 1);
    ASSERT_NE(GetAnimation("ui.ani"), nullptr);
    EXPECT_EQ(GetAnimation("ui.ani")->GetFrameCount(), 1);
    // Resource names are case-sensitive, prefix included.
    EXPECT_EQ(GetAnimation("UI.ani"), nullptr);
    EXPECT_EQ(UnloadResource(RESTYPE_EFFECT, "ui.click"), 1);
    // Registered again, now without the list's prefix, so that the manager still holds something
    // when it is destroyed and the 0 for "click" below means it is gone.
    EXPECT_EQ(AddResource(RESTYPE_EFFECT, "click", wav.data(), static_cast<uint32_t>(wav.size())),
              1);

    DestroyResourceManager();
    // Asking again doesn't make a new manager. The free functions accept its absence and return 0,
    // even for the list that loaded before.
    EXPECT_EQ(GetResourceManager(), nullptr);
    EXPECT_EQ(HasResource(RESTYPE_EFFECT, "click"), 0);
    EXPECT_EQ(GetResource(RESTYPE_EFFECT, "click"), 0u);
    EXPECT_EQ(LoadResourceList(list.c_str(), static_cast<uint32_t>(list.size()), nullptr, 0), 0);
    EXPECT_EQ(BuildResources(0, WM_BUILD_RESOURCES), 0);
    // Unloaded last, since the effects that the manager held live in this module.
    UnloadSoundModule();
}

}  // namespace
