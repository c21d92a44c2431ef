/*
 * Bounds the numbers and nesting in HTML text, and escapes plain text for use as markup. BoundHtml
 * walks the text once and copies it piece by piece, sending length and span values and style
 * sheets through the clamping helpers. A list of open elements, extended by start tags and cut
 * back by end tags, gives the depth. Passing a limit ends the walk with false, while an oversized
 * number is only replaced.
 */
#include "framework/browser/litehtml/HtmlBounds.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// The markup bytes looked for here ('<', '>', quotes, '=', digits) are never
// the trail byte of a GBK character, so the text is scanned byte by byte.
bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}
bool Is(const std::string& name, const char* what) {
    return strcasecmp(name.c_str(), what) == 0;
}

// These have no end tag; on BoundHtml's open list, a long run of "<br>" would look like ever
// deeper nesting.
bool IsVoid(const std::string& name) {
    static const char* const kVoid[] = {"area",  "base", "br",   "col",   "embed",  "hr",    "img",
                                        "input", "link", "meta", "param", "source", "track", "wbr"};
    return std::any_of(std::begin(kVoid), std::end(kVoid),
                       [&](const char* v) { return Is(name, v); });
}

// Attributes whose numbers are lengths.
bool IsLengthAttribute(const std::string& name) {
    static const char* const kLengths[] = {"style",  "width",       "height",
                                           "border", "cellpadding", "cellspacing",
                                           "size",   "hspace",      "vspace"};
    return std::any_of(std::begin(kLengths), std::end(kLengths),
                       [&](const char* v) { return Is(name, v); });
}

// Every number of a style text beyond kMaxStyleNumber becomes that bound;
// digits that belong to a word or a #colour stay as they are.
std::string ClampNumbers(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    // In "h1{width:-99999999px}", "h1" and "width" are copied as words, the minus as a single
    // character, the eight digits become the bound, and "px" is copied as a word.
    for (size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '#' || IsLetter(c) || c == '_') {
            size_t end = i + 1;
            while (end < text.size() && (IsLetter(text[end]) || IsDigit(text[end]) ||
                                         text[end] == '-' || text[end] == '_'))
                ++end;
            out.append(text, i, end - i);
            i = end;
            continue;
        }
        if (!IsDigit(c)) {
            out += c;
            ++i;
            continue;
        }
        // The length test runs first so that std::stol sees at most five digits; a long enough run
        // would make it throw std::out_of_range.
        size_t end = i;
        while (end < text.size() && IsDigit(text[end])) ++end;
        // Past five digits the number is over the bound whatever it says.
        const bool over = end - i > 5 || std::stol(text.substr(i, end - i)) > kMaxStyleNumber;
        out += over ? std::to_string(kMaxStyleNumber) : text.substr(i, end - i);
        i = end;
    }
    return out;
}

// A span of 1 to kMaxSpan columns or rows; what is not a number stays.
std::string ClampSpan(const std::string& value) {
    // Leading blanks and whatever follows the digits are dropped. "0" gives "1", and "-3" comes
    // back unchanged because no digit leads it.
    size_t i = 0;
    while (i < value.size() && IsSpace(value[i])) ++i;
    size_t end = i;
    while (end < value.size() && IsDigit(value[end])) ++end;
    if (end == i) return value;
    const bool over = end - i > 5 || std::stol(value.substr(i, end - i)) > kMaxSpan;
    const long span = over ? kMaxSpan : std::max(1L, std::stol(value.substr(i, end - i)));
    return std::to_string(span);
}

// Without the terminator this gives the end of the text, so an unclosed comment is copied whole
// and ends the walk.
size_t SkipPast(const std::string& text, size_t from, const char* end) {
    const size_t at = text.find(end, from);
    return at == std::string::npos ? text.size() : at + std::strlen(end);
}

}  // namespace

