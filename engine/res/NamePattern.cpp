/*
 * Compiles a pattern once and tests whole texts against it, writing to the same match data on each
 * call, so one object must not be used by two threads at once.
 */
#include "engine/res/NamePattern.h"

#include <cstring>

NamePattern::NamePattern(const char* pattern) {
    int error = 0;
    PCRE2_SIZE offset = 0;
    m_code.reset(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern), PCRE2_ZERO_TERMINATED, 0,
                               &error, &offset, nullptr));
    if (m_code) m_match.reset(pcre2_match_data_create_from_pattern(m_code.get(), nullptr));
    // Without match data the code is dropped too, so IsValid covers both.
    if (!m_match) m_code.reset();
}

bool NamePattern::Matches(const char* text) const {
    if (!m_code || !text) return false;
    // Anchored at both ends: "$" alone would also accept a final line feed.
    const int rc = pcre2_match(m_code.get(), reinterpret_cast<PCRE2_SPTR>(text), std::strlen(text),
                               0, PCRE2_ANCHORED | PCRE2_ENDANCHORED, m_match.get(), nullptr);
    return rc >= 0;
}
