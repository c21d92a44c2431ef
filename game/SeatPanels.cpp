/*
 * Builds the small widgets shown for the seats: digit numbers, a clock, the trustee button, a talk
 * bubble, a captured score, a portrait and a name plate. A panel's OnCreate adds its children and
 * returns 0 when one fails, and the setters test their child pointers, so a missing child is
 * skipped. DigitNumber is the shared piece: CapturedScorePanel and SeatInfoPanel each hold one and
 * place it again in their setters, because its width changes with the number.
 */
#include "game/SeatPanels.h"

#include <new>

#include "engine/gfx/FontHandles.h"
#include "engine/gfx/XFont.h"
#include "engine/gui/GuiServices.h"
#include "engine/gui/uiButton.h"
#include "engine/gui/uiStyleCtrl.h"
#include "engine/gui/uiTextCtrl.h"
#include "game/GameWidgets.h"
#include "platform/window/WindowManager.h"

namespace pw = platform::window;
using gamewidgets::AddAnimated;
using gamewidgets::AddText;

namespace {

// A digit number on the animation, made 1 x 1 and appended at (0, 0).
DigitNumber* AddDigits(GUI* parent, const char* animation) {
    auto* digits = new (std::nothrow) DigitNumber(animation);
    if (!digits) return nullptr;
    if (!digits->Create("数字", 1, 1, parent, 0) || !parent->AppendChild(digits, 0, 0)) {
        delete digits;
        return nullptr;
    }
    return digits;
}

// Measures an animation without making a widget; both sizes are 0 when it cannot be loaded.
bool FrameSize(const char* animation, int* w, int* h) {
    AniPlayer player;
    *w = *h = 0;
    if (!GetGuiContentLibrary()->CreateAnimationPlayer(&player, animation, 0, 0)) return false;
    *w = player.GetWidth();
    *h = player.GetHeight();
    return true;
}

// One font shared by every captured-score panel, released with the last one.
uint32_t g_scoreFont = 0;
// Counts living panels, not created ones: the constructor adds one and the destructor takes one
// away.
int g_scorePanels = 0;

}  // namespace

// ---- DigitNumber ----

int DigitNumber::OnCreate(int width, int height) {
    SetSize(width, height);
    return 1;
}

void DigitNumber::SetNumber(const int* value, int minDigits) {
    // The number is rebuilt from nothing on each call, so pointers to earlier digit children must
    // not be kept.
    RemoveAllChildren(1);
    // A null value shows as 0.
    m_value = value ? *value : 0;
    m_minDigits = minDigits;

    int digits[24];
    int count = 0;
    // 64-bit magnitude: the most negative int has no int negation.
    int64_t magnitude = m_value < 0 ? -static_cast<int64_t>(m_value) : m_value;
    // Digits come out lowest first: 305 gives 5, 0, 3. The loop body runs at least once, so 0
    // still yields one digit.
    do {
        digits[count++] = static_cast<int>(magnitude % 10);
        magnitude /= 10;
    } while (magnitude > 0);
    // Only positive numbers are padded: with minDigits = 2, 7 shows as 07 but 0 stays a single 0.
    // The limit of 24 is the size of the digits array.
    if (m_value > 0 && minDigits > 0) {
        while (count < minDigits && count < 24) digits[count++] = 0;
    }

    int dw = 0, dh = 0;
    FrameSize(m_animation.c_str(), &dw, &dh);
    int x = 0;
    auto addFrame = [&](int frame) {
        auto* digit = new (std::nothrow) GUI;
        if (!digit) return;
        if (!digit->FromAnimation("数字", m_animation.c_str(), 0, 0, this, 0) ||
            !AppendChild(digit, x, 0)) {
            delete digit;
            // A digit that fails leaves no gap, because x moves on only after a successful append.
            return;
        }
        digit->SetContentFrame(frame, 0, 0);
        x += dw;
    };
    // Frames 0 to 9 are the digits and frame 10 goes in front of a negative number, so the
    // animation needs 11 frames to show one.
    if (m_value < 0) addFrame(10);
    // Backwards, to put the highest digit at the left.
    for (int i = count - 1; i >= 0; --i) addFrame(digits[i]);
    // Counts the children really added, so the width fits even when a digit was left out.
    SetSize(GetChildCount() * dw, dh);
}

// ---- ClockPanel ----

int ClockPanel::OnCreate(int width, int height) {
    m_pBack = AddAnimated(this, new (std::nothrow) GUI, "ClockBack", "game.clockback", 0, 0);
    if (!m_pBack) return 0;
    SetSize(m_pBack->GetWidth(), m_pBack->GetHeight());
    int dw = 0, dh = 0;
    if (!FrameSize("game.clocknumber", &dw, &dh)) return 0;
    // Centres two digits side by side: a 60-pixel back with 20-pixel digits puts the tens at 10
    // and the ones at 31, one pixel apart.
    int x = (GetWidth() - 2 * dw) / 2;
    int y = (GetHeight() - dh) / 2;
    m_pTens = AddAnimated(this, new (std::nothrow) GUI, "数字左", "game.clocknumber", x, y);
    if (!m_pTens) return 0;
    m_pOnes =
        AddAnimated(this, new (std::nothrow) GUI, "数字右", "game.clocknumber", x + dw + 1, y);
    return m_pOnes ? 1 : 0;
}

