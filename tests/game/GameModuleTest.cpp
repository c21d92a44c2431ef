// The game module: engine and window parameters, the game's resource lists
// from packs or folders as Config.ini names them, and the table it makes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/Environment.h"
#include "engine/core/HandlePool.h"
#include "engine/pack/FileData.h"
#include "engine/pack/PackSettings.h"
#include "engine/res/ResourceManager.h"
#include "game/GameArea.h"
#include "game/MarlovekModule.h"
#include "platform/files/TempFolder.h"
#include "tests/support/Images.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ZipFiles.h"

namespace {

using ::testing::Contains;
using ::testing::Not;

// A list of one texture named `space`.`name`, read from `file` (relative to
// the list's own folder).
std::string List(const std::string& space, const std::string& name, const std::string& file) {
    // The arguments go into the XML unescaped, so a quote, ampersand or angle bracket in one would
    // break the list. List("case1", "a", "pic/a.tga") yields the texture that Has("case1.a") looks
    // up.
    return "<resources name='" + space + "'><texture filename='" + file + "' resname='" + name +
           "'/></resources>";
}

// Runs the module against a fresh temporary work folder per case. A case writes its packs, lists
// and Config.ini there first, then calls AttachUserResources and checks the outcome through Has
// and the captured log. Work folder, packs and resource names are process-wide, so TearDown resets
// the first two and Space() keeps the names apart.
class GameModuleTest : public ::testing::Test {
protected:
    // Runs once before the first case rather than per case, so the pools are ready before any list
    // is loaded.
    static void SetUpTestSuite() { InitHandlePools(); }
    void SetUp() override {
        // Relative names such as Game.Dat and resource\Game.xml resolve under this folder, so it
        // has to be set before the module is used.
        ASSERT_EQ(1, SetWorkFolder(folder.Path().c_str()));
        // Drops whatever was logged up to here, so a later Take() returns just the case's own
        // lines.
        log.Take();
    }
    void TearDown() override {
        // The folder member still exists at this point; members are destroyed after TearDown. A
        // pack left attached would carry over into the next case.
        DetachAllPacks();
        SetWorkFolder("");
    }
    // A unique name space per case: the process's manager keeps every name.
    static std::string Space() {
        // The counter lives across cases: a first case asking for two names gets case1 and case2,
        // the next one starts at case3.
        static int count = 0;
        return "case" + std::to_string(++count);
    }
    static bool Has(const std::string& name) { return HasResource(RESTYPE_TEXTURE, name.c_str()); }

