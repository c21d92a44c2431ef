/*
 * Builds the end-of-game score table and the match hint panel with its diploma and elimination
 * panels. Each OnCreate adds its children in a fixed order and returns 0 at the first failure, so
 * a non-null last child proves that the earlier ones exist; SetResults and ShowNormalHint rely on
 * this. Fonts are made in the constructors, before OnCreate hands them to the labels, and released
 * in the destructors. MatchHintContainer creates its two inner panels hidden, and ShowNormalHint
 * keeps them so.
 */
#include "game/ResultPanels.h"

#include <cinttypes>
#include <cstring>
#include <new>

#include "engine/gfx/FontHandles.h"
#include "engine/gfx/XFont.h"
#include "engine/gui/uiStyleCtrl.h"
#include "engine/gui/uiTextCtrl.h"
#include "game/GameWidgets.h"
#include "game/SeatPanels.h"
#include "game/TextWidgets.h"

using gamewidgets::AddAnimated;
using gamewidgets::AddSized;
using gamewidgets::AddText;

namespace {

// A text that is not hit-testable, in the colour and font.
uiTextCtrl* AddLabel(GUI* parent, const char* name, int w, int h, int x, int y, uint32_t colour,
                     uint32_t font) {
    // Callers mostly pass 1 x 1 as the size and give only the position that matters.
    uiTextCtrl* text = AddText(parent, name, w, h, x, y, colour);
    if (!text) return nullptr;
    text->EnableMouse(0);
    // Font 0 means creation failed; the label then keeps the font it was created with.
    if (font) text->SetFont(font);
    return text;
}

// A back on the animation, not hit-testable; the panel takes its size.
GUI* AddBack(GUI* panel, const char* animation) {
    GUI* back = AddAnimated(panel, new (std::nothrow) GUI, "背景", animation, 0, 0);
    if (!back) return nullptr;
    back->EnableMouse(0);
    // This is why panels can be created 1 x 1: their real size comes from the back's animation.
    panel->SetSize(back->GetWidth(), back->GetHeight());
    return back;
}

}  // namespace

// ---- EndPanel ----

namespace {

constexpr int kScoreX = 315;
constexpr int kScoreW = 64;
constexpr int kScoreH = 16;

// The score centred in its 64-pixel box; a number too wide for the box
// (scores are 64-bit) widens it to the left, so it is shown whole.
void FitScore(uiTextCtrl* cell, int64_t score) {
    // Auto-size has to be on before the text is set, so that the width read next is that of the
    // text. It goes off again before the cell gets its size by hand.
    cell->SetAutoSize(1);
    cell->SetTextF("%" PRId64, score);
    const int width = cell->GetWidth();
    cell->SetAutoSize(0);
    if (width <= kScoreW) {
        cell->SetSize(kScoreW, kScoreH);
        cell->SetPos(kScoreX, cell->GetY());
    } else {
        cell->SetSize(width, kScoreH);
        // The right edge stays at 315 + 64 = 379: a score 90 pixels wide starts at 289.
        cell->SetPos(kScoreX + kScoreW - width, cell->GetY());
    }
}

}  // namespace

EndPanel::EndPanel() {
    m_font = CreateXFontByName("宋体", 16, XFONT_BOLD, 0);
}

EndPanel::~EndPanel() {
    if (m_font) DestroyXFont(m_font);
}

int EndPanel::OnCreate(int width, int height) {
    struct Column {
        const char* name;
        int x, w, h;
    };
    // The order must match the kName to kScore enum, because the column index is also the index
    // into m_cells.
    static const Column columns[kColumns] = {{"名字", 38, 1, 1},
                                             {"名次", 132, 1, 1},
                                             {"抓分", 195, 1, 1},
                                             {"报喜分", 267, 1, 1},
                                             {"得分", kScoreX, kScoreW, kScoreH}};
    for (int row = 0; row < kRows; ++row) {
        // Rows lie 33 pixels apart, at y = 64, 97, 130 and 163.
        const int y = 64 + 33 * row;
        for (int c = 0; c < kColumns; ++c) {
            const Column& col = columns[c];
            uiTextCtrl* cell = AddLabel(this, col.name, col.w, col.h, col.x, y, 0xFFFFFFFF, m_font);
            if (!cell) return 0;
            m_cells[row][c] = cell;
        }
        // Only the score column has a fixed box; FitScore later switches between that box and a
        // wider one.
        m_cells[row][kScore]->SetAutoSize(0);
        m_cells[row][kScore]->SetSize(kScoreW, kScoreH);
        m_cells[row][kScore]->SetAlign(0, 0);
    }
    SetDraggable(1);
    return 1;
}

void EndPanel::SetResults(const char* const names[kRows], const EndResultRow rows[kRows]) {
    // The last cell OnCreate makes; if it exists, so do all the others.
    if (!m_cells[kRows - 1][kScore]) return;
    for (int i = 0; i < kRows; ++i) {
        m_cells[i][kName]->SetText(names[i], 0);
        m_cells[i][kPlace]->SetTextF("%d", rows[i].place);
        m_cells[i][kCaptured]->SetTextF("%d", rows[i].captured);
        m_cells[i][kBonus]->SetTextF("%d", rows[i].bonus);
        FitScore(m_cells[i][kScore], rows[i].score);
    }
}

void EndPanel::ShowPanel() {
    Show(1);
    BringToFront();
}

void EndPanel::HidePanel() {
    Show(0);
}

// ---- MatchDiplomaPanel ----

MatchDiplomaPanel::MatchDiplomaPanel() {
    m_fontName = CreateXFontByName("宋体", 14, XFONT_BOLD, 0);
    m_fontMatch = CreateXFontByName("宋体", 16, XFONT_BOLD, 0);
    m_fontDate = CreateXFontByName("幼圆", 14, XFONT_BOLD, 0);
}

