// Text utilities, floating texts and outlined text.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "GameTestKit.h"
#include "game/TextWidgets.h"

namespace {

// The width counts bytes, a GBK character taking two. In "abc中d" with width 4 the character fills
// columns 3 and 4, so its line is 5 wide before the break.
TEST(TextUtilities, WrapTextBreaksAtTheColumnWithoutSplittingACharacter) {
    struct Case {
        const char* text;
        int width;
        const char* wrapped;
    };
    const Case cases[] = {
        {"abcdef", 4, "abcd\nef"},
        {"ab\ncdef", 3, "ab\ncde\nf"},
        {"abc中d", 4, "abc中\nd"},    // the character starting in column 3 stays whole
        {"abc中", 4, "abc中"},        // nothing follows: no break
        {"abcd\nef", 4, "abcd\nef"},  // a newline already there is not doubled
        {"", 4, ""},
    };
    for (const Case& c : cases) {
        // Starting from "old" shows that the result replaces the previous text, even when the
        // input is empty.
        std::string out = "old";
        WrapText(&out, c.text, c.width);
        EXPECT_EQ(c.wrapped, out) << c.text;
    }
}

TEST(TextUtilities, GetCharAtReadsGbkCharacters) {
    const char* text = "a中";
    std::string ch;
    int length = -1;
    EXPECT_TRUE(GetCharAt(&ch, &length, text, 1));
    EXPECT_EQ("中", ch);
    EXPECT_EQ(2, length);
    EXPECT_TRUE(GetCharAt(&ch, &length, text, 0));
    EXPECT_EQ("a", ch);
    // The text is three bytes long, 1 + 2, so index 3 is its end: the call fails and resets both
    // outputs instead of leaving the earlier "a" in them.
    EXPECT_FALSE(GetCharAt(&ch, &length, text, 3));
    EXPECT_EQ("", ch);
    EXPECT_EQ(0, length);
    // A lead byte with no trail byte is one byte.
    EXPECT_TRUE(GetCharAt(&ch, &length, "\xB0", 0));
    EXPECT_EQ(1, length);
}

TEST(TextUtilities, FormatTextCutsALongResultOnACharacterBoundary) {
    EXPECT_STREQ("7 seats", FormatText("%d %s", 7, "seats"));
    // 5118 bytes before the characters: the 10239th byte is a lead byte.
    std::string longText(5118, 'a');
    // This makes 5118 + 6000 = 11118 bytes. The expected 10238 is 5118 + 2 * 2560, so the cut
    // falls after the 2560th character.
    for (int i = 0; i < 3000; ++i) longText += "中";
    const char* out = FormatText("%s", longText.c_str());
    const size_t n = std::strlen(out);
    EXPECT_EQ(10238u, n) << "half a character kept";
}

class FloatTextTest : public gametest::GameFixture {
protected:
    // Deleting a child must take it out of root, or this loop would not end. The pool goes last,
    // so the next test starts with an empty one.
    ~FloatTextTest() override {
        while (GUI* child = root.GetChildAt(0)) delete child;
        DestroyFloatTextPool();
    }
};

TEST_F(FloatTextTest, FadesWhileItMovesThenHidesWithItsColourBack) {
    uiFloatText* text = GetFloatText();
    ASSERT_NE(nullptr, text);
    ASSERT_EQ(1, owner->AppendChild(text, 100, 100));
    text->SetText("+10", 0);
    text->SetColor(0xFFAB1717);
    text->FloatTo(100, 50, 10);
    std::vector<unsigned> alphas;
    // Eleven passes are expected; the limit of 12 stops the test if the text stays visible.
    for (int i = 0; i < 12 && text->IsVisible(); ++i) {
        Frame();
        alphas.push_back(text->GetColor() >> 24);
    }
    // 255 / 10 = 25 per frame; the pass after the tenth step ends the move.
    EXPECT_EQ((std::vector<unsigned>{230, 205, 180, 155, 130, 105, 80, 55, 30, 5, 0xFF}), alphas);
    EXPECT_FALSE(text->IsVisible());
    EXPECT_EQ(0xFFAB1717u, text->GetColor());
    EXPECT_EQ(50, text->GetY());
    EXPECT_EQ("98:0:0", owner->Take(98));
}

TEST_F(FloatTextTest, AlphaNeverGoesBelowZero) {
    uiFloatText* text = GetFloatText();
    ASSERT_EQ(1, owner->AppendChild(text, 0, 0));
    text->SetText("x", 0);
    text->SetColor(0x05FFFFFF);
    text->FloatTo(0, 100, 0);  // 0 steps read as 1: alpha step 5
    // A step of 5 would land exactly on 0. With 9 the subtraction 5 - 9 has to stop at 0 rather
    // than wrap around or disturb the colour bits.
    text->m_alphaStep = 9;
    text->Update(0);
    EXPECT_EQ(0x00FFFFFFu, text->GetColor());
    ReleaseFloatText(text);
}

TEST_F(FloatTextTest, AServersHugeStepCountIsHeldToAMinute) {
    uiFloatText* text = GetFloatText();
    ASSERT_EQ(1, owner->AppendChild(text, 0, 0));
    text->SetText("x", 0);
    text->SetColor(0xFFFFFFFF);
    text->FloatTo(0, 1800, 4000000000u);
    EXPECT_EQ(0u, text->m_alphaStep);  // 255 / 1800
    // At 30 updates a second, 1800 steps take 60 seconds. The move covers 1800 pixels, so one
    // pixel a step brings it exactly to its target. An alpha step of 0 means that such a long move
    // does not fade.
    for (unsigned i = 0; i < uiFloatText::kMaxFloatSteps; ++i) text->UpdateTree(1.0f / 30);
    EXPECT_EQ(1800, text->GetY());
    ReleaseFloatText(text);
}

TEST_F(FloatTextTest, PoolIsLastInFirstOut) {
    uiFloatText* a = GetFloatText();
    uiFloatText* b = GetFloatText();
    ASSERT_NE(a, b);
    ASSERT_EQ(1, owner->AppendChild(a, 0, 0));
    ReleaseFloatText(a);
    EXPECT_EQ(nullptr, a->GetParent());
    ReleaseFloatText(b);
    // Exactly 2 holds only because the pool is emptied after each test. Texts taken out again
    // belong to the caller, hence the deletes at the end.
    EXPECT_EQ(2, GetFloatTextPoolSize());
    EXPECT_EQ(b, GetFloatText());
    EXPECT_EQ(a, GetFloatText());
    EXPECT_STREQ("uiFloatText", a->GetClassInfo()->name);
    delete a;
    delete b;
}

TEST_F(FloatTextTest, OutlinedDigitsAloneTakeTheDigitColours) {
    text::LogFont font;
    font.lfHeight = 16;
    std::strcpy(font.lfFaceName, "宋体");
    auto* outlined = new OutlinedText(&font);
    ASSERT_EQ(1, outlined->Create("outlined", 80, 20, owner, 0));
    ASSERT_EQ(1, owner->AppendChild(outlined, 20, 20));
    constexpr uint32_t kText = 0xFFFFFF, kOutline = 0x000080, kDigit = 0x00FF00,
                       kDigitLine = 0x800000;
    // The constants leave out the alpha so that they compare directly with PixelAt; full alpha is
    // added only for the call.
    outlined->SetColors(0xFF000000 | kText, 0xFF000000 | kOutline, 0xFF000000 | kDigit,
                        0xFF000000 | kDigitLine);
    outlined->SetText("中12文", 0x24, 0, 0);
    Frame();
    // Cells: 中 at 0 (16 wide), 1 at 16 and 2 at 24 (8 wide), 文 at 32.
    auto coloursIn = [&](int left, int right) {
        // The widget sits at 20, 20 and is 20 high, hence the offsets. The ranges 2 to 14 and 17
        // to 31 keep clear of the cell edges, so a neighbour's outline is not counted.
        std::set<uint32_t> seen;
        for (int y = 20; y < 40; ++y)
            for (int x = 20 + left; x < 20 + right; ++x) seen.insert(PixelAt(x, y));
        return seen;
    };
    std::set<uint32_t> wide = coloursIn(2, 14), digits = coloursIn(17, 31);
    EXPECT_TRUE(wide.count(kText) && wide.count(kOutline));
    EXPECT_FALSE(wide.count(kDigit) || wide.count(kDigitLine));
    EXPECT_TRUE(digits.count(kDigit) && digits.count(kDigitLine));
    EXPECT_FALSE(digits.count(kText));
    // The canvas background stays transparent: the ground shows beside the text.
    EXPECT_EQ(guitest::kGround, PixelAt(20 + 78, 21));
}

}  // namespace
