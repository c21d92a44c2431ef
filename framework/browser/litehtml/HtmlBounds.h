// HTML is bounded before litehtml sees it: any player can put HTML into a
// chat line, and litehtml allocates and loops by what the markup says (one
// table cell per spanned column, one layout pass per nested table, pixel
// sums in int). A text is scanned as markup once; spans and the numbers of
// style and size attributes (and of style elements) are clamped in place,
// and a text that nests too deeply or holds too many elements is refused, so
// its caller shows it as plain text instead.
#pragma once

#include <string>

struct HtmlLimits {
    int depth;       // open elements inside one another
    int tableDepth;  // tables inside one another: each level lays the next out again
    int elements;    // start tags in the text
};

// A chat line (appended text), and a whole page.
inline constexpr HtmlLimits kLineLimits = {16, 3, 256};
inline constexpr HtmlLimits kPageLimits = {64, 4, 20000};
// A column shows at least a few pixels even in the widest window.
inline constexpr int kMaxSpan = 128;
// Every number of a style, in pixels or any other unit: far beyond any pane.
inline constexpr int kMaxStyleNumber = 10000;

// The text with its spans and style numbers clamped into *out; false (and
// *out untouched) when it nests too deeply or holds too many elements.
bool BoundHtml(const std::string& text, const HtmlLimits& limits, std::string* out);
// The text as it reads, every markup character escaped.
std::string EscapeHtml(const std::string& text);
