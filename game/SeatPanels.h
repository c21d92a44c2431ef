// Small composite widgets placed around the seats: the turn clock, the
// trustee button, the quip bubble, the captured-score counter, the portrait,
// the seat plate, and the digit number the counters draw with.
#pragma once

#include <cstdint>
#include <string>

#include "engine/gui/GUI.h"

class uiButton;
class uiStyleCtrl;
class uiTextCtrl;

enum : int {
    GAMEN_TRUSTEE_CLICK = 1595,  // trustee panel -> owner
};

// A number drawn with the frames of a digit animation: frames 0 to 9 the
// digits, frame 10 the minus sign.
class DigitNumber : public GUI {
public:
    explicit DigitNumber(const char* animation) : m_animation(animation ? animation : "") {}

    int OnCreate(int width, int height) override;
    // Rebuilds the digits; a positive value is padded with leading zeros up
    // to minDigits.
    void SetNumber(const int* value, int minDigits);
    int GetValue() const { return m_value; }

private:
    std::string m_animation;
    int m_value = 0;
    int m_minDigits = 0;
};

class ClockPanel : public GUI {
public:
    int OnCreate(int width, int height) override;
    // Shows seconds mod 100; ticks "sound.snd_clock" in the last five seconds
    // while visible and asked to.
    void SetTime(unsigned seconds, bool sound);
    void SetSeat(int seat) { m_seat = static_cast<uint8_t>(seat); }
    int GetSeat() const { return m_seat; }

private:
    GUI* m_pBack = nullptr;
    GUI* m_pTens = nullptr;
    GUI* m_pOnes = nullptr;
    uint8_t m_seat = 0;
};

class TrusteePanel : public GUI {
public:
    ~TrusteePanel() override;
    int OnCreate(int width, int height) override;
    int OnNotify(GUI* sender, int code, WPARAM wParam, LPARAM lParam) override;
    void SetMultiple(int n);
    uiTextCtrl* GetMultipleText() const { return m_pMultiple; }
    uiButton* GetButton() const { return m_pButton; }

private:
    uint32_t m_font = 0;
    uiButton* m_pButton = nullptr;
    uiTextCtrl* m_pMultiple = nullptr;
};

class QuipBubble : public GUI {
public:
    int OnCreate(int width, int height) override;
    int Update(float dt) override;
    void OnShow(int visible) override;
    void OnMouseLeave() override;
    void SetText(const char* text);
    // An auto-hiding bubble looks for a press on it every frame it shows.
    void SetAutoHide(int on) {
        m_autoHide = on;
        SetFrameUpdates(on == 1 && IsVisible());
    }

private:
    uiStyleCtrl* m_pBack = nullptr;
    uiTextCtrl* m_pText = nullptr;
    int m_autoHide = 0;
};

class CapturedScorePanel : public GUI {
public:
    CapturedScorePanel();
    ~CapturedScorePanel() override;
    int OnCreate(int width, int height) override;
    void SetScore(int n);

private:
    DigitNumber* m_pDigits = nullptr;
    uiTextCtrl* m_pLabel = nullptr;
};

class HeadPortraitPanel : public GUI {
public:
    int OnCreate(int width, int height) override;
    void SetPicture(const char* imageName, bool show);
    void SetGenderFrame(bool flag);
    GUI* GetPicture() const { return m_pPicture; }

private:
    GUI* m_pBack = nullptr;
    GUI* m_pPicture = nullptr;
};

class SeatInfoPanel : public GUI {
public:
    explicit SeatInfoPanel(int seatNumber) : m_seatNumber(seatNumber) {}
    int OnCreate(int width, int height) override;
    void SetName(const char* text);
    void SetCardsLeft(int n);
    int GetSeatNumber() const { return m_seatNumber; }
    int GetCardsLeft() const { return m_cardsLeft; }

private:
    void Arrange();

    int m_seatNumber;
    GUI* m_pBack = nullptr;
    uiTextCtrl* m_pName = nullptr;
    int m_cardsLeft = 0;
    DigitNumber* m_pDigits = nullptr;
};