void ClockPanel::SetTime(unsigned seconds, bool sound) {
    // Only two digits fit, so the value wraps: 125 shows as 25.
    unsigned c = seconds % 100;
    if (m_pTens) m_pTens->SetContentFrame(static_cast<int>(c / 10), 0, 0);
    if (m_pOnes) m_pOnes->SetContentFrame(static_cast<int>(c % 10), 0, 0);
    if (c <= 5 && IsVisible() && sound) PlayEffect("sound.snd_clock", 100, 0, 1.0f, 0);
}

// ---- TrusteePanel ----

TrusteePanel::~TrusteePanel() {
    // The font is made in OnCreate, so it is 0 if the panel was never created.
    if (m_font) DestroyXFont(m_font);
}

int TrusteePanel::OnCreate(int width, int height) {
    m_font = CreateXFontByName("宋体", 16, XFONT_GREY | XFONT_BOLD, 0);
    m_pButton = new (std::nothrow) uiButton;
    if (!m_pButton) return 0;
    if (!m_pButton->Create("托管按钮", "game.buttontrust", this) || !AppendChild(m_pButton, 0, 0)) {
        delete m_pButton;
        m_pButton = nullptr;
        return 0;
    }
    m_pMultiple = AddText(this, "倍数", 1, 1, 22, -10, 0xFFFFFFFF);
    if (!m_pMultiple) return 0;
    m_pMultiple->SetFont(m_font);
    // Lies over the button, so it must not take the mouse or it would block clicks there.
    m_pMultiple->EnableMouse(0);
    m_pMultiple->Show(0);
    SetSize(m_pButton->GetWidth(), m_pButton->GetHeight());
    return 1;
}

int TrusteePanel::OnNotify(GUI* sender, int code, WPARAM wParam, LPARAM lParam) {
    // The click is passed on as the panel's own code, so the listener need not know the inner
    // button.
    if (code == UIN_BUTTON_CLICK && sender == m_pButton) Notify(GAMEN_TRUSTEE_CLICK, 0, 0);
    return 0;
}

void TrusteePanel::SetMultiple(int n) {
    if (m_pMultiple) m_pMultiple->SetTextF("%d", n);
}

// ---- QuipBubble ----

int QuipBubble::OnCreate(int width, int height) {
    m_pBack = AddAnimated(this, new (std::nothrow) uiStyleCtrl, "背景", "game.TextHintBack", 0, 0);
    if (!m_pBack) return 0;
    // With back and text both deaf to the mouse, a press goes to the bubble itself, which is what
    // Update compares the capture with.
    m_pBack->EnableMouse(0);
    m_pText = AddText(this, "提示", 1, 1, 4, 6, 0xFF000000);
    if (!m_pText) return 0;
    m_pText->EnableMouse(0);
    m_pText->SetAutoSize(1);
    return 1;
}

void QuipBubble::SetText(const char* text) {
    if (!m_pText || !m_pBack) return;
    m_pText->SetText(text, 0);
    // The text sits at (4, 6), so this leaves 4 pixels at each side, 6 above and 9 below: a 100 x
    // 16 text gives a 108 x 31 back.
    m_pBack->SetSize(m_pText->GetWidth() + 8, m_pText->GetHeight() + 15);
    SetSize(m_pBack->GetWidth(), m_pBack->GetHeight());
}

int QuipBubble::Update(float dt) {
    // A press on the bubble dismisses it.
    if (IsVisible() && m_autoHide == 1 &&
        (GetLButtonCapture() == this || GetRButtonCapture() == this)) {
        Show(0);
    }
    return GUI::Update(dt);
}

void QuipBubble::OnShow(int visible) {
    GUI::OnShow(visible);
    // Update is needed only to notice a press while the bubble shows, so frame updates are off
    // when it is hidden or does not auto-hide.
    SetFrameUpdates(m_autoHide == 1 && visible);
}

void QuipBubble::OnMouseLeave() {
    if (m_autoHide == 1) {
        Show(0);
        // The base handler is skipped once the bubble has hidden itself.
        return;
    }
    GUI::OnMouseLeave();
}

// ---- CapturedScorePanel ----

CapturedScorePanel::CapturedScorePanel() {
    // Created when the count leaves 0, so the font is ready before any panel's OnCreate uses it.
    if (g_scorePanels++ == 0) g_scoreFont = CreateXFontByName("宋体", 14, XFONT_BOLD, 0);
}

