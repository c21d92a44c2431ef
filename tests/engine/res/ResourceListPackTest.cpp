// Resource lists that name packs, and lists read from a pack, with the packs
// built here by minizip.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <minizip/zip.h>
#include <zlib.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/HandlePool.h"
#include "engine/pack/FileData.h"
#include "engine/res/ResourceManager.h"
#include "engine/sound/Sound.h"
#include "platform/files/TempFolder.h"
#include "tests/support/Images.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SoundFiles.h"
#include "tests/support/ZipFiles.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Writes a zip archive of (entry name, bytes) pairs.
bool WriteZip(const std::string& path,
              const std::vector<std::pair<std::string, std::string>>& entries) {
    zipFile zip = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    if (!zip) return false;
    bool ok = true;
    for (const auto& [name, bytes] : entries) {
        // Zeroed entry info gives no date or attributes, which these tests don't look at.
        zip_fileinfo info{};
        ok = ok && zipOpenNewFileInZip(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                       Z_DEFLATED, Z_DEFAULT_COMPRESSION) == ZIP_OK;
        ok = ok &&
             zipWriteInFileInZip(zip, bytes.data(), static_cast<unsigned>(bytes.size())) == ZIP_OK;
        ok = ok && zipCloseFileInZip(zip) == ZIP_OK;
    }
    // zipClose stands first in the condition so that the archive is closed even when an entry
    // failed; with `ok` in front, a failure would skip it.
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

class ResourceListPackTest : public ::testing::Test {
protected:
    // The handle pools belong to the process and not to a test, so they are set up once for the
    // whole suite.
    static void SetUpTestSuite() { InitHandlePools(); }
    void SetUp() override {
        setenv("CLIENT_AUDIO_BACKEND", "null", 1);
        ASSERT_EQ(LoadSoundModule("Sound.dll", 44100), 1);
        const std::vector<uint8_t> wav = testsupport::MakeWav(1, 22050, testsupport::Ramp(16));
        // The list inside the pack names its files with a backslash and in capitals, unlike the
        // entries themselves, so those resources are found only if lookup ignores both
        // differences.
        ASSERT_TRUE(WriteZip(files / "Sound.zip",
                             {{"snd/click.wav", std::string(wav.begin(), wav.end())},
                              {"pic/a.tga", testsupport::MakeTga(4, 4)},
                              {"List.xml",
                               "<resources name='packed'>"
                               "<effect filename='snd\\click.wav' resname='click'/>"
                               "<texture filename='PIC/A.TGA' resname='a'/></resources>"},
                              {"Empty.xml", ""}}));
        // Messages logged during the setup are dropped, so a test sees just its own.
        log.Take();
    }
    void TearDown() override {
        // The order matters: registered effects live in the sound module, so the manager lets go
        // of them before the module is unloaded. The manager's destructor runs after this and
        // finds nothing left to release.
        manager.FreeAll();
        DetachAllPacks();
        UnloadSoundModule();
    }
    // A size other than 0 tells the manager that the first argument is the list's text; with 0 it
    // is taken as a file name.
    int List(const std::string& xml) {
        return manager.LoadResourceList(xml.c_str(), static_cast<uint32_t>(xml.size()), nullptr, 0);
    }

    platform::files::TempFolder files;
    testsupport::LogCapture log{"ResourceListPackTest"};
    ResourceManager manager;
};

// Packets are attached first, so the entries of the same list resolve in them.
TEST_F(ResourceListPackTest, PacketsAttachBeforeTheEntries) {
    // The effect stands before the packet that holds its file, so it can be found only if packets
    // are handled in an earlier pass. A pack that can't be attached and a packet without a file
    // name are logged and passed over, and the list still counts as loaded.
    ASSERT_EQ(List("<resources>"
                   "<effect filename='snd/click.wav' resname='click'/>"
                   "<packet filename='" +
                   (files / "Missing.zip") +
                   "'/>"
                   "<packet resname='no file'/>"
                   "<packet filename='" +
                   (files / "Sound.zip") +
                   "' resname='ignored'/>"
                   "</resources>"),
              1);
    EXPECT_THAT(log.Take(), ElementsAre("Can't attach pack from '" + (files / "Missing.zip") + "'!",
                                        "加载资源信息时遇到无效文件名或无效资源名!"));
    EXPECT_NE(manager.FindEntry(RESTYPE_EFFECT, "click"), nullptr);
}

// The list's password opens the packs it names.
TEST_F(ResourceListPackTest, PacketsTakeTheListsPassword) {
    const std::vector<uint8_t> sound = testsupport::MakeWav(1, 22050, testsupport::Ramp(16));
    const std::string wav(sound.begin(), sound.end());
    const std::string locked = files / "Locked.zip";
    // The entry itself is sealed, so attaching the pack is not enough to read it; the password has
    // to come along from the list.
    ASSERT_TRUE(testsupport::WriteSealedZip(locked, {{"snd/lock.wav", wav}}, "pack-secret"));
    const std::string list = "<resources><packet filename='" + locked +
                             "'/><effect filename='snd/lock.wav' resname='lock'/></resources>";
    struct Case {
        const char* password;
        bool found;
    };
    for (const Case& c : {Case{nullptr, false}, Case{"wrong", false}, Case{"pack-secret", true}}) {
        // A new manager for each case keeps an entry registered by one password from being found
        // in the next.
        ResourceManager fresh;
        // The list loads with 1 even when the password doesn't fit. Only the missing entry shows
        // the difference, which is why the check is on FindEntry.
        ASSERT_EQ(
            fresh.LoadResourceList(list.c_str(), static_cast<uint32_t>(list.size()), c.password, 0),
            1);
        EXPECT_EQ(fresh.FindEntry(RESTYPE_EFFECT, "lock") != nullptr, c.found)
            << (c.password ? c.password : "no password");
        // Attached packs are shared by the process and stay when the manager is gone. Left
        // attached, this one would still be there with its old password in the next case.
        DetachAllPacks();
    }
}

TEST_F(ResourceListPackTest, ListReadFromAPack) {
    ASSERT_EQ(AttachPack((files / "Sound.zip").c_str(), nullptr, false), 1);
    // Size 0 makes the first argument a name, and the list is then read from the attached pack, as
    // no such file is written to disk here.
    ASSERT_EQ(manager.LoadResourceList("List.xml", 0, nullptr, 0), 1);
    EXPECT_THAT(log.Take(), IsEmpty());
    // The name attribute of the list's root becomes the prefix of its resources, so 'click' is
    // registered as "packed.click".
    EXPECT_NE(manager.FindEntry(RESTYPE_EFFECT, "packed.click"), nullptr);
    // The entries are registered by the list; the build has to run before the texture counts as
    // present.
    EXPECT_EQ(manager.BuildResources(0, WM_BUILD_RESOURCES), 1);
    EXPECT_EQ(manager.HasResource(RESTYPE_TEXTURE, "packed.a"), 1);

    // An empty list in a pack is a failure.
    EXPECT_EQ(manager.LoadResourceList("Empty.xml", 0, nullptr, 0), 0);
    std::vector<std::string> lines = log.Take();
    ASSERT_FALSE(lines.empty());
    // Only the last line is checked: it names the file that failed, whatever was logged before it.
    EXPECT_EQ(lines.back(), "FILENAME: Empty.xml");
}

}  // namespace