MatchDiplomaPanel::~MatchDiplomaPanel() {
    // A font that could not be created is 0 and is skipped.
    for (uint32_t font : {m_fontName, m_fontMatch, m_fontDate})
        if (font) DestroyXFont(font);
}

int MatchDiplomaPanel::OnCreate(int width, int height) {
    constexpr uint32_t kRed = 0xFFE20000;
    // Also sets the panel's size, so the positions below are relative to the diploma picture.
    m_pBack = AddBack(this, "game.matchhintdiploma");
    if (!m_pBack) return 0;
    m_pWinner = AddLabel(this, "获奖名字", 1, 1, 38, 85, kRed, m_fontName);
    if (!m_pWinner) return 0;
    m_pMatchName = AddLabel(this, "比赛名字", 1, 1, 150, 112, kRed, m_fontMatch);
    if (!m_pMatchName) return 0;
    m_pRank = AddLabel(this, "排名", 1, 1, 70, 140, kRed, m_fontMatch);
    if (!m_pRank) return 0;
    for (int i = 0; i < 3; ++i) {
        m_pPrizes[i] = AddLabel(this, "奖品", 1, 1, 142, 165 + 18 * i, kRed, m_fontMatch);
        if (!m_pPrizes[i]) return 0;
    }
    // Three separate labels on one line, at uneven x positions, for the parts of the date.
    static const int dateX[3] = {271, 306, 326};
    for (int i = 0; i < 3; ++i) {
        m_pDates[i] = AddLabel(this, "时间", 1, 1, dateX[i], 224, 0xFF000000, m_fontDate);
        if (!m_pDates[i]) return 0;
    }
    m_pLogo = AddAnimated(this, new (std::nothrow) GUI, "章logo", "game.matchbadgelogo", 275, 165);
    if (!m_pLogo) return 0;
    m_pLogo->EnableMouse(0);
    return 1;
}

// ---- MatchFailurePanel ----

MatchFailurePanel::MatchFailurePanel() {
    m_font = CreateXFontByName("宋体", 16, XFONT_LIGHT, 0);
}

MatchFailurePanel::~MatchFailurePanel() {
    if (m_font) DestroyXFont(m_font);
}

int MatchFailurePanel::OnCreate(int width, int height) {
    m_pBack = AddBack(this, "game.matchhintfailure");
    if (!m_pBack) return 0;
    // The rank is drawn with digit frames of an animation instead of a font; no number is set
    // here.
    m_pRank = AddSized(this, new (std::nothrow) DigitNumber("game.matchranknumber"), "数字", 1, 1,
                       210, 29, this);
    if (!m_pRank) return 0;
    m_pRank->EnableMouse(0);
    for (int i = 0; i < 3; ++i) {
        m_pPrizes[i] = AddLabel(this, "奖品", 1, 1, 162, 120 + 18 * i, 0xFFA4D0AD, m_font);
        if (!m_pPrizes[i]) return 0;
    }
    return 1;
}

// ---- MatchHintContainer ----

int MatchHintContainer::OnCreate(int width, int height) {
    // Unlike the inner panels, the back is created with no owner.
    m_pBack = AddAnimated(this, new (std::nothrow) uiStyleCtrl, "背景", "game.matchhintnormal", 0,
                          0, nullptr);
    if (!m_pBack) return 0;
    m_pBack->EnableMouse(0);
    m_pBack->Show(0);
    // Overrides the animation's own size; ShowNormalHint later gives the container this same size.
    m_pBack->SetSize(414, 114);

    // Created 1 x 1; the panel's own OnCreate resizes it to its back.
    m_pDiploma = AddSized(this, new (std::nothrow) MatchDiplomaPanel, "奖状", 1, 1, 0, 0, this);
    if (!m_pDiploma) return 0;
    m_pDiploma->EnableMouse(0);
    m_pDiploma->Show(0);
    m_pFailure = AddSized(this, new (std::nothrow) MatchFailurePanel, "淘汰", 1, 1, 0, 0, this);
    if (!m_pFailure) return 0;
    m_pFailure->EnableMouse(0);
    m_pFailure->Show(0);

    text::LogFont font;
    font.lfHeight = 18;
    font.lfWeight = 700;
    font.lfCharSet = 1;
    font.lfQuality = 4;
    font.lfPitchAndFamily = 16;
    std::strcpy(font.lfFaceName, "幼圆");
    m_pHint = AddSized(this, new (std::nothrow) OutlinedText(&font), "普通提示", 384, 94, 20, 20,
                       nullptr);
    if (!m_pHint) return 0;
    m_pHint->EnableMouse(0);
    m_pHint->SetColors(0xFFB4D0DD, 0xFF186383, 0xFFF3EB15, 0xFF793902);
    m_pHint->Show(0);
    return 1;
}

void MatchHintContainer::ShowNormalHint(const std::string& text) {
    // The hint is created last, so this one check also covers the back, the diploma and the
    // failure panel used below.
    if (!m_pHint) return;
    SetSize(m_pBack->GetWidth(), m_pBack->GetHeight());
    m_pBack->Show(1);
    m_pDiploma->Show(0);
    m_pFailure->Show(0);
    BringToFront();
    Show(1);
    // The wrapped text is kept in m_text, so the pointer given to SetText stays valid after this
    // call and GetHintText returns the text with its line breaks. The next hint overwrites it.
    WrapText(&m_text, text, kWrapColumns);
    m_pHint->SetText(m_text.c_str(), 0, 0, 0);
    m_pHint->Show(1);
}
