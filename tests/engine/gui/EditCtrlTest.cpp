// The edit control through the root's keyboard, IME and mouse routing on the
// headless window: notifications in order, the text, caret and selection,
// scrolling, the clipboard, the composition window and the caret blink under
// an injected clock. The synthetic font makes every letter 6 pixels wide and
// every double-byte character 12; lines are 12 high.
#include <cstring>
#include <string>

#include "WidgetKit.h"
#include "engine/gui/ImeModule.h"
#include "engine/gui/uiEditCtrl.h"
#include "platform/window/Clipboard.h"
#include "platform/window/Clock.h"
#include "platform/window/ImeComposition.h"
#include "platform/window/VirtualKeys.h"

using namespace guitest;

namespace {

const std::vector<std::string> kNotify = {"Notify"};

// The edit lies at (20, 40), 60 wide: ten letters.
class EditCtrlTest : public GroundFixture {
protected:
    void SetUp() override {
        GroundFixture::SetUp();
        form = Add(&root, "form", 0, 0, 400, 300);
        ASSERT_EQ(1, edit->Create("edit", 60, 30, nullptr, 0));
        ASSERT_EQ(1, form->AppendChild(edit, 20, 40));
        log.Take();
    }
    void TearDown() override {
        Key(pw::VK_SHIFT, false);
        Key(pw::VK_CONTROL, false);
        GroundFixture::TearDown();
    }
    void Focus() {
        root.SetFocusWidget(edit);
        log.Take();
    }
    // A modifier as the window system delivers it: the key state follows
    // the messages taken from the queue.
    void Key(int vk, bool down) {
        pw::headless::InjectMessage(hwnd, down ? pw::WM_KEYDOWN : pw::WM_KEYUP,
                                    static_cast<WPARAM>(vk), 0);
        Pump();
    }
    void Press(int vk) { root.WindowProc(pw::WM_KEYDOWN, static_cast<WPARAM>(vk), 1); }
    // The key `times` over with Shift held: the selection grows.
    void ShiftPress(int vk, int times) {
        Key(pw::VK_SHIFT, true);
        for (int i = 0; i < times; ++i) Press(vk);
        Key(pw::VK_SHIFT, false);
    }
    void Type(unsigned c) { root.WindowProc(pw::WM_CHAR, c, 1); }
    void TypeText(const char* text) {
        for (const char* p = text; *p; ++p) Type(static_cast<unsigned char>(*p));
    }
    std::string Text() { return edit->GetText(); }
    std::string Selection() { return Format("%d-%d", edit->GetAnchor(), edit->GetCaret()); }

