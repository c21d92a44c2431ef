// A Perl-compatible pattern that a whole text must match (PCRE2, 8-bit).
#pragma once

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <memory>

class NamePattern {
public:
    // An invalid pattern gives an object that matches nothing (IsValid false).
    explicit NamePattern(const char* pattern);
    bool IsValid() const { return m_code != nullptr; }
    // Null text never matches.
    bool Matches(const char* text) const;

private:
    struct CodeDeleter {
        void operator()(pcre2_code* code) const { pcre2_code_free(code); }
    };
    struct MatchDeleter {
        void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
    };
    std::unique_ptr<pcre2_code, CodeDeleter> m_code;
    std::unique_ptr<pcre2_match_data, MatchDeleter> m_match;
};
