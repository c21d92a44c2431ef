// Title tables: upper bounds met in grade order, the "+" title, the grades
// that are skipped, and bounds beyond 32 bits.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/core/IniParser.h"
#include "framework/base/UserTitles.h"

namespace {

// Feeds small ini texts to the title loader and asks for titles by value. Ini owns one parser for
// the length of a test and releases it on leaving, so its doc must not be used later.
// LoadTitleTables fills tables that outlive the call and are read by the Get functions, while a
// local TitleTable lets a test see which grades were kept.
struct Ini {
    explicit Ini(const char* text) : doc(CreateIniParser()) {
        doc->LoadData(text, std::strlen(text), 0);
    }
    ~Ini() { doc->Release(); }
    IIniParser* doc;
};

TEST(UserTitlesTest, FirstBoundAtLeastTheValueInGradeOrder) {
    Ini ini("[EXPTITLE]\ncount=3\ngrade0=100,新手\ngrade1=500,高手\ngrade2=+,大师\n");
    LoadTitleTables(ini.doc);
    struct Case {
        int32_t value;
        const char* title;
    };
    const Case cases[] = {{50, "新手"},  {100, "新手"}, {101, "高手"},
                          {500, "高手"}, {501, "大师"}, {-2000000000, "新手"}};
    for (const Case& c : cases) EXPECT_STREQ(c.title, GetExpTitleFor(c.value)) << c.value;
    EXPECT_STREQ("", GetRichTitleFor(1));  // a missing section
}

TEST(UserTitlesTest, MalformedGradesAreSkipped) {
    // Grades 4 and 6 are kept: the others lack a comma, a title or a numeric bound, or, with
    // twenty digits, pass 64 bits. An entry holds the number from its ini key, so the first one
    // reports 4, not 0.
    Ini ini(
        "[RICHTITLE]\ncount=7\ngrade0=nocomma\ngrade1=10,\ngrade2=,x\ngrade3=abc,坏\n"
        "grade4=20,富 翁\ngrade5=99999999999999999999,过大\ngrade6=5000000000,大户\n"
        "[SCORETITLE]\ncount=1\ngrade0=10,低\n");
    LoadTitleTables(ini.doc);
    TitleTable table;
    table.Load(ini.doc, "RICHTITLE");
    ASSERT_EQ(2u, table.Grades().size());
    EXPECT_EQ(4, table.Grades()[0].grade);
    EXPECT_STREQ("富", GetRichTitleFor(15));               // only the first word
    EXPECT_STREQ("大户", GetRichTitleFor(4000000000ull));  // a bound above 32 bits
    EXPECT_STREQ("", GetRichTitleFor(6000000000ull));      // no "+" grade
    EXPECT_STREQ("", GetScoreTitleFor(11));
}

TEST(UserTitlesTest, ADamagedCountReadsOnlyTheGradesPresent) {
    // count=2147483647 looped 2^31 times before the client could connect.
    for (const char* count : {"2147483647", "9223372036854775807", "4000000000", "3"}) {
        SCOPED_TRACE(count);
        const std::string text = std::string("[RICHTITLE]\ncount=") + count +
                                 "\ngrade0=10,穷\ngrade1=100,富\ngrade2=+,豪\n";
        Ini ini(text.c_str());
        TitleTable table;
        table.Load(ini.doc, "RICHTITLE");
        // The third grade, "+", is held apart from the bounded ones: 101 is above 100 and still
        // finds it.
        ASSERT_EQ(2u, table.Grades().size());
        EXPECT_EQ(1, table.Grades()[1].grade);
        EXPECT_STREQ("豪", table.Lookup(101));
    }
}

TEST(UserTitlesTest, LongTitlesAreCutOnACharacterBoundary) {
    std::string text = "[SCORETITLE]\ncount=1\ngrade0=1,";
    // In UTF-8 the last character takes three bytes, 129 in total, and is dropped whole rather
    // than split.
    text += std::string(126, 'a') + "长";
    Ini ini(text.c_str());
    LoadTitleTables(ini.doc);
    EXPECT_EQ(std::string(126, 'a'), GetScoreTitleFor(0));
    // A null document empties the tables.
    LoadTitleTables(nullptr);
    EXPECT_STREQ("", GetScoreTitleFor(0));
}

}  // namespace
