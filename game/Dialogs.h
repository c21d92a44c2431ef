// The table's in-window dialogs: the message box, the set-up panel, the
// reward box, the quick-talk menu and the request dialogs (one per
// requester, kept in an open and a free list). Each reports the user's choice
// to its owner with one of the codes below.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/gui/GUI.h"

class uiButton;
class uiPushButton;
class uiStyleCtrl;
class uiTextCtrl;

enum : int {
    GAMEN_SETUP_OK = 1574,
    GAMEN_BOX_OK = 1575,
    GAMEN_BOX_CANCEL = 1576,
    GAMEN_TOOLMENU_ITEM = 1579,   // wParam 3 the pointer entered, 2 pressed; lParam the value
    GAMEN_REQUEST_ANSWER = 1594,  // wParam 1 accepted, 0 refused
};

// Back, text and the three buttons the boxes share; cancel stays null where
// a box has none.
struct BoxParts {
    GUI* back = nullptr;
    uiTextCtrl* text = nullptr;
    uiButton* ok = nullptr;
    uiButton* cancel = nullptr;
    uiButton* close = nullptr;
};

class MessageBoxPanel : public GUI {
public:
    int OnCreate(int width, int height) override;
    int OnNotify(GUI* sender, int code, WPARAM wParam, LPARAM lParam) override;
    // Bit 0 of buttons shows OK, bit 1 Cancel.
    void ShowMessage(const char* text, int buttons);
    void Cancel();
    const BoxParts& Parts() const { return m_parts; }

private:
    BoxParts m_parts;
};

class SetUpPanel : public GUI {
public:
    enum { kSound, kAnimation, kTopmost, kFlash, kValueCount };

    int OnCreate(int width, int height) override;
    int OnNotify(GUI* sender, int code, WPARAM wParam, LPARAM lParam) override;
    void Open(const int values[kValueCount]);
    const int* GetValues() const { return m_values; }
    uiPushButton* GetToggle(int i) const { return m_toggles[i]; }
    uiButton* GetOkButton() const { return m_pOk; }
    uiButton* GetCancelButton() const { return m_pCancel; }

private:
    GUI* m_pBack = nullptr;
    uiPushButton* m_toggles[kValueCount] = {};
    uiButton* m_pOk = nullptr;
    uiButton* m_pCancel = nullptr;
    uiButton* m_pClose = nullptr;
    int m_values[kValueCount] = {1, 0, 0, 1};
};

class RewardBox : public GUI {
public:
    int OnCreate(int width, int height) override;
    int OnNotify(GUI* sender, int code, WPARAM wParam, LPARAM lParam) override;
    void ShowReward(const std::string& text, const std::string& address);
    const BoxParts& Parts() const { return m_parts; }
    const std::string& GetAddress() const { return m_address; }

private:
    BoxParts m_parts;
    std::string m_address;
};

class ToolMenu : public GUI {
public:
    int OnCreate(int width, int height) override;
    int OnNotify(GUI* sender, int code, WPARAM wParam, LPARAM lParam) override;
    void AddItem(const std::string& text, int value, uint32_t colour);
    // Forgets the items and destroys their widgets.
    void Clear();
    void Layout();
    // Null reference: the menu's parent.
    void PopupAt(int x, int y, GUI* reference);
    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    uiTextCtrl* GetItem(int i) const { return m_items[static_cast<size_t>(i)]; }
    uiStyleCtrl* GetHighlight() const { return m_pHighlight; }

private:
    void GlideTo(int index);

    uiStyleCtrl* m_pBack = nullptr;
    uiStyleCtrl* m_pHighlight = nullptr;
    std::vector<uiTextCtrl*> m_items;
    std::vector<int32_t> m_values;
};

class RequestDialog : public GUI {
public:
    int OnCreate(int width, int height) override;
    int OnNotify(GUI* sender, int code, WPARAM wParam, LPARAM lParam) override;
    void ShowRequest(const char* text);
    void Refuse();
    const BoxParts& Parts() const { return m_parts; }

    char m_szRequester[32] = {};
    uintptr_t m_keyA = 0;
    int m_keyB = 0;

private:
    BoxParts m_parts;
};

// A dialog from the free list, or a new one; null when none can be made. The
// caller attaches it to its parent and calls ShowRequest.
RequestDialog* OpenRequestDialog(GUI* owner, const char* requesterName, uintptr_t keyA, int keyB);
// Hides and detaches the first open dialog with both keys and keeps it for
// reuse; the name is not consulted.
void CloseRequestDialog(const char* requesterName, uintptr_t keyA, int keyB);
// The open dialog with both keys, or null.
RequestDialog* FindRequestDialog(uintptr_t keyA, int keyB);
int GetOpenRequestCount();
int GetFreeRequestCount();
// Destroys every dialog of both lists; the table calls it when it goes,
// before the engine is released.
void DestroyRequestDialogs();