    RecordingWidget* form = nullptr;
    uiEditCtrl* edit = new uiEditCtrl;
};

TEST_F(EditCtrlTest, TypingOverTheSelectionReplacesIt) {
    Focus();
    EXPECT_EQ(3, edit->SetText("abc", 0, 1));
    EXPECT_EQ("0-3", Selection());
    Type('x');
    EXPECT_EQ("x", Text());
    EXPECT_EQ(1, edit->GetCaret());
    EXPECT_EQ("form.Notify(edit,517,120,0) form.Notify(edit,518,1,0)", log.Take(kNotify));
}

TEST_F(EditCtrlTest, ARejectedCharacterLeavesTheSelection) {
    Focus();
    edit->SetText("abc", 0, 1);
    form->notifyResult = 1;
    Type('x');
    EXPECT_EQ("abc", Text());
    EXPECT_EQ("0-3", Selection());
    EXPECT_EQ("form.Notify(edit,517,120,0)", log.Take(kNotify));
}

TEST_F(EditCtrlTest, TheChangeReportCarriesTheChangedFlag) {
    Focus();
    Type(0xD6);  // a lone byte: nothing inserted, and nothing changed yet
    EXPECT_EQ("", Text());
    EXPECT_EQ("form.Notify(edit,517,214,0) form.Notify(edit,518,0,0)", log.Take(kNotify));
    Type('a');
    EXPECT_EQ("form.Notify(edit,517,97,0) form.Notify(edit,518,1,0)", log.Take(kNotify));
}

TEST_F(EditCtrlTest, BackspaceAtTheViewsLeftEdgeKeepsTwoMoreCharactersInView) {
    Focus();
    edit->SetText("abcdefghijklmnop", 0, 0);
    for (int i = 0; i < 10; ++i) Press(pw::VK_LEFT);
    ASSERT_EQ(6, edit->GetCaret());
    ASSERT_EQ(6, edit->GetFirstVisible());
    Type(8);
    EXPECT_EQ("abcdeghijklmnop", Text());
    EXPECT_EQ("5-5", Selection());
    EXPECT_EQ(3, edit->GetFirstVisible());
}

TEST_F(EditCtrlTest, BackspaceRemovesAWholeDoubleByteCharacter) {
    Focus();
    edit->SetText("a中", 0, 0);
    Type(8);
    EXPECT_EQ("a", Text());
    EXPECT_EQ(1, edit->GetCaret());
    EXPECT_EQ("form.Notify(edit,518,1,0)", log.Take(kNotify));
    Type(8);
    Type(8);  // at the start: nothing
    EXPECT_EQ("", Text());
    EXPECT_EQ("form.Notify(edit,518,1,0)", log.Take(kNotify));
}

TEST_F(EditCtrlTest, ImeCharactersArriveWhole) {
    Focus();
    root.WindowProc(pw::WM_IME_CHAR, 0xD6D0, 1);
    EXPECT_EQ("中", Text());
    EXPECT_EQ(1, edit->GetCharCount());
    EXPECT_EQ("form.Notify(edit,517,54992,0) form.Notify(edit,518,1,0)", log.Take(kNotify));
    Type(0xD6);  // a lone byte inserts nothing, but the change is reported
    EXPECT_EQ("中", Text());
    EXPECT_EQ("form.Notify(edit,517,214,0) form.Notify(edit,518,1,0)", log.Take(kNotify));
}

TEST_F(EditCtrlTest, PastingDropsLineBreaksAndEveryPasteReportsTheChange) {
    Focus();
    ASSERT_TRUE(pw::SetClipboardText("a\r\nb"));
    Type(22);  // Ctrl+V
    EXPECT_EQ("ab", Text());
    EXPECT_EQ("form.Notify(edit,518,1,0)", log.Take(kNotify));
    Key(pw::VK_SHIFT, true);
    Press(pw::VK_INSERT);
    EXPECT_EQ("abab", Text());
    EXPECT_EQ("form.Notify(edit,518,1,0)", log.Take(kNotify));
    Key(pw::VK_SHIFT, false);
    // A paste replaces the selection.
    ASSERT_TRUE(pw::SetClipboardText("中"));
    Press(pw::VK_HOME);
    ShiftPress(pw::VK_RIGHT, 2);
    Type(22);
    EXPECT_EQ("中ab", Text());
    EXPECT_EQ("1-1", Selection());
}

TEST_F(EditCtrlTest, CopyAndCutGoThroughTheClipboard) {
    Focus();
    edit->SetText("a中b", 0, 0);
    Type(1);  // Ctrl+A
    EXPECT_EQ("0-3", Selection());
    EXPECT_EQ(3, edit->Copy(0));  // characters, not bytes
    ASSERT_TRUE(pw::SetClipboardText(""));
    Type(3);  // Ctrl+C
    std::string clip;
    ASSERT_TRUE(pw::GetClipboardText(&clip));
    EXPECT_EQ("a中b", clip);
    Press(pw::VK_HOME);
    ShiftPress(pw::VK_RIGHT, 2);
    EXPECT_EQ("0-2", Selection());
    Key(pw::VK_CONTROL, true);
    Press(pw::VK_INSERT);  // Ctrl+Insert copies
    Key(pw::VK_CONTROL, false);
    ASSERT_TRUE(pw::GetClipboardText(&clip));
    EXPECT_EQ("a中", clip);
    EXPECT_EQ("a中b", Text());
    log.Take();
    Type(24);  // Ctrl+X
    EXPECT_EQ("b", Text());
    EXPECT_EQ("form.Notify(edit,518,1,0)", log.Take(kNotify));
    EXPECT_EQ(0, edit->Copy(0));  // nothing selected
}

TEST_F(EditCtrlTest, SelectedTextIsCutAtACharacterBoundary) {
    edit->SetText("a中b", 0, 1);
    char buffer[8];
    struct Case {
        int size;
        const char* text;
    };
    for (Case c : {Case{1, ""}, Case{2, "a"}, Case{3, "a"}, Case{4, "a中"}, Case{8, "a中b"}}) {
        std::memset(buffer, 'z', sizeof buffer);
        EXPECT_EQ(3, edit->GetSelectedText(buffer, c.size));
        EXPECT_STREQ(c.text, buffer) << "size " << c.size;
    }
    EXPECT_EQ(3, edit->GetSelectedText(nullptr, 0));
}

TEST_F(EditCtrlTest, KeysThatReportAndKeysThatDelete) {
    Focus();
    edit->SetText("abc", 0, 0);
    Type(13);
    Press(pw::VK_TAB);
    Press(pw::VK_ESCAPE);
    Type(9);  // the Tab and Escape characters: their keys have reported
    Type(27);
    EXPECT_EQ("abc", Text());
    EXPECT_EQ("form.Notify(edit,514,0,0) form.Notify(edit,515,0,0) form.Notify(edit,516,0,0)",
              log.Take(kNotify));
    Press(pw::VK_HOME);
    Press(pw::VK_DELETE);
    EXPECT_EQ("bc", Text());
    Press(pw::VK_END);
    Press(pw::VK_DELETE);  // nothing at the end: no report
    EXPECT_EQ("form.Notify(edit,518,1,0)", log.Take(kNotify));
    Type(1);
    Press(pw::VK_DELETE);
    EXPECT_EQ("", Text());
    EXPECT_EQ("form.Notify(edit,518,1,0)", log.Take(kNotify));
    root.WindowProc(pw::WM_KEYUP, pw::VK_TAB, 1);  // releases do nothing
    EXPECT_EQ("", log.Take(kNotify));
}

TEST_F(EditCtrlTest, TheViewScrollsToKeepTheCaretInside) {
    Focus();
    edit->SetText("abcdefghijklmnop", 0, 0);  // 96 pixels in 60
    EXPECT_EQ(6, edit->GetFirstVisible());    // the caret after the last letter
    Press(pw::VK_HOME);
    EXPECT_EQ(0, edit->GetFirstVisible());
    Press(pw::VK_END);
    EXPECT_EQ(6, edit->GetFirstVisible());
    for (int i = 0; i < 10; ++i) Press(pw::VK_LEFT);
    EXPECT_EQ(6, edit->GetCaret());
    EXPECT_EQ(6, edit->GetFirstVisible());
    Press(pw::VK_LEFT);  // past the left edge: back by one and two more
    EXPECT_EQ(3, edit->GetFirstVisible());
    EXPECT_EQ(0, edit->SetCaret(17, 0));
    EXPECT_EQ(0, edit->SetCaret(-1, 0));
}

TEST_F(EditCtrlTest, PressesPlaceTheCaretAndDragsSelect) {
    edit->SetText("abcdef", 0, 0);
    Mouse(pw::WM_MOUSEMOVE, 24, 45);
    Mouse(pw::WM_LBUTTONDOWN, 24, 45);  // right half of "a"
    EXPECT_EQ("1-1", Selection());
    Mouse(pw::WM_MOUSEMOVE, 39, 45);  // right half of "c"
    EXPECT_EQ("1-3", Selection());
    Mouse(pw::WM_LBUTTONUP, 39, 45);
    Mouse(pw::WM_LBUTTONDOWN, 21, 45);  // left half of "a"
    Mouse(pw::WM_LBUTTONUP, 21, 45);
    EXPECT_EQ("0-0", Selection());
    Key(pw::VK_SHIFT, true);
    Mouse(pw::WM_LBUTTONDOWN, 52, 45);  // Shift extends
    EXPECT_EQ("0-5", Selection());
    EXPECT_EQ("", log.Take({"LButton"}));  // the control reports no button
    Key(pw::VK_SHIFT, false);
    // Held, the drag follows the cursor outside the control (from the move
    // after the one that made another widget the hover widget).
    Mouse(pw::WM_MOUSEMOVE, 290, 100);
    Mouse(pw::WM_MOUSEMOVE, 300, 100);
    EXPECT_EQ("0-6", Selection());
    Mouse(pw::WM_MOUSEMOVE, 5, 45);
    EXPECT_EQ("0-0", Selection());
    Mouse(pw::WM_LBUTTONUP, 5, 45);
    Mouse(pw::WM_MOUSEMOVE, 30, 45);  // released: moves select nothing
    EXPECT_EQ("0-0", Selection());
}

TEST_F(EditCtrlTest, TheScrolledViewDrawsFromItsFirstVisibleCharacter) {
    pw::ManualClock clock(1000);
    pw::ScopedClock scoped(clock);
    edit->SetCaretColor(0xFFFF0000);
    EXPECT_EQ(0xFF000000u, edit->SetTextColor(0xFF00FF00));
    Focus();
    edit->SetText("abcdefgh中中中中", 0, 0);  // 48 + 48 pixels in 60
    ASSERT_EQ(6, edit->GetFirstVisible());    // "gh中中中中" fills the view
    Press(pw::VK_LEFT);                       // inside the view: no scrolling
    ASSERT_EQ(6, edit->GetFirstVisible());
    Frame();
    Frame();
    // The third shown character is double-byte: its box covers x 13 to 22,
    // where "cd" from the text's start would leave a gap at 17.
    EXPECT_EQ(0x00FF00u, PixelAt(20 + 17, 41));
    EXPECT_EQ(kGround, PixelAt(20 + 5, 41));  // between "g" and "h"
    // The caret before the last character: 84 into the text, 36 scrolled off.
    EXPECT_EQ(0xFF0000u, PixelAt(20 + 84 - 36, 41));
    EXPECT_EQ(0xFF0000u, PixelAt(20 + 84 - 36, 40 + 11));
}

TEST_F(EditCtrlTest, PressesMoveTheFocusAndReportIt) {
    Add(form, "other", 200, 200, 20, 20);
    log.Take();
    Click(25, 45);
    EXPECT_EQ("form.Notify(edit,513,1,0)", Reports({UIN_EDIT_FOCUS}));
    Click(25, 45);  // again: the root takes the role back first
    EXPECT_EQ("form.Notify(edit,513,0,0) form.Notify(edit,513,1,0)", Reports({UIN_EDIT_FOCUS}));
    Click(205, 205);
    EXPECT_EQ("form.Notify(edit,513,0,0)", Reports({UIN_EDIT_FOCUS}));
    EXPECT_EQ(nullptr, root.GetRoleHolder(UI_ROLE_FOCUS));
}

TEST_F(EditCtrlTest, TheFirstDrawTakesTheFontsHeight) {
    auto* fresh = new uiEditCtrl;
    ASSERT_EQ(1, fresh->Create("fresh", 80, 30, nullptr, 0));
    ASSERT_EQ(1, form->AppendChild(fresh, 200, 40));
    Frame();
    EXPECT_EQ(12, fresh->GetHeight());
    EXPECT_EQ(80, fresh->GetWidth());
}

TEST_F(EditCtrlTest, TheCompositionWindowFollowsTheCaret) {
    ASSERT_EQ(1, LoadImeModule());
    Focus();
    TypeText("ab");
    Frame();  // the caret is shown: its place is known
    root.WindowProc(pw::WM_IME_COMPOSITION, 0, 0);
    const pw::RECT area = pw::headless::GetNativeState(hwnd).imeArea;
    EXPECT_EQ(100 + 20 + 12, area.left);  // the window's client area is at (100, 50)
    EXPECT_EQ(50 + 40, area.top);
    EXPECT_EQ(50 + 40 + 12, area.bottom);
    FreeImeModule();
    EXPECT_EQ(0, SetImeCompositionWindow(hwnd, 0, 0, nullptr));
}

TEST_F(EditCtrlTest, TakingTheFocusPlacesTheCandidatesAtTheCaret) {
    // Before any keystroke and before any draw: the input method shows its
    // first candidates next to the caret, not where the system puts them.
    ASSERT_EQ(1, LoadImeModule());
    edit->SetText("ab", 0, 0);
    root.SetFocusWidget(edit);
    const pw::RECT area = pw::headless::GetNativeState(hwnd).imeArea;
    EXPECT_EQ(100 + 20 + 12, area.left);
    EXPECT_EQ(50 + 40, area.top);
    EXPECT_EQ(50 + 40 + 12, area.bottom);
    FreeImeModule();
}

TEST_F(EditCtrlTest, TheCompositionIsDrawnUnderlinedAtTheCaret) {
    ASSERT_EQ(1, LoadImeModule());
    pw::ManualClock clock(1000);
    pw::ScopedClock scoped(clock);
    edit->SetCaretColor(0xFFFF0000);
    Focus();
    TypeText("abd");
    Press(pw::VK_LEFT);  // between "b" and "d", at x 32
    pw::SetImeComposition(hwnd, "xy", 1);
    root.WindowProc(pw::WM_IME_STARTCOMPOSITION, 0, 0);
    root.WindowProc(pw::WM_IME_COMPOSITION, 0, pw::GCS_COMPSTR);
    EXPECT_EQ("abd", Text());  // nothing is typed until the input method commits
    Frame();
    Frame();
    EXPECT_EQ(0x000000u, PixelAt(27, 41));  // "b" stays
    EXPECT_EQ(0x000000u, PixelAt(33, 41));  // "x" at the caret
    EXPECT_EQ(0x000000u, PixelAt(39, 41));  // "y"
    EXPECT_EQ(0x000000u, PixelAt(32, 51));  // the underline under "xy"
    EXPECT_EQ(0x000000u, PixelAt(43, 51));
    EXPECT_EQ(kGround, PixelAt(44, 51));
    EXPECT_EQ(0x000000u, PixelAt(45, 41));  // "d" moved behind the composition
    EXPECT_EQ(0xFF0000u, PixelAt(38, 45));  // the caret where the input method has it
    const pw::RECT area = pw::headless::GetNativeState(hwnd).imeArea;
    EXPECT_EQ(100 + 32, area.left);  // the candidates stay at the composition's start

    root.WindowProc(pw::WM_IME_ENDCOMPOSITION, 0, 0);
    Frame();
    Frame();
    EXPECT_EQ(kGround, PixelAt(45, 41));
    EXPECT_EQ(kGround, PixelAt(40, 51));
    EXPECT_EQ(0x000000u, PixelAt(33, 41));  // "d" back at the caret

    // Losing the focus drops a composition the input method has not ended.
    root.WindowProc(pw::WM_IME_COMPOSITION, 0, pw::GCS_COMPSTR);
    Frame();
    ASSERT_EQ(0x000000u, PixelAt(45, 41));
    root.SetFocusWidget(nullptr);
    Frame();
    Frame();
    EXPECT_EQ(kGround, PixelAt(45, 41));
    pw::SetImeComposition(hwnd, "", 0);
    FreeImeModule();
}

TEST_F(EditCtrlTest, TheCaretBlinksEveryHalfSecondWhileFocused) {
    // Started 300 ms before the 32-bit tick count wraps.
    pw::ManualClock clock(0xFFFFFFFFull - 300);
    pw::ScopedClock scoped(clock);
    edit->SetCaretColor(0xFFFF0000);
    Frame();
    EXPECT_EQ(kGround, PixelAt(20, 41));  // not focused: no caret
    Focus();
    // A phase turns in an update and shows in that frame's repaint.
    std::string phases;
    for (int step : {0, 499, 1, 250, 250, 500}) {
        clock.Advance(static_cast<uint64_t>(step));
        Frame();
        Frame();
        phases += PixelAt(20, 41) == 0xFF0000 ? '|' : '.';
    }
    EXPECT_EQ("||..|.", phases);
    // Moving the caret shows it at once, in the middle of a hidden phase.
    edit->SetText("abc", 0, 0);
    clock.Advance(250);
    Frame();
    Frame();
    ASSERT_EQ(kGround, PixelAt(38, 41));
    Press(pw::VK_HOME);
    Frame();
    Frame();
    EXPECT_EQ(0xFF0000u, PixelAt(20, 41));
    root.SetFocusWidget(nullptr);
    Frame();
    Frame();
    EXPECT_EQ(kGround, PixelAt(20, 41));
}

// A focused edit that nobody types into costs a drawn frame only when its
// caret turns; unfocused, it costs none.
TEST_F(EditCtrlTest, AnIdleEditDrawsOnlyWhenItsCaretTurns) {
    pw::ManualClock clock(1000);
    pw::ScopedClock scoped(clock);
    edit->SetCaretColor(0xFFFF0000);
    Focus();
    Frame();
    ASSERT_EQ(0xFF0000u, PixelAt(20, 41));
    // 60 frames of 33 ms: the phase turns at 528, 1056 and 1584 ms.
    std::string drawn;
    std::string caret;
    for (int i = 1; i <= 60; ++i) {
        clock.Advance(33);
        root.UpdateFrame(1.0f / 30);
        if (root.DrawFrame()) {
            drawn += std::to_string(i) + " ";
            caret += PixelAt(20, 41) == 0xFF0000 ? '|' : '.';
        }
    }
    EXPECT_EQ("16 32 48 ", drawn);
    EXPECT_EQ(".|.", caret);
    root.SetFocusWidget(nullptr);
    root.UpdateFrame(1.0f / 30);
    EXPECT_TRUE(root.DrawFrame());
    EXPECT_EQ(kGround, PixelAt(20, 41));
    drawn.clear();
    for (int i = 1; i <= 60; ++i) {
        clock.Advance(33);
        root.UpdateFrame(1.0f / 30);
        if (root.DrawFrame()) drawn += std::to_string(i) + " ";
    }
    EXPECT_EQ("", drawn);
}

TEST_F(EditCtrlTest, SelectionIsDrawnInItsColours) {
    edit->SetText("abcd", 0, 0);
    Focus();
    Press(pw::VK_HOME);
    Press(pw::VK_RIGHT);
    ShiftPress(pw::VK_RIGHT, 2);
    EXPECT_EQ("1-3", Selection());
    Frame();
    Frame();
    EXPECT_EQ(0x0A246Au, PixelAt(26, 40));  // the selection's top-left corner
    EXPECT_EQ(0xFFFFFFu, PixelAt(27, 41));  // "b" in the selected-text colour
    EXPECT_EQ(0x000000u, PixelAt(21, 41));  // "a" in the text colour
    EXPECT_EQ(kGround, PixelAt(20, 40));
    EXPECT_EQ(0x000000u, PixelAt(39, 41));  // "d" after the selection
    // The same selection made leftwards draws the same.
    Press(pw::VK_END);
    Press(pw::VK_LEFT);
    ASSERT_EQ("3-3", Selection());
    ShiftPress(pw::VK_LEFT, 2);
    ASSERT_EQ("3-1", Selection());
    Frame();
    Frame();
    EXPECT_EQ(0x000000u, PixelAt(26, 40));  // the caret, now at the left end
    EXPECT_EQ(0x0A246Au, PixelAt(28, 40));
    EXPECT_EQ(0xFFFFFFu, PixelAt(27, 41));
    EXPECT_EQ(0x0A246Au, PixelAt(37, 51));
    EXPECT_EQ(0x000000u, PixelAt(21, 41));
    EXPECT_EQ(0x000000u, PixelAt(39, 41));
}

}  // namespace
