#include "framework/base/UserTitles.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "engine/core/GbkText.h"
#include "engine/core/IniParser.h"

namespace {

constexpr size_t kMaxTitle = 127;

TitleTable g_rich, g_score, g_exp;

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

}  // namespace

void TitleTable::Load(IIniParser* ini, const char* section) {
    m_grades.clear();
    m_plusTitle.clear();
    if (!ini) return;
    // No grade lies beyond the keys the section holds: a damaged count
    // (2147483647) would otherwise loop for minutes.
    const long count = std::min(ini->GetLongValue(section, "count", 0),
                                static_cast<long>(ini->GetKeyCount(section)));
    for (long i = 0; i < count; ++i) {
        char key[32];
        std::snprintf(key, sizeof key, "grade%ld", i);
        const std::string value = ini->GetValue(section, key, "");
        // "threshold,title": the threshold is all before the first comma, the
        // title the first word after it.
        size_t comma = value.find(',');
        if (value.empty() || comma == std::string::npos || comma == 0) continue;
        const std::string threshold = value.substr(0, comma);
        size_t start = comma + 1;
        while (start < value.size() && IsBlank(value[start])) ++start;
        size_t end = start;
        while (end < value.size() && !IsBlank(value[end])) ++end;
        if (end == start) continue;
        std::string title = value.substr(start, end - start);
        title.resize(GbkFittingLength(title.c_str(), kMaxTitle));
        if (threshold == "+") {
            m_plusTitle = title;
            continue;
        }
        // A threshold that is not a whole 64-bit number names no grade.
        errno = 0;
        char* rest = nullptr;
        long long bound = std::strtoll(threshold.c_str(), &rest, 10);
        while (rest && IsBlank(*rest)) ++rest;
        if (errno == ERANGE || rest == threshold.c_str() || (rest && *rest)) continue;
        m_grades.push_back({static_cast<int>(i), static_cast<int64_t>(bound), title});
    }
}

const char* TitleTable::Lookup(int64_t value) const {
    for (const TitleGrade& g : m_grades) {
        if (g.threshold >= value) return g.title.c_str();
    }
    return m_plusTitle.c_str();
}

void LoadTitleTables(IIniParser* ini) {
    g_rich.Load(ini, "RICHTITLE");
    g_score.Load(ini, "SCORETITLE");
    g_exp.Load(ini, "EXPTITLE");
}

// Wealth and score are compared as signed 64-bit values, as the bounds are.
const char* GetRichTitleFor(uint64_t wealth) {
    return g_rich.Lookup(static_cast<int64_t>(wealth));
}
const char* GetScoreTitleFor(uint64_t score) {
    return g_score.Lookup(static_cast<int64_t>(score));
}
const char* GetExpTitleFor(int32_t experience) {
    return g_exp.Lookup(experience);
}