// Each character is replaced once, so the "&" of a new entity is not escaped again. Both quotes
// are covered, so the result also fits a quoted attribute value.
std::string EscapeHtml(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// *out is written only on success, so after false it still holds what it did before. A count equal
// to its limit passes.
bool BoundHtml(const std::string& text, const HtmlLimits& limits, std::string* out) {
    std::string result;
    result.reserve(text.size());
    std::vector<std::string> open;  // names of the open elements, innermost last
    // tables is the number of "table" names in open, so the two must change together.
    int tables = 0, elements = 0;
    size_t i = 0;
    while (i < text.size()) {
        const size_t lt = text.find('<', i);
        if (lt == std::string::npos) {
            result.append(text, i, std::string::npos);
            break;
        }
        result.append(text, i, lt - i);
        i = lt;
        const char next = lt + 1 < text.size() ? text[lt + 1] : 0;
        // Tested before other "<!" markup because a comment may hold ">": "<!-- a>b -->" must run
        // to "-->".
        if (text.compare(lt, 4, "<!--") == 0) {
            i = SkipPast(text, lt + 4, "-->");
            result.append(text, lt, i - lt);
            continue;
        }
        if (next == '!' || next == '?') {
            i = SkipPast(text, lt + 2, ">");
            result.append(text, lt, i - lt);
            continue;
        }
        const bool end = next == '/';
        size_t p = lt + (end ? 2 : 1);
        if (p >= text.size() || !IsLetter(text[p])) {
            result += '<';  // "1<2" is text
            ++i;
            continue;
        }
        const size_t nameStart = p;
        while (p < text.size() && !IsSpace(text[p]) && text[p] != '>' && text[p] != '/') ++p;
        const std::string name = text.substr(nameStart, p - nameStart);
        result.append(text, lt, p - lt);
        if (end) {
            i = SkipPast(text, p, ">");
            result.append(text, p, i - p);
            // The innermost element of that name closes together with everything opened inside it:
            // "</table>" on table, tr, td removes all three. An end tag matching nothing stays in
            // the text and leaves the depth alone.
            const auto match = std::find_if(open.rbegin(), open.rend(), [&](const std::string& n) {
                return Is(n, name.c_str());
            });
            if (match == open.rend()) continue;
            for (auto it = open.rbegin(); it != match + 1; ++it)
                if (Is(*it, "table")) --tables;
            // base() of a reverse iterator points one past its element, so one less is the match
            // itself.
            open.erase(match.base() - 1, open.end());
            continue;
        }
        // Attributes, each value clamped by what it means.
        bool selfClosing = false;
        while (p < text.size() && text[p] != '>') {
            if (text[p] == '/' || IsSpace(text[p])) {
                // Only a slash directly before ">" counts: a blank or an attribute after it resets
                // the flag.
                selfClosing = text[p] == '/';
                result += text[p++];
                continue;
            }
            const size_t attrStart = p;
            while (p < text.size() && !IsSpace(text[p]) && text[p] != '=' && text[p] != '>' &&
                   text[p] != '/')
                ++p;
            const std::string attr = text.substr(attrStart, p - attrStart);
            result.append(text, attrStart, p - attrStart);
            selfClosing = false;
            if (p >= text.size() || text[p] != '=') continue;
            result += text[p++];
            // A quoted value runs to the same quote, past blanks and ">"; an unquoted one ends at
            // either of those, and a slash belongs to it.
            const char quote = p < text.size() && (text[p] == '"' || text[p] == '\'') ? text[p] : 0;
            if (quote) result += text[p++];
            const size_t valueStart = p;
            while (p < text.size() &&
                   (quote ? text[p] != quote : !IsSpace(text[p]) && text[p] != '>'))
                ++p;
            const std::string value = text.substr(valueStart, p - valueStart);
            if (Is(attr, "colspan") || Is(attr, "rowspan"))
                result += ClampSpan(value);
            else if (IsLengthAttribute(attr))
                result += ClampNumbers(value);
            else
                result += value;
            if (quote && p < text.size()) result += text[p++];
        }
        if (p < text.size()) result += text[p++];
        i = p;
        // Void and self-closing tags count here too, and end tags never lower the number.
        if (++elements > limits.elements) return false;
        if (Is(name, "style")) {
            // A style sheet in the text: its numbers are clamped too.
            size_t close = text.size();
            for (size_t at = text.find("</", i); at != std::string::npos;
                 at = text.find("</", at + 2))
                if (strncasecmp(text.c_str() + at + 2, "style", 5) == 0) {
                    close = at;
                    break;
                }
            // The walk resumes at the closing tag, which then takes "style" off the open list;
            // without one, the rest of the text is style sheet.
            result += ClampNumbers(text.substr(i, close - i));
            i = close;
        }
        if (selfClosing || IsVoid(name)) continue;
        open.push_back(name);
        if (Is(name, "table") && ++tables > limits.tableDepth) return false;
        // Omitted end tags are not supplied: "<li>a<li>b" counts as two levels until an outer end
        // tag removes both.
        if (static_cast<int>(open.size()) > limits.depth) return false;
    }
    *out = std::move(result);
    return true;
}
