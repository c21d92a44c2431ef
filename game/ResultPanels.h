// The result table shown when a game ends, and the match-mode hint panel
// with its (kept hidden) diploma and elimination panels.
#pragma once

#include <cstdint>
#include <string>

#include "engine/gui/GUI.h"

class DigitNumber;
class OutlinedText;
class uiStyleCtrl;
class uiTextCtrl;

// One row of the game-over message: the score is 64-bit and shown whole.
struct EndResultRow {
    int32_t place = 0;
    int32_t captured = 0;
    int32_t bonus = 0;
    int64_t score = 0;
};

class EndPanel : public GUI {
public:
    static constexpr int kRows = 4;

    EndPanel();
    ~EndPanel() override;
    int OnCreate(int width, int height) override;
    void SetResults(const char* const names[kRows], const EndResultRow rows[kRows]);
    void ShowPanel();
    void HidePanel();

    enum { kName, kPlace, kCaptured, kBonus, kScore, kColumns };
    uiTextCtrl* GetCell(int row, int column) const { return m_cells[row][column]; }

private:
    uint32_t m_font = 0;
    uiTextCtrl* m_cells[kRows][kColumns] = {};
};

class MatchDiplomaPanel : public GUI {
public:
    MatchDiplomaPanel();
    ~MatchDiplomaPanel() override;
    int OnCreate(int width, int height) override;

private:
    uint32_t m_fontName = 0;   // 宋体 14 bold
    uint32_t m_fontMatch = 0;  // 宋体 16 bold
    uint32_t m_fontDate = 0;   // 幼圆 14 bold
    GUI* m_pBack = nullptr;
    GUI* m_pLogo = nullptr;
    uiTextCtrl* m_pWinner = nullptr;
    uiTextCtrl* m_pMatchName = nullptr;
    uiTextCtrl* m_pRank = nullptr;
    uiTextCtrl* m_pPrizes[3] = {};
    uiTextCtrl* m_pDates[3] = {};
};

class MatchFailurePanel : public GUI {
public:
    MatchFailurePanel();
    ~MatchFailurePanel() override;
    int OnCreate(int width, int height) override;

private:
    uint32_t m_font = 0;  // 宋体 16 light
    GUI* m_pBack = nullptr;
    DigitNumber* m_pRank = nullptr;
    uiTextCtrl* m_pPrizes[3] = {};
};

class MatchHintContainer : public GUI {
public:
    static constexpr int kWrapColumns = 38;

    int OnCreate(int width, int height) override;
    void ShowNormalHint(const std::string& text);
    OutlinedText* GetHint() const { return m_pHint; }
    const std::string& GetHintText() const { return m_text; }

private:
    uiStyleCtrl* m_pBack = nullptr;
    MatchDiplomaPanel* m_pDiploma = nullptr;
    MatchFailurePanel* m_pFailure = nullptr;
    OutlinedText* m_pHint = nullptr;
    std::string m_text;
};
