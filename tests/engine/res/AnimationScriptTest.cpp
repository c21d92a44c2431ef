/*
 * Feeds animation scripts as XML text to a ResourceManager and checks the frames that come out, or
 * the log lines when the text is refused. Read calls the script loader directly and owns the
 * animation it gets, while Add registers the bytes as a resource the way other data enters the
 * manager. Messages are captured and taken after each refusal, so every check sees just the lines
 * of its own call.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/res/ResourceManager.h"
#include "tests/support/LogCapture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// An Animation is given back through Release and not deleted, so the smart pointer needs its own
// deleter.
struct AnimationReleaser {
    void operator()(Animation* a) const {
        if (a) a->Release();
    }
};
using AnimationPtr = std::unique_ptr<Animation, AnimationReleaser>;

class AnimationScriptTest : public ::testing::Test {
protected:
    AnimationPtr Read(const std::string& text) {
        return AnimationPtr(
            manager.LoadAnimationScript("ani", text.data(), static_cast<uint32_t>(text.size())));
    }
    // Through the resource manager's own path: registered from memory.
    int Add(const std::string& bytes) {
        return manager.AddResource(RESTYPE_ANIMATION, "ani", bytes.data(),
                                   static_cast<uint32_t>(bytes.size()));
    }
    // Declared before the manager and therefore destroyed after it, so the capture is still there
    // while the manager goes down.
    testsupport::LogCapture log{"AnimationScriptTest"};
    ResourceManager manager;
};

TEST_F(AnimationScriptTest, FieldsAndFallbacks) {
    // Tag and attribute names are matched in any case. Where a field has two attributes, the first
    // frame gives both delays and the second has an empty `texture` beside `texresname`; the third
    // does the same with an empty `rectangle` beside `texrange`. An empty value counts as absent
    // and lets the second attribute fill in.
    AnimationPtr a = Read(
        "<Animation Size='40, -3' Clip='5'>"
        "<aniframe keyword='open' delaytime='3' waittime='9' method='2' offset='-4,5' "
        "texture='pic' "
        "          alpha='300' rectangle='1,2,3,4' effect='snd.click'/>"
        "<ANIFRAME keyword='9abc' waittime='7' texture='' texresname='pic' alpha='-5' texrange='5, "
        "6, 7, 8'/>"
        "<aniframe texresname='game.pic' rectangle='' texrange='9'/>"
        "</Animation>");
    ASSERT_NE(a, nullptr);
    // Out-of-range numbers and an unusable keyword are corrected silently; none of them is worth a
    // log line.
    EXPECT_THAT(log.Take(), IsEmpty());
    EXPECT_EQ(a->GetWidth(), 40);
    EXPECT_EQ(a->GetHeight(), 0);  // negative becomes 0
    // Clip is kept as a flag, so the 5 in the script is read back as 1.
    EXPECT_EQ(a->GetClip(), 1);
    ASSERT_EQ(a->GetFrameCount(), 3);

    IAniFrame* f = a->GetFrame(0);
    EXPECT_STREQ(f->GetKeyword(), "open");
    EXPECT_EQ(f->GetDelay(), 3);  // delaytime wins over waittime
    EXPECT_EQ(f->GetMethod(), 2);
    EXPECT_EQ(f->GetOffsetX(), -4);
    EXPECT_EQ(f->GetOffsetY(), 5);
    // A name without a namespace gets the "_GLOBAL." prefix; one that has its own, such as
    // "game.pic" below, is kept as written.
    EXPECT_STREQ(f->GetTexture(), "_GLOBAL.pic");
    // Alpha is held to 0..255: 300 becomes 255 here, and -5 becomes 0 in the next frame.
    EXPECT_EQ(f->GetAlpha(), 255);
    EXPECT_EQ(f->GetRectX(), 1);
    EXPECT_EQ(f->GetRectH(), 4);
    EXPECT_STREQ(f->GetEffect(), "snd.click");

    f = a->GetFrame(1);
    EXPECT_STREQ(f->GetKeyword(), "");  // not an identifier: dropped
    EXPECT_EQ(f->GetDelay(), 7);
    EXPECT_STREQ(f->GetTexture(), "_GLOBAL.pic");
    EXPECT_EQ(f->GetAlpha(), 0);
    EXPECT_EQ(f->GetRectX(), 5);
    EXPECT_EQ(f->GetRectW(), 7);
    EXPECT_FALSE(f->HasEffect());

    f = a->GetFrame(2);
    EXPECT_EQ(f->GetDelay(), 0);
    EXPECT_EQ(f->GetAlpha(), 0);  // absent alpha
    EXPECT_STREQ(f->GetTexture(), "game.pic");
    // A list that is too short fills its fields from the left, so '9' sets x and the rest stay 0.
    EXPECT_EQ(f->GetRectX(), 9);
    EXPECT_EQ(f->GetRectY(), 0);
    EXPECT_EQ(f->GetOffsetX(), 0);
}

TEST_F(AnimationScriptTest, MalformedScriptsAreRefused) {
    // The aniframe tag is not closed, so the XML itself fails to parse, which gives two lines: the
    // error and where the text came from.
    EXPECT_EQ(Read("<animation><aniframe texture='a'></animation>"), nullptr);
    std::vector<std::string> lines = log.Take();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_THAT(lines[0], ::testing::StartsWith("Can't load animate script! #"));
    EXPECT_EQ(lines[1], "RESNAME: ani FILENAME: MEMORY");

    // From here on the text is sound XML or missing altogether. A wrong root, a root without
    // frames and null data are told apart by their messages.
    EXPECT_EQ(Read("<frames/>"), nullptr);
    EXPECT_THAT(log.Take(), ElementsAre("获取动画脚本 ani 的数据失败!"));
    EXPECT_EQ(Read("<animation size='1,1'/>"), nullptr);
    EXPECT_THAT(log.Take(), ElementsAre("获取动画脚本 ani 的帧数据失败!"));
    EXPECT_EQ(manager.LoadAnimationScript("ani", nullptr, 0), nullptr);
    EXPECT_THAT(log.Take(), ElementsAre("加载动画脚本 ani 时出现异常!"));
    // FreeAll releases the script document with everything else.
    manager.FreeAll();
    // This script is well formed and has a frame, so the refusal comes from the FreeAll before it:
    // scripts have to be read earlier than that.
    EXPECT_EQ(Read("<animation><aniframe texture='a'/></animation>"), nullptr);
    EXPECT_THAT(log.Take(), ElementsAre("创建动画解析器失败! ani"));
}

// Animation data that begins with the byte-coded magic never loads.
TEST_F(AnimationScriptTest, ByteCodedFormIsRefused) {
    // The literal is split because a hex escape takes in every hex digit that follows, and the A
    // of "ANI" would become part of it.
    std::string coded(
        "\x89"
        "ANI",
        4);
    // The padding makes the data longer than the 4-byte magic, so it is not turned down merely for
    // being short.
    coded += std::string(40, '\0');
    EXPECT_EQ(Add(coded), 0);
    EXPECT_THAT(
        log.Take(),
        ElementsAre("获取动画 _GLOBAL.ani 的数据头失败!",
                    "为 Resname = \"ani\", FileName = \"[MEMORYRESOURCE]\" 创建资源指针时失败!"));
    EXPECT_EQ(manager.LoadAnimationBinary("ani", nullptr, 0), nullptr);
    EXPECT_THAT(log.Take(), ElementsAre("加载动画 ani 时动画数据异常!"));

    // Shorter than the magic is no animation; the manager goes on working.
    EXPECT_EQ(Add("<a"), 0);
    log.Take();
    EXPECT_EQ(Add("<animation><aniframe texture='a'/></animation>"), 1);
    EXPECT_NE(manager.FindEntry(RESTYPE_ANIMATION, "ani"), nullptr);
}

// The 63-byte limit applies after the prefix is added: "_GLOBAL." takes 8 bytes and leaves 55 of
// the 80 for the name. The keyword has no prefix and keeps 63.
TEST_F(AnimationScriptTest, OverlongNamesAreCut) {
    const std::string longName(80, 'x');
    AnimationPtr a = Read("<animation><aniframe texture='" + longName + "' keyword='" + longName +
                          "'/></animation>");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(std::string(a->GetFrame(0)->GetTexture()), "_GLOBAL." + std::string(55, 'x'));
    EXPECT_EQ(std::string(a->GetFrame(0)->GetKeyword()), std::string(63, 'x'));
}

}  // namespace
