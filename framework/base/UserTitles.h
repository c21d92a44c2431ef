#pragma once
// The users' titles: three tables from the layout document ([RICHTITLE],
// [SCORETITLE], [EXPTITLE]) of grades "threshold,title", thresholds being
// upper bounds met in grade order, and a "+" title above them all.

#include <cstdint>
#include <string>
#include <vector>

class IIniParser;

struct TitleGrade {
    int grade;
    int64_t threshold;
    std::string title;
};

class TitleTable {
public:
    // Reads the section; a missing section or count leaves no grades.
    void Load(IIniParser* ini, const char* section);
    // The title of the first grade whose threshold is at least the value,
    // else the "+" title.
    const char* Lookup(int64_t value) const;
    const std::vector<TitleGrade>& Grades() const { return m_grades; }

private:
    std::vector<TitleGrade> m_grades;
    std::string m_plusTitle;
};

// Reads the three tables from the document (null empties them).
void LoadTitleTables(IIniParser* ini);
const char* GetRichTitleFor(uint64_t wealth);
const char* GetScoreTitleFor(uint64_t score);
const char* GetExpTitleFor(int32_t experience);