    // Members are destroyed in reverse order, so the folder outlives both the module and the log
    // capture.
    platform::files::TempFolder folder;
    testsupport::LogCapture log{"GameModuleTest"};
    MarlovekModule module;
};

TEST_F(GameModuleTest, EngineAndWindowParameters) {
    EngineInitInfo info;
    // Set before the call to show that FillEngineParams leaves a field alone when it has no value
    // for it.
    info.m_bNoLog = 1;
    EXPECT_EQ(1, module.FillEngineParams(&info));
    EXPECT_EQ(1, info.m_bSound);
    EXPECT_EQ(1, info.m_bNoLog);  // the other bits stay
    EXPECT_EQ(0, info.m_bExtraModule);
    EXPECT_EQ(nullptr, info.m_szLogName);
    EXPECT_EQ(folder.Path() + "Sound.dll", info.m_szSoundModule);
    GetFullPath("other");  // the shared buffer changes; the module's copy does not
    EXPECT_EQ(folder.Path() + "Sound.dll", info.m_szSoundModule);

    WindowCreateInfo window;
    EXPECT_EQ(1, module.FillWindowParams(&window));
    EXPECT_STREQ("马洛维", window.m_szCaption);
    EXPECT_EQ(353, window.m_nStyle);
    EXPECT_EQ(800, window.m_nWidth);
    EXPECT_EQ(600, window.m_nHeight);
    EXPECT_EQ(nullptr, window.m_hParent);
    EXPECT_STREQ("Corvex.dll", module.GetLinkLibraryName());
    // An arbitrary marker: with no layout file the out parameter must come back untouched.
    int size = 7;
    EXPECT_EQ(nullptr, module.GetLayoutFileName(&size));
    EXPECT_EQ(7, size);
    EXPECT_EQ(1, module.ExitInstance());
}

TEST_F(GameModuleTest, FolderListsWithoutPacks) {
    const std::string game = Space(), sound = Space();
    folder.WriteFile("resource/pic/a.tga", testsupport::MakeTga(4, 4));
    // This list uses a backslash and the next a forward slash, both for the same picture, so
    // either separator has to work.
    folder.WriteFile("resource/Game.xml", List(game, "a", "pic\\a.tga"));
    folder.WriteFile("resource/Sound.xml", List(sound, "b", "pic/a.tga"));
    EXPECT_EQ(1, module.AttachUserResources());
    EXPECT_TRUE(Has(game + ".a"));
    EXPECT_TRUE(Has(sound + ".b"));
}

TEST_F(GameModuleTest, APackWithoutItsListFailsWithoutFallingBack) {
    const std::string game = Space(), sound = Space();
    folder.WriteFile("resource/pic/a.tga", testsupport::MakeTga(4, 4));
    // The pack is sealed with the usual password and holds a list under another name, so what
    // fails is finding Game.xml inside it.
    ASSERT_TRUE(testsupport::WriteSealedZip(folder / "Game.Dat", {{"Other.xml", "<resources/>"}},
                                            kDefaultPackPassword));
    // Both folder lists are usable: had the module fallen back to them, the two Has checks below
    // would find their textures.
    folder.WriteFile("resource/Game.xml", List(game, "a", "pic/a.tga"));
    folder.WriteFile("resource/Sound.xml", List(sound, "b", "pic/a.tga"));
    EXPECT_EQ(0, module.AttachUserResources());
    EXPECT_THAT(log.Take(), Contains("Loading resources Game.Dat failure!"));
    EXPECT_FALSE(Has(game + ".a"));
    EXPECT_FALSE(Has(sound + ".b"));  // the sounds are not tried after the failure
}

TEST_F(GameModuleTest, SealedPacksOpenWithThePackPassword) {
    const std::string game = Space(), sound = Space();
    // In a pack, texture paths run from the list's place at the pack's root. There is no
    // Sound.Dat, so the sounds come from the folder: each of the two lists picks its source
    // separately.
    ASSERT_TRUE(testsupport::WriteSealedZip(
        folder / "Game.Dat",
        {{"Game.xml", List(game, "a", "in/a.tga")}, {"in/a.tga", testsupport::MakeTga(4, 4)}},
        kDefaultPackPassword));
    folder.WriteFile("resource/pic/b.tga", testsupport::MakeTga(2, 2));
    folder.WriteFile("resource/Sound.xml", List(sound, "b", "pic/b.tga"));
    EXPECT_EQ(1, module.AttachUserResources());
    EXPECT_TRUE(Has(game + ".a"));
    EXPECT_TRUE(Has(sound + ".b"));
    EXPECT_EQ(kDefaultPackPassword, GetPackPassword());
}

TEST_F(GameModuleTest, RenamedListsFromConfig) {
    const std::string game = Space(), sound = Space();
    // ResGameFrom replaces the whole relative path of the game's folder list, while DataSoundFrom
    // replaces the list's name inside the sound pack. The other two names are left to their
    // defaults.
    folder.WriteFile("Config.ini",
                     "[GAME]\nResGameFrom=lists\\Table.xml\nDataSoundFrom=Voices.xml\n");
    folder.WriteFile("resource/pic/a.tga", testsupport::MakeTga(4, 4));
    // The texture path starts at the list's own folder: from lists, ..\resource\pic\a.tga leads to
    // resource/pic/a.tga.
    folder.WriteFile("lists/Table.xml", List(game, "a", "..\\resource\\pic\\a.tga"));
    // The default names are there too, and must not be taken.
    folder.WriteFile("resource/Game.xml", List(game, "wrong", "pic/a.tga"));
    // Both lists are in the pack, and the default one registers "wrong", so taking it by mistake
    // would show.
    ASSERT_TRUE(testsupport::WriteSealedZip(folder / "Sound.Dat",
                                            {{"Voices.xml", List(sound, "b", "in/b.tga")},
                                             {"Sound.xml", List(sound, "wrong", "in/b.tga")},
                                             {"in/b.tga", testsupport::MakeTga(2, 2)}},
                                            kDefaultPackPassword));
    EXPECT_EQ(1, module.AttachUserResources());
    EXPECT_TRUE(Has(game + ".a"));
    EXPECT_FALSE(Has(game + ".wrong"));
    EXPECT_TRUE(Has(sound + ".b"));
    EXPECT_FALSE(Has(sound + ".wrong"));

    // Two names come from the file and two are defaults. The pack defaults are bare names, the
    // folder defaults include resource\.
    const ResourceListNames names = ReadResourceListNames((folder / "Config.ini").c_str());
    EXPECT_EQ("Game.xml", names.dataGame);
    EXPECT_EQ("lists\\Table.xml", names.resGame);
    EXPECT_EQ("Voices.xml", names.dataSound);
    EXPECT_EQ("resource\\Sound.xml", names.resSound);
}

TEST_F(GameModuleTest, AMissingFolderListNamesItsPath) {
    folder.WriteFile("resource/pic/a.tga", testsupport::MakeTga(4, 4));
    // The game list is good, so loading gets as far as the sounds, where the list is missing.
    folder.WriteFile("resource/Game.xml", List(Space(), "a", "pic/a.tga"));
    EXPECT_EQ(0, module.AttachUserResources());
    const std::vector<std::string> lines = log.Take();
    // GetFullPath returns a shared buffer, so its text is copied into a string at once.
    const std::string expected = "Loading resources configuration " +
                                 std::string(GetFullPath("resource\\Sound.xml")) + " failure!";
    EXPECT_THAT(lines, Contains(expected));
    EXPECT_THAT(lines, Not(Contains("Loading resources data failure!")));
}

TEST_F(GameModuleTest, CreateGameAreaMakesTheNamedTable) {
    GameInterface* area = module.CreateGameArea(0, 0, nullptr);
    ASSERT_NE(nullptr, area);
    EXPECT_EQ(area, module.m_pGameArea);
    EXPECT_STREQ("GameArea", area->GetName());
    // The name alone is just text; the cast proves that the object really is a GameArea.
    EXPECT_NE(nullptr, dynamic_cast<GameArea*>(area));
    delete area;
}

}  // namespace
