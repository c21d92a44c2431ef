// HTML bounded before litehtml sees it: spans and style numbers clamped in
// place, texts that nest too deeply or hold too many elements refused.
#include <gtest/gtest.h>

#include <string>

#include "framework/browser/litehtml/HtmlBounds.h"

namespace {

// Runs tables of HTML texts through BoundHtml, which either accepts a text and writes its bounded
// form to the output, or returns false. The first test compares the rewritten text exactly, so
// bytes outside the clamped numbers must survive. The second looks at the verdicts at the edges of
// the line limits, using Repeat to build the nesting, and ends with the wider page limits and
// EscapeHtml.
std::string Repeat(const std::string& part, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += part;
    return out;
}

TEST(HtmlBoundsTest, SpansAndStyleNumbersAreClamped) {
    // Spans are held to 1..128, so 0 becomes 1, and sizes to 10000 either way, even when the
    // digits would not fit in 64 bits. A span that is no number stays as written, as do quotes and
    // letter case.
    struct Case {
        std::string in, out;
    } cases[] = {
        {"<table><tr><td colspan=2147483647>a</td></tr></table>",
         "<table><tr><td colspan=128>a</td></tr></table>"},
        {"<td ROWSPAN=\"10000000\" colspan='0'>", "<td ROWSPAN=\"128\" colspan='1'>"},
        {"<td colspan=3 rowspan=x>", "<td colspan=3 rowspan=x>"},
        {"<div style=\"margin-top:-2147483648px;width:99999999999999999999px\">",
         "<div style=\"margin-top:-10000px;width:10000px\">"},
        {"<img src='Emotion\\01.gif' width=20 height=2000000 />",
         "<img src='Emotion\\01.gif' width=20 height=10000 />"},
        // Colours, words and links keep their digits.
        {"<font color=\"#123456\" style=\"color:#abcdef;font-size:12px\">x</font>",
         "<font color=\"#123456\" style=\"color:#abcdef;font-size:12px\">x</font>"},
        {"<a href=\"app:123456789\">12345678</a>", "<a href=\"app:123456789\">12345678</a>"},
        {"<style>p{margin:999999px}</style>", "<style>p{margin:10000px}</style>"},
        {"1<2 and 3>2", "1<2 and 3>2"},
        {"<!-- <table><table><table><table> -->", "<!-- <table><table><table><table> -->"},
    };
    for (const Case& c : cases) {
        std::string out;
        EXPECT_TRUE(BoundHtml(c.in, kLineLimits, &out)) << c.in;
        EXPECT_EQ(c.out, out) << c.in;
    }
}

TEST(HtmlBoundsTest, TextsOverTheLimitsAreRefused) {
    // Depth, element count and table nesting are separate limits: four nested tables are only 12
    // elements deep, under the 16 allowed, and are still refused.
    struct Case {
        const char* what;
        std::string in;
        bool accepted;
    } cases[] = {
        {"16 deep", Repeat("<span>", 16), true},
        {"17 deep", Repeat("<span>", 17), false},
        {"closed again", Repeat("<b>x</b>", 100), true},
        {"void elements do not nest", Repeat("<br>", 200), true},
        {"257 elements", Repeat("<br>", 257), false},
        {"3 nested tables", Repeat("<table><tr><td>", 3), true},
        {"4 nested tables", Repeat("<table><tr><td>", 4), false},
        {"21 nested tables", Repeat("<table><tr><td>", 21), false},
        {"tables one after another", Repeat("<table><tr><td>a</td></tr></table>", 20), true},
    };
    for (const Case& c : cases) {
        // The marker shows that a refused text leaves the caller's output alone.
        std::string out = "untouched";
        EXPECT_EQ(c.accepted, BoundHtml(c.in, kLineLimits, &out)) << c.what;
        if (!c.accepted) {
            EXPECT_EQ("untouched", out) << c.what;
        }
    }
    // A page may hold more.
    std::string out;
    EXPECT_TRUE(BoundHtml(Repeat("<p>a</p>", 5000), kPageLimits, &out));
    // The ampersand must not be escaped after the other characters, or "&lt;" would turn into
    // "&amp;lt;".
    EXPECT_EQ("&lt;b&gt;&amp;&quot;&#39;", EscapeHtml("<b>&\"'"));
}

}  // namespace