CapturedScorePanel::~CapturedScorePanel() {
    if (--g_scorePanels == 0 && g_scoreFont) {
        DestroyXFont(g_scoreFont);
        // Cleared so that the next first panel starts again from a clean state.
        g_scoreFont = 0;
    }
}

int CapturedScorePanel::OnCreate(int width, int height) {
    m_pLabel = AddText(this, "名字", 1, 1, 0, 0, 0xFFFFFFFF);
    if (!m_pLabel) return 0;
    m_pLabel->SetFont(g_scoreFont);
    m_pLabel->SetAutoSize(1);
    m_pDigits = AddDigits(this, "game.playerhentscorenumber");
    return m_pDigits ? 1 : 0;
}

void CapturedScorePanel::SetScore(int n) {
    if (!m_pLabel || !m_pDigits) return;
    // The label auto-sizes, so its text is set first; the digits are then placed at its new right
    // edge and the panel takes both widths.
    m_pLabel->SetText("抓分:", 0);
    m_pDigits->SetNumber(&n, 1);
    m_pDigits->SetPos(m_pLabel->GetX() + m_pLabel->GetWidth(), 0);
    SetSize(m_pLabel->GetWidth() + m_pDigits->GetWidth(), m_pLabel->GetHeight());
}

// ---- HeadPortraitPanel ----

int HeadPortraitPanel::OnCreate(int width, int height) {
    m_pBack = AddAnimated(this, new (std::nothrow) GUI, "默认头像", "game.headportraitback", 0, 0);
    if (!m_pBack) return 0;
    m_pPicture = new (std::nothrow) GUI;
    if (!m_pPicture) return 0;
    // Created without an owner and hidden; SetPicture shows it once there is an image to bind.
    if (!m_pPicture->Create("头像", 1, 1, nullptr, 0) || !AppendChild(m_pPicture, 7, 10)) {
        delete m_pPicture;
        m_pPicture = nullptr;
        return 0;
    }
    m_pPicture->Show(0);
    SetSize(m_pBack->GetWidth(), m_pBack->GetHeight());
    return 1;
}

void HeadPortraitPanel::SetPicture(const char* imageName, bool show) {
    if (!m_pPicture) return;
    if (!show) {
        m_pPicture->Show(0);
        return;
    }
    // The whole image at its natural size; a missing one leaves it empty.
    if (!m_pPicture->BindImage(imageName, 0, 0, 0, 0, 0, 0, 255, 0, 1)) m_pPicture->UnbindContent();
    m_pPicture->Show(1);
}

void HeadPortraitPanel::SetGenderFrame(bool flag) {
    if (m_pBack) m_pBack->SetContentFrame(flag ? 0 : 1, 0, 0);
}

// ---- SeatInfoPanel ----

int SeatInfoPanel::OnCreate(int width, int height) {
    m_pBack = AddAnimated(this, new (std::nothrow) GUI, "名字", "game.localinforback", 0, 0);
    if (!m_pBack) return 0;
    m_pBack->EnableMouse(0);
    SetSize(m_pBack->GetWidth(), m_pBack->GetHeight());
    m_pName = AddText(this, "文本层", 83, 25, 16, 7, 0xFFFFFFFF);
    if (!m_pName) return 0;
    m_pName->EnableMouse(0);
    m_pDigits = AddDigits(this, "game.numbercardleft");
    if (!m_pDigits) return 0;
    m_pDigits->EnableMouse(0);
    int zero = 0;
    // Shows a single 0, as SetNumber pads positive values only. The digits stay at (0, 0) until
    // the first Arrange.
    m_pDigits->SetNumber(&zero, 2);
    return 1;
}

void SeatInfoPanel::SetName(const char* text) {
    if (!m_pName) return;
    m_pName->SetText(text, 0);
    Arrange();
}

void SeatInfoPanel::SetCardsLeft(int n) {
    m_cardsLeft = n;
    if (m_pDigits) m_pDigits->SetNumber(&n, 2);
    // The digit width may have changed, for example from 10 to 9 with its padding gone or at zero,
    // so both parts are placed again.
    Arrange();
}

void SeatInfoPanel::Arrange() {
    if (!m_pName || !m_pDigits) return;
    const int w = GetWidth(), h = GetHeight();
    // Centres the name in the space left of the digits: with a width of 150, 20 pixels of digits
    // and an 83-pixel name, x is 23.
    m_pName->SetPos((w - m_pDigits->GetWidth() - m_pName->GetWidth()) / 2,
                    (h - m_pName->GetHeight()) / 2);
    // Right-aligned with a 4-pixel margin, which gives x = 126 for the same sizes.
    m_pDigits->SetPos(w - m_pDigits->GetWidth() - 4, (h - m_pDigits->GetHeight()) / 2);
}
