// The GBK text buffer of the text and edit widgets: insertion by characters,
// deletion of whole double-byte characters, growth in 256-byte steps.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/GbkText.h"
#include "engine/gui/TextBuffer.h"

namespace {

struct InsertCase {
    const char* start;
    int index;
    const char* text;
    int count;
    int result;
    const char* after;
};

TEST(TextBuffer, InsertsByCharacters) {
    const InsertCase cases[] = {
        {"", -1, "中文ab", 3, 3, "中文a"}, {"", 0, "中文ab", 0, 4, "中文ab"},
        {"ab", 1, "中", 0, 1, "a中b"},     {"中文", 1, "x", 0, 1, "中x文"},
        {"中文", 2, "x", 0, 1, "中文x"},   {"中文", -1, "yz", 1, 1, "中文y"},
        {"中文", 3, "x", 0, 0, "中文"},  // past the end
        {"ab", 0, "", 0, 0, "ab"},         {"ab", 0, nullptr, 0, 0, "ab"},
    };
    for (const InsertCase& c : cases) {
        TextBuffer buffer;
        buffer.Insert(-1, c.start, 0);
        EXPECT_EQ(c.result, buffer.Insert(c.index, c.text, c.count)) << c.start << " " << c.index;
        EXPECT_STREQ(c.after, buffer.GetText());
        EXPECT_EQ(static_cast<int>(std::strlen(c.after)), static_cast<int>(buffer.GetByteLength()));
    }
}

TEST(TextBuffer, CountsAndFindsCharacters) {
    TextBuffer buffer;
    buffer.Insert(-1, "a中b文", 0);
    EXPECT_EQ(4, buffer.GetCharCount());
    EXPECT_STREQ("b文", buffer.CharPtr(2));
    EXPECT_STREQ("", buffer.CharPtr(9));
}

TEST(TextBuffer, DeletesWholeCharacters) {
    TextBuffer buffer;
    buffer.Insert(-1, "a中b", 0);
    EXPECT_EQ(1, buffer.DeleteChar(1));
    EXPECT_STREQ("ab", buffer.GetText());
    EXPECT_EQ(2u, buffer.GetByteLength());
    EXPECT_EQ(2, buffer.GetCharCount());
    EXPECT_EQ(0, buffer.DeleteChar(2));
    EXPECT_EQ(0, buffer.DeleteChar(-1));
    // The freed bytes are zero again: a longer text written later ends right.
    EXPECT_EQ(0, buffer.GetText()[3]);
}

// The count is kept as text goes in and out; a lead byte with nothing after
// it counts alone until a later byte completes it, so the kept count must
// follow the pairs that inserts and deletes make and break.
TEST(TextBuffer, KeepsTheCharacterCountThroughEdits) {
    struct Step {
        char op;  // 'i' insert, 'd' delete
        int index;
        const char* text;
        int count;
    };
    const struct {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"Chinese typed at the end, at the front, deleted",
         {{'i', -1, "中", 0}, {'i', -1, "文", 0}, {'i', 0, "a", 0}, {'d', 1, "", 0},
          {'i', 1, "字b", 0}, {'d', 3, "", 0}, {'d', 0, "", 0}}},
        {"a lone lead byte at the end completed by the next text",
         {{'i', -1, "ab\xB0", 0}, {'i', -1, "\xA1x", 0}, {'i', -1, "\xB0", 0},
          {'i', -1, "\xB0", 0}, {'i', -1, "\xB0", 0}}},
        {"a lone lead byte inserted before text",
         {{'i', -1, "xyz", 0}, {'i', 1, "\xB0", 0}, {'i', 0, "\xC4", 0}, {'d', 0, "", 0}}},
        {"a trail byte that is a lead value, then one more byte",
         {{'i', -1, "\xB0\xB0", 0}, {'i', -1, "\xB0", 0}, {'i', -1, "a", 0},
          {'d', 1, "", 0}, {'d', 1, "", 0}, {'i', -1, "\xB0", 0}, {'d', 1, "", 0}}},
        {"counts limited, cleared, typed again",
         {{'i', -1, "中文ab", 3}, {'i', 2, "\xB0", 0}, {'i', -1, "c", 0}, {'c', 0, "", 0},
          {'i', -1, "\xB0", 0}, {'i', -1, "q", 0}}},
    };
    for (const auto& c : cases) {
        TextBuffer buffer;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step& step = c.steps[i];
            if (step.op == 'i')
                buffer.Insert(step.index, step.text, step.count);
            else if (step.op == 'd')
                buffer.DeleteChar(step.index);
            else
                buffer.Clear();
            ASSERT_EQ(GbkCharCount(buffer.GetText()), buffer.GetCharCount())
                << c.name << ", step " << i;
        }
    }
}

TEST(TextBuffer, TypingCommitsOnlyWhatWasAdded) {
    TextBuffer buffer;
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(1, buffer.Insert(-1, "x", 0));
    EXPECT_EQ(1000u, buffer.GetByteLength());
    EXPECT_EQ(1000, buffer.GetCharCount());
    // Committing the whole text again on every insert would have asked for
    // half a megabyte by now.
    EXPECT_LE(buffer.GetCapacity(), 1280u);
}

TEST(TextBuffer, ReservesInWholeSteps) {
    TextBuffer buffer;
    EXPECT_EQ(256u, buffer.GetCapacity());  // construction reserves one byte
    char* room = buffer.Reserve(0);         // 256 reach the room left: grows
    ASSERT_NE(nullptr, room);
    EXPECT_EQ(512u, buffer.GetCapacity());
    std::memcpy(room, "abc", 3);
    buffer.Reserve(3);
    buffer.Commit();
    EXPECT_EQ(3u, buffer.GetByteLength());
    buffer.Clear();
    EXPECT_EQ(0u, buffer.GetByteLength());
    EXPECT_STREQ("", buffer.GetText());
    EXPECT_EQ(512u, buffer.GetCapacity());
}

}  // namespace
