/*
 * Checks the two data types behind an animation without a resource manager: a single frame with
 * its numbers and bounded texts, and the ordered list of frames that an Animation keeps. The list
 * tests start from the same four frames and change or search them by position and keyword.
 * Positions outside the list are refused with a null, a 0 or a -1, and failed inserts and deletes
 * also write a log line.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/res/Animation.h"
#include "tests/support/LogCapture.h"

namespace {

using ::testing::ElementsAre;

TEST(AniFrame, SettersReturnTheOldValue) {
    AniFrame frame;
    EXPECT_EQ(frame.SetDelay(3), 0);
    EXPECT_EQ(frame.SetDelay(5), 3);
    EXPECT_EQ(frame.SetRectW(7), 0);
    EXPECT_EQ(frame.SetRectW(9), 7);
    EXPECT_EQ(frame.SetAlpha(200), 0);
    EXPECT_EQ(frame.SetAlpha(10), 200);
    EXPECT_FALSE(frame.HasTexture());
    frame.SetTexture("_GLOBAL.pic");
    EXPECT_TRUE(frame.HasTexture());
    // Unlike the number setters, a text setter returns what is now stored: null is stored as an
    // empty text, and "" comes back instead of the old name.
    EXPECT_STREQ(frame.SetTexture(nullptr), "");
    EXPECT_FALSE(frame.HasTexture());
}

// Texts are held in 63 bytes and cut at a character boundary.
TEST(AniFrame, TextsAreBoundedToWholeCharacters) {
    struct Case {
        std::string text, stored;
    };
    const std::string a62(62, 'a'), a63(63, 'a');
    // The fourth case shows the count in bytes: two double-byte characters take 4, which leaves
    // room for 59 of the 62 letters. In the third, 62 + 2 would be 64, so the whole character is
    // dropped and 62 bytes remain.
    const Case cases[] = {
        {a63, a63},
        {a63 + "bcdef", a63},
        {a62 + "中", a62},  // the double-byte character would not fit whole
        {"中文" + a62, "中文" + std::string(59, 'a')},
        {"", ""},
    };
    for (const Case& c : cases) {
        AniFrame frame;
        EXPECT_EQ(std::string(frame.SetKeyword(c.text.c_str())), c.stored) << c.text;
        EXPECT_EQ(std::string(frame.SetEffect(c.text.c_str())), c.stored) << c.text;
        // The texture was not set, so a long keyword or effect must not have run over into it.
        EXPECT_EQ(std::string(frame.GetTexture()), "");
    }
}

class AnimationTest : public ::testing::Test {
protected:
    // Frames keyed a, b, a, c.
    void SetUp() override {
        // Position -1 appends, and the new frame is returned so that it can be filled in at once.
        for (const char* key : {"a", "b", "a", "c"}) animation.InsertFrame(-1)->SetKeyword(key);
    }
    // Joins the keywords in list order, so one string shows both which frames exist and where they
    // stand.
    std::string Keys() const {
        std::string keys;
        for (int i = 0; i < animation.GetFrameCount(); ++i)
            keys += animation.GetFrame(i)->GetKeyword();
        return keys;
    }
    testsupport::LogCapture log{"AnimationTest"};
    Animation animation;
};

// Inserting puts the new frame in front of the one at that position: "abac" becomes "fabac" with f
// at 0, then "fambac" with m at 2.
TEST_F(AnimationTest, InsertAndDeleteByPosition) {
    animation.InsertFrame(0)->SetKeyword("f");
    animation.InsertFrame(2)->SetKeyword("m");
    EXPECT_EQ(Keys(), "fambac");
    // There are six frames, so 5 is the last valid position. Adding at the end has to be asked for
    // with -1, and other negative numbers are refused.
    EXPECT_EQ(animation.InsertFrame(6), nullptr);
    EXPECT_EQ(animation.InsertFrame(-2), nullptr);
    EXPECT_EQ(animation.DeleteFrame(1), 1);
    EXPECT_EQ(Keys(), "fmbac");
    EXPECT_EQ(animation.DeleteFrame(5), 0);
    EXPECT_EQ(animation.DeleteFrame(-1), 0);
    EXPECT_THAT(log.Take(),
                ElementsAre("无法在无效位置创建动画单元帧.", "无法在无效位置创建动画单元帧.",
                            "无法删除无效位置的动画单元帧.#1", "无法删除无效位置的动画单元帧.#1"));
    EXPECT_EQ(animation.ClearFrames(), 1);
    EXPECT_EQ(animation.GetFrameCount(), 0);
    // Position 0 is accepted here although it equals the frame count, which is refused when the
    // list has frames.
    EXPECT_NE(animation.InsertFrame(0), nullptr);  // the front of an empty animation
}

TEST_F(AnimationTest, KeywordsAndCounts) {
    EXPECT_EQ(animation.FindFrame("a", 0), 0);
    // The second argument is where the search starts, but the result counts from the front of the
    // list: the next "a" from 1 on is at 2.
    EXPECT_EQ(animation.FindFrame("a", 1), 2);
    EXPECT_EQ(animation.FindFrame("A", 0), -1);
    EXPECT_EQ(animation.FindFrame("c", 4), -1);
    EXPECT_EQ(animation.CountFrames("a", 0), 2);
    // A null keyword matches any frame, so this counts the frames from position 1 to the end: 4 -
    // 1 = 3.
    EXPECT_EQ(animation.CountFrames(nullptr, 1), 3);
    EXPECT_EQ(animation.CountFrames(nullptr, 4), 0);
    EXPECT_EQ(animation.CountFrames(nullptr, -1), 0);  // negative is out of range
    EXPECT_STREQ(animation.GetFrameKeyword(3), "c");
    EXPECT_EQ(animation.GetFrameKeyword(4), nullptr);
    EXPECT_EQ(animation.GetFrame(-1), nullptr);
    EXPECT_EQ(animation.GetPlayFrameCount(), 4);
}

TEST_F(AnimationTest, SizeFallsBackToTheFrames) {
    animation.GetFrame(1)->SetRectW(30);
    animation.GetFrame(1)->SetRectH(40);
    EXPECT_EQ(animation.GetFrameWidth(1), 30);
    EXPECT_EQ(animation.GetFrameHeight(1), 40);
    // With no size of its own the animation asks the frame, and a frame that doesn't exist gives
    // 0.
    EXPECT_EQ(animation.GetFrameWidth(9), 0);
    EXPECT_EQ(animation.SetWidth(-5), 0);
    EXPECT_EQ(animation.GetWidth(), 0);
    animation.SetWidth(100);
    animation.SetHeight(50);
    EXPECT_EQ(animation.GetFrameWidth(1), 100);
    // A size set on the animation wins over the frames and is returned without looking at the
    // position, so even the missing frame 9 has a height of 50.
    EXPECT_EQ(animation.GetFrameHeight(9), 50);
    EXPECT_EQ(animation.SetClip(7), 0);
    EXPECT_EQ(animation.GetClip(), 1);
}

}  // namespace
