/*
 * Drives a ResourceManager from list text or single additions through loading, building, lookup
 * and release, and then through the animation players made from its entries. Effects, streams and
 * raw resources become available to lookups once a list is read, while textures and animations
 * queue up until a build step moves them over, unless the list is loaded direct. Each fixture test
 * works on real files in its own temporary folder. Log text is part of the expected behaviour:
 * taking it also empties the capture, so each check sees just the lines written since the previous
 * one.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/core/HandlePool.h"
#include "engine/gfx/TextureHandles.h"
#include "engine/res/ResourceManager.h"
#include "engine/sound/Sound.h"
#include "platform/audio/null/NullAudioDevice.h"
#include "platform/files/TempFolder.h"
#include "tests/support/Images.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SoundFiles.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testsupport::MakeTga;

// The iterator pair keeps zero bytes, which WAV data contains; building the string from a C
// pointer would stop at the first one.
std::string Bytes(const std::vector<uint8_t>& v) {
    return std::string(v.begin(), v.end());
}

// A fresh manager per test, a folder of files and the sound module on the
// recording device.
class ResourceManagerTest : public ::testing::Test {
protected:
    // Runs once per suite, not per test. AnimationPlayerTest inherits it and is a suite of its
    // own, so the pools are initialised again when both suites run in one process.
    static void SetUpTestSuite() { InitHandlePools(); }
    void SetUp() override {
        // Set before the module is loaded, so the choice is in place by then; the last argument
        // overwrites a value inherited from the environment.
        setenv("CLIENT_AUDIO_BACKEND", "null", 1);
        // A failed ASSERT in SetUp skips the test body, but TearDown still runs, so TearDown must
        // cope with a set-up that stopped here.
        ASSERT_EQ(LoadSoundModule("Sound.dll", 44100), 1);
        ASSERT_TRUE(manager.IsReady());
        // The two images differ in size so that a width of 4 or 8 later tells which file an entry
        // was really loaded from.
        files.WriteFile("Res/a.tga", MakeTga(4, 2));
        files.WriteFile("Res/b.tga", MakeTga(8, 6));
        files.WriteFile("Res/click.wav",
                        Bytes(testsupport::MakeWav(1, 22050, testsupport::Ramp(16))));
        files.WriteFile("Res/data.bin", "raw bytes");
        // The frame names its texture without a name space, so it refers to _GLOBAL.a whatever
        // name space the list gives the animation itself.
        files.WriteFile("Res/ani.xml",
                        R"(<animation size="0,0"><aniframe texture="a"/></animation>)");
        // Drops whatever the set-up logged, so that a test's first check sees its own lines alone.
        log.Take();
    }
    // Entries go first because loaded effects hold samples of the sound module; they have to be
    // given back while the module is still there.
    void TearDown() override {
        manager.FreeAll();
        UnloadSoundModule();
    }
    // Hands the list over as text in memory: a size above 0 marks the first argument as content,
    // while a size of 0 makes it a file name. That is why an empty string passed here ends up as
    // the file name "". With direct left at 0, textures and animations are queued for the build.
    int List(const std::string& xml, int direct = 0) {
        return manager.LoadResourceList(xml.c_str(), static_cast<uint32_t>(xml.size()), nullptr,
                                        direct);
    }
    // A list text whose file names are absolute paths into the folder.
    std::string At(const std::string& relative) const { return files / relative; }

    // Members are destroyed in reverse order, so the manager goes before the log capture and the
    // folder it works with.
    platform::files::TempFolder files;
    testsupport::LogCapture log{"ResourceManagerTest"};
    ResourceManager manager;
};

// Kind 0 has a name pair of its own, while 5 and -1, just outside the range on either side, share
// the "invalid" pair instead of reading past a table.
TEST(ResourceNames, KindNames) {
    const std::pair<int, std::pair<const char*, const char*>> cases[] = {
        {0, {"unknown", "用户"}},  {1, {"texture", "纹理"}}, {2, {"animation", "动画"}},
        {3, {"effect", "音效"}},   {4, {"stream", "音频"}},  {5, {"invalid", "未知"}},
        {-1, {"invalid", "未知"}},
    };
    for (const auto& [kind, names] : cases) {
        EXPECT_STREQ(GetResTypeName(kind), names.first) << kind;
        EXPECT_STREQ(GetResTypeNameCn(kind), names.second) << kind;
    }
}

TEST(ResourceNames, IdentifiersAndQualifiedNames) {
    ResourceManager manager;
    // An identifier starts with an ASCII letter or underscore and goes on with letters, digits or
    // underscores. "abc\n" is listed because a pattern anchored at the line end could let a
    // trailing newline through.
    const std::pair<const char*, bool> identifiers[] = {
        {"button", true}, {"_x9", true},  {"B_2", true},    {"9abc", false}, {"", false},
        {"a-b", false},   {"a.b", false}, {"abc\n", false}, {"中文", false},
    };
    for (const auto& [text, ok] : identifiers) EXPECT_EQ(manager.CheckIdentifier(text), ok) << text;
    EXPECT_FALSE(manager.CheckIdentifier(nullptr));

    // A name made of exactly two valid identifiers joined by a dot counts as qualified already and
    // is left alone. Anything else nonempty gets the _GLOBAL prefix without being refused:
    // "game.a.b" has three parts, "9a.b" starts with a digit and "a.b\n" ends in a newline.
    // Qualifying a name is therefore no proof that it is legal.
    const std::pair<const char*, const char*> names[] = {
        {"button", "_GLOBAL.button"}, {"_GLOBAL.button", "_GLOBAL.button"},
        {"game.btn", "game.btn"},     {"game.a.b", "_GLOBAL.game.a.b"},
        {"9a.b", "_GLOBAL.9a.b"},     {"a.b\n", "_GLOBAL.a.b\n"},
    };
    for (const auto& [name, qualified] : names) {
        std::string out;
        ASSERT_TRUE(manager.QualifyName(name, &out)) << name;
        EXPECT_EQ(out, qualified);
    }
    // Empty and null names are the inputs that fail, so callers have to check the result before
    // using the output string.
    std::string out;
    EXPECT_FALSE(manager.QualifyName("", &out));
    EXPECT_FALSE(manager.QualifyName(nullptr, &out));
}

TEST_F(ResourceManagerTest, ListRegistersEveryKind) {
    // The text covers several rules at once: tag and attribute names match in any letter case, two
    // top-level blocks may follow each other, and a block without a name attribute registers into
    // _GLOBAL. The same WAV file serves as an effect and as a stream.
    ASSERT_EQ(List("<Resources name='game'>"
                   "<texture filename='" +
                   At("Res/a.tga") +
                   "' resname='a'/>"
                   "<ANIMATION FileName='" +
                   At("Res/ani.xml") +
                   "' ResName='ani'/>"
                   "<effect filename='" +
                   At("Res/click.wav") +
                   "' resname='click'/>"
                   "<resource filename='" +
                   At("Res/data.bin") +
                   "' resname='data'/>"
                   "<stream filename='" +
                   At("Res/click.wav") +
                   "' resname='music'/>"
                   "</Resources><resources><texture filename='" +
                   At("Res/b.tga") + "' resname='b'/></resources>"),
              1);
    EXPECT_THAT(log.Take(), IsEmpty());
    // Textures and animations wait for the build; the rest sits unloaded.
    EXPECT_EQ(manager.GetPendingCount(), 3);
    // HasResource looks at the lookup maps alone and so answers 0 for a queued texture, whereas
    // Exists counts the queue as well. Code that asks whether a name is taken needs the latter.
    EXPECT_EQ(manager.HasResource(RESTYPE_TEXTURE, "game.a"), 0);
    EXPECT_EQ(manager.Exists(RESTYPE_TEXTURE, "game.a"), 1);
    EXPECT_EQ(manager.Exists(RESTYPE_TEXTURE, "_GLOBAL.b"), 1);
    for (auto [kind, name] :
         {std::pair{RESTYPE_EFFECT, "game.click"}, std::pair{RESTYPE_RESOURCE, "game.data"},
          std::pair{RESTYPE_STREAM, "game.music"}}) {
        // Asked before FindEntry on purpose: registration alone is enough for a 1 here, and the
        // lookup that follows is what loads the entry.
        EXPECT_EQ(manager.HasResource(kind, name), 1) << name;
        ResEntry* entry = manager.FindEntry(kind, name);
        ASSERT_NE(entry, nullptr) << name;
        EXPECT_TRUE(entry->IsLoaded());
    }
    // Raw bytes read from a file are marked as coming from memory.
    EXPECT_STREQ(manager.FindEntry(RESTYPE_RESOURCE, "game.data")->fileName, kMemoryResource);
    // For this kind the resource field holds the address of the bytes, so the comparison takes an
    // explicit length of 9, the size of "raw bytes", and doesn't count on a terminator.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(
                              manager.FindEntry(RESTYPE_RESOURCE, "game.data")->resource),
                          9),
              "raw bytes");

    // Window 0 builds the queue without posting progress.
    EXPECT_EQ(manager.BuildResources(0, WM_BUILD_RESOURCES), 1);
    EXPECT_EQ(manager.GetPendingCount(), 0);
    EXPECT_EQ(manager.HasResource(RESTYPE_TEXTURE, "b"), 1);
    // What the resource field means depends on the kind: an Animation pointer here, a handle that
    // fits 32 bits for textures and effects. A cast for the wrong kind would compile without
    // complaint.
    Animation* ani =
        reinterpret_cast<Animation*>(manager.FindEntry(RESTYPE_ANIMATION, "game.ani")->resource);
    ASSERT_NE(ani, nullptr);
    // The frame's "a" was qualified to _GLOBAL.a, yet the texture of this list is game.a. The
    // build still succeeded, so it doesn't check that the textures named by frames exist.
    EXPECT_STREQ(ani->GetFrame(0)->GetTexture(), "_GLOBAL.a");
}

// Entry names take the folder of the list file as written; absolute names
// stay as they are.
TEST_F(ResourceManagerTest, ListFolderGoesBeforeRelativeNamesOnly) {
    files.WriteFile("Res/Game.xml",
                    "<resources>"
                    "<effect filename='click.wav' resname='rel'/>"
                    "<effect filename='" +
                        At("Res/click.wav") +
                        "' resname='abs'/>"
                        "</resources>");
    const std::string list = At("Res/Game.xml");
    // Size 0 makes the first argument a path, which gives the manager a folder to put before
    // relative names; list text in memory has none.
    ASSERT_EQ(manager.LoadResourceList(list.c_str(), 0, nullptr, 0), 1);
    // The folder as written, with either separator.
    files.WriteFile(
        "Res/Back.xml",
        "<resources name='back'><effect filename='click.wav' resname='rel'/></resources>");
    // Only the last separator is a backslash. The entry's name keeps it, as in "Res\\click.wav",
    // and the lookup below also proves that a file opens through such a name.
    const std::string back = files.Path() + "Res\\Back.xml";
    ASSERT_EQ(manager.LoadResourceList(back.c_str(), 0, nullptr, 0), 1);
    ResEntry* viaBackslash = manager.FindEntry(RESTYPE_EFFECT, "back.rel");
    ASSERT_NE(viaBackslash, nullptr);
    EXPECT_EQ(viaBackslash->fileName, files.Path() + "Res\\click.wav");

    // Both spellings have to end in the same full path: "click.wav" gains the list's folder, and
    // the absolute name must not gain it a second time.
    for (const char* name : {"rel", "abs"}) {
        ResEntry* entry = manager.FindEntry(RESTYPE_EFFECT, name);
        ASSERT_NE(entry, nullptr) << name;
        EXPECT_EQ(entry->fileName, At("Res/click.wav")) << name;
    }
    EXPECT_THAT(log.Take(), IsEmpty());
}

TEST_F(ResourceManagerTest, DuplicatesAndEmptyAttributes) {
    // Five entries, two kinds of trouble: the second effect repeats a name and is skipped with a
    // message, the third has an empty file name and ends the effects. Neither makes the list fail,
    // so the answer is still 1.
    ASSERT_EQ(List("<resources>"
                   "<effect filename='" +
                   At("Res/click.wav") +
                   "' resname='one'/>"
                   "<effect filename='" +
                   At("Res/other.wav") +
                   "' resname='one'/>"
                   "<effect filename='' resname='two'/>"
                   "<effect filename='" +
                   At("Res/click.wav") +
                   "' resname='three'/>"
                   "<stream filename='" +
                   At("Res/click.wav") +
                   "' resname='one'/>"
                   "</resources>"),
              1);
    // One line for the duplicate, one for the empty name. Nothing is said about "three", which was
    // not looked at any more.
    EXPECT_THAT(log.Take(),
                ElementsAre("资源管理器中存在相同名称的effect类型资源! Resname = \"_GLOBAL.one\", "
                            "Filename = \"" +
                                At("Res/other.wav") + "\"",
                            "加载资源信息时遇到无效文件名或无效资源名!"));
    // The first stays; the empty file name stopped the effects, not the streams.
    EXPECT_EQ(manager.HasResource(RESTYPE_EFFECT, "one"), 1);
    // The file name is what shows which of the two entries won, as both were registered under the
    // same name.
    ResEntry* one = manager.FindEntry(RESTYPE_EFFECT, "one");
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->fileName, At("Res/click.wav"));
    EXPECT_EQ(manager.HasResource(RESTYPE_EFFECT, "three"), 0);
    // Names have to be unique within a kind only: the stream "one" lives beside the effect "one".
    EXPECT_EQ(manager.HasResource(RESTYPE_STREAM, "one"), 1);

    // A file name too long for an entry is an invalid one: cutting it would
    // name another file.
    ASSERT_EQ(List("<resources><effect filename='" + std::string(300, 'x') +
                   "' resname='long'/><effect filename='" + At("Res/click.wav") +
                   "' resname='after'/><stream filename='" + At("Res/click.wav") +
                   "' resname='music'/></resources>"),
              1);
    // Treated just like the empty file name above: one message, the rest of the effects skipped,
    // streams still read and the list successful.
    EXPECT_THAT(log.Take(), ElementsAre("加载资源信息时遇到无效文件名或无效资源名!"));
    EXPECT_EQ(manager.HasResource(RESTYPE_EFFECT, "long"), 0);
    EXPECT_EQ(manager.HasResource(RESTYPE_EFFECT, "after"), 0);
    EXPECT_EQ(manager.HasResource(RESTYPE_STREAM, "music"), 1);
}

TEST_F(ResourceManagerTest, IllegalNamesStopTheList) {
    // Unlike a duplicate or an empty file name, an illegal resource name makes the whole call
    // answer 0. Callers can't take that 0 to mean that nothing was registered, since earlier
    // entries remain.
    EXPECT_EQ(List("<resources><effect filename='" + At("Res/click.wav") +
                   "' resname='ok'/>"
                   "<effect filename='x.wav' resname='9bad'/>"
                   "<effect filename='" +
                   At("Res/click.wav") + "' resname='late'/></resources>"),
              0);
    EXPECT_THAT(log.Take(),
                ElementsAre("Resources in the name contains illegal characters! Resname = "
                            "\"9bad\", Filename = \"x.wav\"",
                            "Remark: Each identifier is a nonempty sequence of letters."));
    EXPECT_EQ(manager.HasResource(RESTYPE_EFFECT, "ok"), 1);  // what came before stays
    EXPECT_EQ(manager.HasResource(RESTYPE_EFFECT, "late"), 0);

    // The name space is checked before the entries of its block, so the message quotes the name
    // space and no entry.
    EXPECT_EQ(List("<resources name='bad space'><effect filename='a' resname='b'/></resources>"),
              0);
    EXPECT_THAT(log.Take(),
                ElementsAre("Resources in the name contains illegal characters! Resource Name "
                            "Space = \"bad space\"",
                            "Remark: Each identifier is a nonempty sequence of letters."));
}

TEST_F(ResourceManagerTest, UnreadableLists) {
    EXPECT_EQ(List("this is not xml"), 0);
    std::vector<std::string> lines = log.Take();
    ASSERT_EQ(lines.size(), 2u);
    // The text after the # comes from the parser, so just the fixed beginning is compared. The
    // second line reads MEMORY because the list was passed as text.
    EXPECT_THAT(lines[0], ::testing::StartsWith("Can't load resource list! #"));
    EXPECT_EQ(lines[1], "FILENAME: MEMORY");

    // Well-formed XML without a resources element has a message of its own, with no file name line
    // after it.
    EXPECT_EQ(List("<other/>"), 0);
    EXPECT_THAT(log.Take(),
                ElementsAre("XML Loading document parser failure![resources note error]"));

    // Nesting deep enough to overflow the parser's stack is a parse failure.
    std::string deep = "<resources>";
    // None of these tags is closed, but the nesting limit has to strike before the parser finds
    // that out; the expected message tells the two failures apart.
    for (int i = 0; i < 100000; ++i) deep += "<a>";
    EXPECT_EQ(List(deep), 0);
    EXPECT_THAT(log.Take(), ElementsAre("Can't load resource list! #elements nested too deeply.",
                                        "FILENAME: MEMORY"));

    // An empty list file is a failure, never taken for a file name.
    files.WriteFile("empty.xml", "");
    const std::string empty = At("empty.xml");
    EXPECT_EQ(manager.LoadResourceList(empty.c_str(), 0, nullptr, 0), 0);
    EXPECT_THAT(log.Take(), ElementsAre("Can't load resource list! #.", "FILENAME: " + empty));

    // An empty buffer handed over with its size 0 reads as the file name ""
    // (the loader's buffers end in a zero byte): a failure too.
    EXPECT_EQ(List(""), 0);
    EXPECT_THAT(log.Take(), ElementsAre("Can't load resource list! #.", "FILENAME: "));

    // The file loader says first why the file could not be read.
    const std::string missing = At("missing.xml");
    EXPECT_EQ(manager.LoadResourceList(missing.c_str(), 0, nullptr, 0), 0);
    EXPECT_THAT(log.Take(), ElementsAre("Can't load '" + missing + "' from local disk.",
                                        "Can't load resource list! #.", "FILENAME: " + missing));
}

// A missing file registers; its lookups fail (and are tried again) while the
// rest works.
TEST_F(ResourceManagerTest, MissingFileFailsOnlyItsLookups) {
    // Registration doesn't open the files, so the list succeeds although none.wav doesn't exist
    // yet.
    ASSERT_EQ(List("<resources><effect filename='" + At("Res/none.wav") +
                   "' resname='none'/>"
                   "<effect filename='" +
                   At("Res/click.wav") + "' resname='click'/></resources>"),
              1);
    EXPECT_EQ(manager.FindEntry(RESTYPE_EFFECT, "none"), nullptr);
    // The failed lookup must leave the entry registered, or the later attempt at the end would
    // have nothing to retry.
    EXPECT_EQ(manager.HasResource(RESTYPE_EFFECT, "none"), 1);
    EXPECT_NE(manager.FindEntry(RESTYPE_EFFECT, "click"), nullptr);
    // A file that does not decode fails the same way, without a word of its own.
    files.WriteFile("Res/junk.wav", "RIFF but nothing after it");
    // Clears the lines left by the failed lookup of "none", because the check after the junk file
    // expects an empty log.
    log.Take();
    ASSERT_EQ(List("<resources><effect filename='" + At("Res/junk.wav") +
                   "' resname='junk'/></resources>"),
              1);
    EXPECT_EQ(manager.FindEntry(RESTYPE_EFFECT, "junk"), nullptr);
    EXPECT_THAT(log.Take(), IsEmpty());
    // Once the file exists, the same entry loads without being registered again: a failed load is
    // not remembered as final.
    files.WriteFile("Res/none.wav", Bytes(testsupport::MakeWav(1, 8000, testsupport::Ramp(4))));
    EXPECT_NE(manager.FindEntry(RESTYPE_EFFECT, "none"), nullptr);
}

// A clash is found without loading, also for an entry that fails to load or
// waits for the build; the new entry is freed and 0 answered.
TEST_F(ResourceManagerTest, AddEntryRefusesEveryClash) {
    ASSERT_EQ(List("<resources><effect filename='" + At("Res/none.wav") +
                   "' resname='broken'/>"
                   "<texture filename='" +
                   At("Res/a.tga") + "' resname='waiting'/></resources>"),
              1);
    const std::string click = At("Res/click.wav");
    // The entry's file doesn't exist, so a clash check that went through FindEntry would get null
    // and wrongly let the new entry in. Ownership passes with the unique_ptr, whatever the answer.
    EXPECT_EQ(manager.AddEntry(RESTYPE_EFFECT, "_GLOBAL.broken",
                               std::make_unique<ResEntry>(RESTYPE_EFFECT, click.c_str()), 0),
              0);
    EXPECT_EQ(manager.AddEntry(RESTYPE_TEXTURE, "_GLOBAL.waiting",
                               std::make_unique<ResEntry>(RESTYPE_TEXTURE), 0),
              0);
    // The same clash with the last argument at 1. The queue has to be searched either way;
    // otherwise one name could sit in the queue and in the lookup map at once.
    EXPECT_EQ(manager.AddEntry(RESTYPE_TEXTURE, "_GLOBAL.waiting",
                               std::make_unique<ResEntry>(RESTYPE_TEXTURE), 1),
              0);
    EXPECT_THAT(log.Take(),
                ElementsAre("添加资源错误, 资源管理器中已存在名称为 _GLOBAL.broken 的音效资源!",
                            "添加资源错误, 资源管理器中已存在名称为 _GLOBAL.waiting 的纹理资源!",
                            "添加资源错误, 资源管理器中已存在名称为 _GLOBAL.waiting 的纹理资源!"));
    // 7 is no known kind; the message quotes the entry's name and file name, so both must be
    // readable even for a refused entry.
    EXPECT_EQ(manager.AddEntry(7, "_GLOBAL.x", std::make_unique<ResEntry>(7, "f"), 0), 0);
    EXPECT_THAT(log.Take(), ElementsAre("Resource type error! -> {_GLOBAL.x}{f}"));
    EXPECT_EQ(manager.AddEntry(RESTYPE_EFFECT, "_GLOBAL.x", nullptr, 0), 0);
    // Just the texture from the list is still queued: no refused entry got in and the waiting one
    // wasn't pushed out.
    EXPECT_EQ(manager.GetPendingCount(), 1);
}

TEST_F(ResourceManagerTest, AddUnloadAndReplace) {
    const std::string a = At("Res/a.tga"), b = At("Res/b.tga");
    ASSERT_EQ(manager.AddResource(RESTYPE_TEXTURE, "pic", a.c_str(), 0), 1);
    // "pic" and "_GLOBAL.pic" are the same name once qualified, so this is a clash. It logs two
    // lines, the refusal itself and then the failed addition with the file name that was tried.
    EXPECT_EQ(manager.AddResource(RESTYPE_TEXTURE, "_GLOBAL.pic", b.c_str(), 0), 0);
    EXPECT_THAT(
        log.Take(),
        ElementsAre("添加资源错误, 资源管理器中已存在名称为 _GLOBAL.pic 的纹理资源!",
                    "为 Resname = \"_GLOBAL.pic\", FileName = \"" + b + "\" 创建资源指针时失败!"));
    ResEntry* first = manager.FindEntry(RESTYPE_TEXTURE, "pic");
    ASSERT_NE(first, nullptr);
    // A width of 4 is that of a.tga: the refused b.tga left the first texture untouched.
    EXPECT_EQ(GetTextureWidth(static_cast<uint32_t>(first->resource), 1), 4);
    // How the game replaces a texture at run time.
    EXPECT_EQ(manager.UnloadResource(RESTYPE_TEXTURE, "pic"), 1);
    // The second unload answers 0 because the entry is gone, which also frees the name for the
    // addition below.
    EXPECT_EQ(manager.UnloadResource(RESTYPE_TEXTURE, "pic"), 0);
    EXPECT_EQ(manager.FindEntry(RESTYPE_TEXTURE, "pic"), nullptr);
    const std::string tga = MakeTga(8, 6);
    // A size above 0 makes the pointer image data instead of a file name. The size is passed
    // explicitly because TGA data may hold zero bytes.
    ASSERT_EQ(
        manager.AddResource(RESTYPE_TEXTURE, "pic", tga.data(), static_cast<uint32_t>(tga.size())),
        1);
    // Looked up anew instead of through the earlier pointer, which belonged to the unloaded entry.
    // The width of 8 shows that the new image is in use.
    EXPECT_EQ(GetTextureWidth(
                  static_cast<uint32_t>(manager.FindEntry(RESTYPE_TEXTURE, "pic")->resource), 1),
              8);
    EXPECT_STREQ(manager.FindEntry(RESTYPE_TEXTURE, "pic")->fileName, kMemoryResource);

    // A name too long for an entry is refused, not cut into another name.
    const std::string longName = files.Path() + std::string(300, 'x') + ".tga";
    EXPECT_EQ(manager.AddResource(RESTYPE_TEXTURE, "long", longName.c_str(), 0), 0);
    // Drops the refusal's message, whose wording isn't checked here.
    log.Take();

    // Raw bytes given in memory are not taken; a pending texture can't be unloaded.
    EXPECT_EQ(manager.AddResource(RESTYPE_RESOURCE, "raw", "abc", 3), 0);
    ASSERT_EQ(List("<resources><texture filename='" + a + "' resname='later'/></resources>"), 1);
    // Unloading works on the lookup maps, so a queued texture answers 0 and stays queued, as the
    // count below confirms.
    EXPECT_EQ(manager.UnloadResource(RESTYPE_TEXTURE, "later"), 0);
    EXPECT_EQ(manager.GetPendingCount(), 1);
}

// A list loaded direct puts textures and animations straight into the lookup
// maps, where they load on their first lookup like every other kind.
TEST_F(ResourceManagerTest, DirectListSkipsTheBuild) {
    ASSERT_EQ(List("<resources><texture filename='" + At("Res/a.tga") +
                       "' resname='a'/>"
                       "<animation filename='" +
                       At("Res/ani.xml") + "' resname='ani'/></resources>",
                   1),
              1);
    EXPECT_EQ(manager.GetPendingCount(), 0);
    EXPECT_EQ(manager.HasResource(RESTYPE_TEXTURE, "a"), 1);
    EXPECT_EQ(manager.HasResource(RESTYPE_ANIMATION, "ani"), 1);
    // This first lookup is what loads the texture, since no build has run; the width of 4 proves
    // that the image was really decoded.
    ResEntry* texture = manager.FindEntry(RESTYPE_TEXTURE, "a");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(GetTextureWidth(static_cast<uint32_t>(texture->resource), 1), 4);
    EXPECT_NE(manager.FindEntry(RESTYPE_ANIMATION, "ani"), nullptr);
}

// Unloading and FreeAll give back what each kind holds: the texture handle
// and the sample are gone afterwards, not just forgotten.
TEST_F(ResourceManagerTest, ReleasingFreesWhatTheKindHolds) {
    ASSERT_EQ(manager.AddResource(RESTYPE_TEXTURE, "pic", At("Res/a.tga").c_str(), 0), 1);
    ASSERT_EQ(manager.AddResource(RESTYPE_EFFECT, "click", At("Res/click.wav").c_str(), 0), 1);
    // Reads the handles afresh on each call, as adding the resources again gives entries of their
    // own. The values are copied out because the entries can't be asked for them after the
    // release.
    auto handles = [&] {
        return std::pair{
            static_cast<uint32_t>(manager.FindEntry(RESTYPE_TEXTURE, "pic")->resource),
            static_cast<uint32_t>(manager.FindEntry(RESTYPE_EFFECT, "click")->resource)};
    };
    auto [texture, sample] = handles();
    ASSERT_EQ(GetTextureWidth(texture, 1), 4);
    // Establishes that the sample plays while loaded. Without it, the 0 expected after the unload
    // could just as well come from a sample that had never worked.
    ASSERT_NE(PlayEffect(sample), 0u);
    EXPECT_EQ(manager.UnloadResource(RESTYPE_TEXTURE, "pic"), 1);
    EXPECT_EQ(manager.UnloadResource(RESTYPE_EFFECT, "click"), 1);
    EXPECT_EQ(GetTextureWidth(texture, 1), 0);
    EXPECT_EQ(PlayEffect(sample), 0u);

    ASSERT_EQ(manager.AddResource(RESTYPE_TEXTURE, "pic", At("Res/a.tga").c_str(), 0), 1);
    ASSERT_EQ(manager.AddResource(RESTYPE_EFFECT, "click", At("Res/click.wav").c_str(), 0), 1);
    // Assigns to the existing variables, so the checks after FreeAll use the second round's
    // handles and not the ones that were dead already.
    std::tie(texture, sample) = handles();
    ASSERT_NE(PlayEffect(sample), 0u);
    manager.FreeAll();
    EXPECT_EQ(GetTextureWidth(texture, 1), 0);
    EXPECT_EQ(PlayEffect(sample), 0u);
    EXPECT_EQ(manager.HasResource(RESTYPE_TEXTURE, "pic"), 0);
}

// Lookups are exact, whatever was looked up before.
TEST_F(ResourceManagerTest, LookupsIgnoreNoLetterCase) {
    ASSERT_EQ(manager.AddResource(RESTYPE_EFFECT, "Click", At("Res/click.wav").c_str(), 0), 1);
    // Asked before the right spelling as well as after it, so a lookup that remembers its last
    // result can't answer for a name that differs in case.
    EXPECT_EQ(manager.FindEntry(RESTYPE_EFFECT, "click"), nullptr);
    ASSERT_NE(manager.FindEntry(RESTYPE_EFFECT, "Click"), nullptr);
    EXPECT_EQ(manager.FindEntry(RESTYPE_EFFECT, "click"),
              nullptr);  // right after the exact one, too
    // The name space is compared exactly too, so "_global" is not _GLOBAL.
    EXPECT_EQ(manager.FindEntry(RESTYPE_EFFECT, "_global.Click"), nullptr);
    EXPECT_EQ(manager.FindEntry(RESTYPE_TEXTURE, "Click"), nullptr);
    // A kind outside the known range finds nothing instead of reaching beyond the maps.
    EXPECT_EQ(manager.FindEntry(9, "Click"), nullptr);
}

// The build posts (0,0), one step per item (unless a waiting message of the
// window was dispatched in its place) and (2,0); a failure posts (3,0).
TEST_F(ResourceManagerTest, BuildProgressMessages) {
    // One recorded message; the defaulted comparison lets whole sequences be compared, so order
    // and surplus messages are checked along with the values.
    struct Post {
        uintptr_t window;
        uint32_t message;
        uintptr_t wParam;
        intptr_t lParam;
        bool operator==(const Post&) const = default;
    };
    std::vector<Post> posts;
    int waiting = 0;  // messages waiting in the window's queue
    // The first callback records posts, the second tells whether a waiting message was dispatched.
    // Its expression yields true once per waiting message: with waiting at 1, the first call
    // answers true and counts down to 0, and later calls answer false.
    SetBuildProgressSink({[&](uintptr_t w, uint32_t m, uintptr_t wp, intptr_t lp) {
                              posts.push_back({w, m, wp, lp});
                          },
                          [&](uintptr_t) { return waiting > 0 && waiting--; }});
    const std::string list = "<resources><texture filename='" + At("Res/b.tga") +
                             "' resname='b'/>"
                             "<texture filename='" +
                             At("Res/a.tga") +
                             "' resname='a'/>"
                             "<animation filename='" +
                             At("Res/ani.xml") + "' resname='ani'/></resources>";
    ASSERT_EQ(List(list), 1);
    // One waiting message takes the place of the first step, so step 0 has to be absent from the
    // posts below.
    waiting = 1;
    EXPECT_EQ(manager.BuildResources(42, WM_BUILD_RESOURCES), 1);
    // A step's lParam holds the item total in the low 16 bits and the item's index above them: 3 |
    // 1 << 16 is 65539, the second of three items. The shift binds tighter than the or. Index 0
    // gave way to the waiting message, and the framing (0,0) and (2,0) are posted regardless.
    EXPECT_EQ(posts, (std::vector<Post>{{42, 1124, 0, 0},
                                        {42, 1124, 1, 3 | 1 << 16},
                                        {42, 1124, 1, 3 | 2 << 16},
                                        {42, 1124, 2, 0}}));

    // No window, or a message id up to 1024: nothing posted.
    manager.FreeAll();
    ResourceManager second;
    posts.clear();
    ASSERT_EQ(second.LoadResourceList(list.c_str(), static_cast<uint32_t>(list.size()), nullptr, 0),
              1);
    EXPECT_EQ(second.BuildResources(0, WM_BUILD_RESOURCES), 1);
    ResourceManager third;
    ASSERT_EQ(third.LoadResourceList(list.c_str(), static_cast<uint32_t>(list.size()), nullptr, 0),
              1);
    EXPECT_EQ(third.BuildResources(42, 1024), 1);
    EXPECT_TRUE(posts.empty());

    // A failing texture: the textures left are dropped, the animations wait.
    ResourceManager fourth;
    // Four items: "a" builds, "b" has no file, "c" comes after the failure and "ani" is of the
    // later kind.
    const std::string broken = "<resources><texture filename='" + At("Res/a.tga") +
                               "' resname='a'/>"
                               "<texture filename='" +
                               At("Res/none.tga") +
                               "' resname='b'/>"
                               "<texture filename='" +
                               At("Res/b.tga") +
                               "' resname='c'/>"
                               "<animation filename='" +
                               At("Res/ani.xml") + "' resname='ani'/></resources>";
    ASSERT_EQ(
        fourth.LoadResourceList(broken.c_str(), static_cast<uint32_t>(broken.size()), nullptr, 0),
        1);
    // A step is posted after its item is built, so "a" gives 4 | 0 << 16, which is 4, and the
    // failing "b" goes straight to (3,0). No (2,0) follows, so a receiver has to take either
    // message as the end.
    EXPECT_EQ(fourth.BuildResources(7, WM_BUILD_RESOURCES), 0);
    EXPECT_EQ(posts,
              (std::vector<Post>{{7, 1124, 0, 0}, {7, 1124, 1, 4 | 0 << 16}, {7, 1124, 3, 0}}));
    // The one item left is the animation; what was built before the failure stays usable.
    EXPECT_EQ(fourth.GetPendingCount(), 1);
    EXPECT_EQ(fourth.HasResource(RESTYPE_TEXTURE, "a"), 1);
    EXPECT_EQ(fourth.Exists(RESTYPE_TEXTURE, "_GLOBAL.c"), 0);
    // The callbacks refer to local variables of this test, so they are taken out before those go
    // away.
    SetBuildProgressSink({});
}

TEST_F(ResourceManagerTest, BuildOneItemAtATime) {
    ASSERT_EQ(List("<resources><animation filename='" + At("Res/ani.xml") +
                   "' resname='ani'/>"
                   "<texture filename='" +
                   At("Res/a.tga") +
                   "' resname='a'/>"
                   "<texture filename='" +
                   At("Res/b.tga") + "' resname='b'/></resources>"),
              1);
    // The answer is the number of items still queued: three were listed, one is built, two remain.
    // The animation comes first in the text but has to wait for the textures.
    EXPECT_EQ(manager.BuildNextResource(), 2);
    EXPECT_EQ(manager.HasResource(RESTYPE_TEXTURE, "a"), 1);  // textures first, by name
    EXPECT_EQ(manager.HasResource(RESTYPE_TEXTURE, "b"), 0);
    EXPECT_EQ(manager.BuildNextResource(), 1);
    EXPECT_EQ(manager.BuildNextResource(), 0);
    EXPECT_NE(manager.FindEntry(RESTYPE_ANIMATION, "ani"), nullptr);
    EXPECT_STREQ(manager.FindEntry(RESTYPE_ANIMATION, "ani")->fileName, kMemoryResource);
    // With nothing queued the answer is 0 again, the same as after building the last item, so a
    // loop can simply run while the answer is above 0.
    EXPECT_EQ(manager.BuildNextResource(), 0);

    ASSERT_EQ(List("<resources><animation filename='" + At("Res/none.xml") +
                   "' resname='x'/>"
                   "<animation filename='" +
                   At("Res/ani.xml") + "' resname='y'/></resources>"),
              1);
    // A failure answers -1, distinct from 0 for done. The animation "y" after the failing one is
    // dropped from the queue, just as textures after a failing texture are, hence the count of 0.
    EXPECT_EQ(manager.BuildNextResource(), -1);
    EXPECT_EQ(manager.GetPendingCount(), 0);
}

// Adds to the base set-up a texture, an effect and two animations that are already built, so its
// tests can create players at once. One animation is complete; the other names a texture that is
// not registered and serves the failure cases.
class AnimationPlayerTest : public ResourceManagerTest {
protected:
    void SetUp() override {
        ResourceManagerTest::SetUp();
        std::string script = "<animation size='0, 0' clip='1'>";
        // Each frame carries its own number in several attributes, so a record shows which frame
        // filled it: frame 1 gets rectangle 1,0,3,2, delay 1 and alpha 101, and is the one frame
        // with a sound.
        for (int i = 0; i < 5; ++i)
            script += "<aniframe texture='pic' rectangle='" + std::to_string(i) +
                      ",0,3,2' delaytime='" + std::to_string(i) + "' effect='" +
                      (i == 1 ? "click" : "") + "' alpha='" + std::to_string(100 + i) +
                      "' offset='1,2' method='4'/>";
        script += "</animation>";
        files.WriteFile("Res/five.xml", script);
        ASSERT_EQ(List("<resources><texture filename='" + At("Res/b.tga") +
                       "' resname='pic'/>"
                       "<animation filename='" +
                       At("Res/five.xml") +
                       "' resname='five'/>"
                       "<animation filename='" +
                       At("Res/ani.xml") +
                       "' resname='lost'/>"
                       "<effect filename='" +
                       At("Res/click.wav") + "' resname='click'/></resources>"),
                  1);
        // Succeeds although "lost" names an unregistered texture; frames are resolved when a
        // player is created, not when the animation is built.
        ASSERT_EQ(manager.BuildResources(0, 0), 1);
        log.Take();
    }
    // Gives the manager's own object, not a copy: changes made through it are seen by players
    // created later. Null when the entry can't be found or loaded.
    Animation* GetAnimationOf(const char* name) {
        ResEntry* entry = manager.FindEntry(RESTYPE_ANIMATION, name);
        return entry ? reinterpret_cast<Animation*>(entry->resource) : nullptr;
    }
    // The x of each record: the frame number it was filled from.
    static std::vector<int> Frames(const AniPlayer& player) {
        std::vector<int> xs;
        for (int i = 0; i < player.GetFrameCount(); ++i) xs.push_back(player.GetFrame(i)->x);
        return xs;
    }
    AniPlayer player;
};

TEST_F(AnimationPlayerTest, FrameRanges) {
    struct Case {
        int first, count, result;
        std::vector<int> frames;
        const char* message;
    };
    // The animation has frames 0 to 4. First 0 with count 0 means all of them; 2 with 3 ends
    // exactly at the last; a count of 9 is cut to the 5 there are. A count of 0 with another start
    // is refused with #2, and a start of 5, one past the end, with #1.
    const Case cases[] = {
        {0, 0, 1, {0, 1, 2, 3, 4}, nullptr},
        {2, 3, 1, {2, 3, 4}, nullptr},
        {0, 9, 1, {0, 1, 2, 3, 4}, nullptr},
        {2, 0, 0, {}, "创建动画时指定的帧超出了名称为 five 的动画资源有效帧范围.#2"},
        {5, 1, 0, {}, "创建动画时指定的帧超出了名称为 five 的动画资源有效帧范围.#1"},
    };
    for (const Case& c : cases) {
        // Clears the frames of the case before, so that the empty list expected from a refused
        // range isn't hidden by older records.
        player.Reset();
        EXPECT_EQ(manager.CreateAnimationPlayer(&player, "five", c.first, c.count), c.result)
            << c.first << "," << c.count;
        EXPECT_EQ(Frames(player), c.frames) << c.first << "," << c.count;
        std::vector<std::string> lines = log.Take();
        if (c.message)
            EXPECT_THAT(lines, ElementsAre(c.message));
        else
            EXPECT_THAT(lines, IsEmpty());
    }
}

TEST_F(AnimationPlayerTest, RecordsCarryTheResolvedFrames) {
    ASSERT_EQ(manager.CreateAnimationPlayer(&player, "five", 0, 0), 1);
    const uint32_t texture =
        static_cast<uint32_t>(manager.FindEntry(RESTYPE_TEXTURE, "pic")->resource);
    const uint32_t click =
        static_cast<uint32_t>(manager.FindEntry(RESTYPE_EFFECT, "click")->resource);
    const AniPlayFrame* second = player.GetFrame(1);
    // The script's names have become handles in the record, so playing needs no lookup by name.
    EXPECT_EQ(second->texture, texture);
    EXPECT_EQ(second->effect, click);
    // An empty effect attribute becomes handle 0, meaning no sound, and is not an error.
    EXPECT_EQ(player.GetFrame(2)->effect, 0u);
    EXPECT_EQ(second->delay, 1);
    EXPECT_EQ(second->alpha, 101);
    EXPECT_EQ(second->method, 4);
    EXPECT_EQ(second->offsetX, 1);
    EXPECT_EQ(second->offsetY, 2);
    EXPECT_EQ(second->w, 3);
    EXPECT_EQ(second->h, 2);
    // No size in the script: the first record's.
    EXPECT_EQ(player.GetWidth(), 3);
    EXPECT_EQ(player.GetHeight(), 2);
    EXPECT_EQ(player.GetClip(), 1);

    // Frame sounds reach the device as the player shows the frames.
    audio::TakeRecordedPlaybacks();
    // Starting playback records no sound; the first Update shows the frame and triggers it. The
    // take before this line empties the record, so the single playback found later belongs to this
    // player.
    player.Play(1, 1, 0);
    EXPECT_TRUE(audio::TakeRecordedPlaybacks().empty());
    player.Update(0);
    std::vector<audio::Playback> played = audio::TakeRecordedPlaybacks();
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].sample, click);
}

TEST_F(AnimationPlayerTest, MissingPartsFail) {
    EXPECT_EQ(manager.CreateAnimationPlayer(&player, "nothing", 0, 0), 0);
    EXPECT_THAT(log.Take(),
                ElementsAre("创建动画时在资源管理器中未找到名称为 nothing 的动画资源.#1"));
    // "lost" names the texture "a", which is not registered.
    EXPECT_EQ(manager.CreateAnimationPlayer(&player, "lost", 0, 0), 0);
    // The message counts frames from 1, although the player's records are indexed from 0, and
    // quotes the texture's qualified name.
    EXPECT_THAT(log.Take(),
                ElementsAre("创建动画 lost 第 1 帧时失败, 找不到纹理资源(resname=_GLOBAL.a)!"));
    EXPECT_EQ(manager.CreateImagePlayer(&player, "none", 0, 0, 0, 0, 0, 0, 255, 1), 0);
    EXPECT_THAT(log.Take(), ElementsAre("创建动画时在资源管理器中未找到名称为 none 的纹理资源.#1"));
}

// A frame whose texture is missing ends the fill there: the frames before it
// stay in the player. An animation without frames makes no player at all.
TEST_F(AnimationPlayerTest, FillStopsAtTheFirstMissingTexture) {
    // The second frame has no texture attribute at all, which the message prints as (null). The
    // third is valid again, so its absence from the player shows that filling ended and didn't
    // just skip a frame.
    files.WriteFile("Res/half.xml",
                    "<animation><aniframe texture='pic' rectangle='7,0,1,1'/>"
                    "<aniframe rectangle='8,0,1,1'/><aniframe texture='pic'/></animation>");
    ASSERT_EQ(manager.AddResource(RESTYPE_ANIMATION, "half", At("Res/half.xml").c_str(), 0), 1);
    EXPECT_EQ(manager.CreateAnimationPlayer(&player, "half", 0, 0), 0);
    EXPECT_THAT(log.Take(),
                ElementsAre("创建动画 half 第 2 帧时失败, 找不到纹理资源(resname=(null))!"));
    // After an answer of 0 the player may hold part of an animation: here the one record filled
    // before the failure. Callers that reuse such a player have to reset it themselves.
    EXPECT_EQ(Frames(player), std::vector<int>{7});

    Animation* five = GetAnimationOf("five");
    ASSERT_NE(five, nullptr);
    // Empties the registered animation in place, so the entry is still found but has no frames,
    // which leads to a different message from that of an unknown name.
    five->ClearFrames();
    EXPECT_EQ(manager.CreateAnimationPlayer(&player, "five", 0, 0), 0);
    EXPECT_THAT(log.Take(), ElementsAre("创建动画失败, 指定名称为 five 的动画资源帧数据为空."));
}

TEST_F(AnimationPlayerTest, ImagePlayer) {
    // The start 10,1 comes with a size of 0,0, so the start is dropped and the record spans the
    // whole 8 by 6 image. 10 would lie outside that image anyway.
    ASSERT_EQ(manager.CreateImagePlayer(&player, "pic", 10, 1, 0, 0, 3, 4, 128, 2), 1);
    ASSERT_EQ(player.GetFrameCount(), 1);
    const AniPlayFrame* record = player.GetFrame(0);
    EXPECT_EQ(record->x, 0);  // a width of 0: the whole texture from x = 0
    EXPECT_EQ(record->y, 0);
    EXPECT_EQ(record->w, 8);
    EXPECT_EQ(record->h, 6);
    EXPECT_EQ(record->alpha, 128);
    EXPECT_EQ(record->method, 2);
    EXPECT_EQ(record->offsetX, 3);
    EXPECT_EQ(record->effect, 0u);
    EXPECT_EQ(player.GetWidth(), 8);
    // Reuses the player without a reset: the new record takes the place of the old one at index 0.
    // With a size of 5,4 given, the start of 2 is kept and the player takes its width and height
    // from that size.
    ASSERT_EQ(manager.CreateImagePlayer(&player, "pic", 2, 1, 5, 4, 0, 0, 255, 1), 1);
    EXPECT_EQ(player.GetFrame(0)->x, 2);
    EXPECT_EQ(player.GetWidth(), 5);
    EXPECT_EQ(player.GetHeight(), 4);
    EXPECT_EQ(player.GetClip(), 0);
}

}  // namespace
