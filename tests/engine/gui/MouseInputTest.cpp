// Mouse input through the root: hover, per-button captures, clicks and
// cancels, dragging, the wheel, popups and the exclusive widget, roles,
// tooltips and forgetting removed widgets. Every message is scripted as the
// window would deliver it (cursor placed first, Win32 numbers, client points).
#include <functional>
#include <string>
#include <vector>

#include "GuiTestKit.h"

using namespace guitest;

namespace {

// bg covers the window; btn sits on it at (10, 10), 50 x 20.
class MouseInput : public GuiFixture {
protected:
    // The base SetUp has to run before Add, because it creates the painter and the window and
    // attaches the root to them. Take at the end drops the lines logged while the two widgets were
    // created and shown, so each test starts from an empty log.
    void SetUp() override {
        GuiFixture::SetUp();
        bg = Add(&root, "bg", 0, 0, 400, 300);
        btn = Add(bg, "btn", 10, 10, 50, 20);
        log.Take();
    }
    // Neither pointer owns its widget: the tree does, and the fixture's destructor deletes what is
    // still in it. After a test detaches one with Detach(1) and runs a Frame, the pointer dangles
    // and must not be used.
    RecordingWidget* bg = nullptr;
    RecordingWidget* btn = nullptr;
};

// Filter for EventLog::Take, which compares whole event names, so Notify and MouseEvent lines are
// left out. Take empties the log even of the lines it filters out, so a later Take cannot check
// them.
const std::vector<std::string> kButtons = {"LButton", "RButton", "MButton"};

// The press gives btn the left capture. Releasing elsewhere sends btn a CANCEL, whose point is
// reported as (0,0), and the widget under the cursor then gets the plain UP without a CLICK.
TEST_F(MouseInput, PressMoveOffReleaseCancels) {
    Mouse(pw::WM_MOUSEMOVE, 20, 20);
    // The move that changes the hover widget logs Enter and the parent's notification but no
    // MouseMove. Other expectations in this suite rely on that.
    EXPECT_EQ("btn.Enter() bg.Notify(btn,82,0,0)", log.Take());
    Mouse(pw::WM_LBUTTONDOWN, 20, 20);
    Mouse(pw::WM_MOUSEMOVE, 200, 200);
    Mouse(pw::WM_LBUTTONUP, 200, 200);
    EXPECT_EQ("btn.LButton(10,10,DOWN) btn.LButton(0,0,CANCEL) bg.LButton(200,200,UP)",
              log.Take(kButtons));
    EXPECT_EQ(nullptr, root.GetLCapture());
}

// Leaving the widget with the button held does not spoil the click: what counts is that the
// release happens over the widget that holds the capture.
TEST_F(MouseInput, PressMoveOffAndBackClicks) {
    Mouse(pw::WM_MOUSEMOVE, 20, 20);
    Mouse(pw::WM_LBUTTONDOWN, 20, 20);
    Mouse(pw::WM_MOUSEMOVE, 200, 200);
    Mouse(pw::WM_MOUSEMOVE, 21, 20);
    log.Take();
    Mouse(pw::WM_LBUTTONUP, 21, 20);
    // Each stage runs handler, notification to the parent, then MouseEvent on btn and on bg, first
    // for UP and then for CLICK. The notification carries the state in wParam (0 for UP, 2 for
    // CLICK) and the local point in lParam, y in the high word: 10 * 65536 + 11 = 655371.
    EXPECT_EQ(
        "btn.LButton(11,10,UP) bg.Notify(btn,84,0,655371) btn.MouseEvent(11,10,514) "
        "bg.MouseEvent(21,20,514) btn.LButton(11,10,CLICK) bg.Notify(btn,84,2,655371) "
        "btn.MouseEvent(11,10,515) bg.MouseEvent(21,20,515)",
        log.Take());
}

TEST_F(MouseInput, CaptureFollowsTheCursorOutsideItsArea) {
    Mouse(pw::WM_MOUSEMOVE, 20, 20);
    Mouse(pw::WM_LBUTTONDOWN, 20, 20);
    log.Take();
    Mouse(pw::WM_MOUSEMOVE, 200, 200);  // still the hover widget at this point
    Mouse(pw::WM_MOUSEMOVE, 210, 250);
    // Just one of the two moves appears, since the one to (200,200) changes the hover widget and
    // logs no MouseMove. The next goes to the capture holder first, in its own coordinates:
    // (210,250) less btn's origin (10,10) is (200,240).
    EXPECT_EQ("btn.MouseMove(200,240) bg.MouseMove(210,250)", log.Take({"MouseMove"}));
}

TEST_F(MouseInput, DoubleClickAndTheOtherButtons) {
    Mouse(pw::WM_MOUSEMOVE, 20, 20);
    Mouse(pw::WM_LBUTTONDOWN, 20, 20);
    Mouse(pw::WM_LBUTTONUP, 20, 20);
    // The double-click message stands in for the second press, as Win32 sends it. The release
    // after it gives an UP but no second CLICK.
    Mouse(pw::WM_LBUTTONDBLCLK, 20, 20);
    Mouse(pw::WM_LBUTTONUP, 20, 20);
    EXPECT_EQ(
        "btn.LButton(10,10,DOWN) btn.LButton(10,10,UP) btn.LButton(10,10,CLICK) "
        "btn.LButton(10,10,DBLCLK) btn.LButton(10,10,UP)",
        log.Take(kButtons));

    Mouse(pw::WM_RBUTTONDOWN, 20, 20);
    Mouse(pw::WM_RBUTTONUP, 20, 20);
    Mouse(pw::WM_MBUTTONDOWN, 20, 20);
    // Moving away before the middle button is released turns that press into a CANCEL, while the
    // right button, pressed and released in place just before, has completed its click.
    Mouse(pw::WM_MOUSEMOVE, 200, 200);
    Mouse(pw::WM_MBUTTONUP, 200, 200);
    Mouse(pw::WM_RBUTTONDBLCLK, 200, 200);
    EXPECT_EQ(
        "btn.RButton(10,10,DOWN) btn.RButton(10,10,UP) btn.RButton(10,10,CLICK) "
        "btn.MButton(10,10,DOWN) btn.MButton(0,0,CANCEL) bg.MButton(200,200,UP) "
        "bg.RButton(200,200,DBLCLK)",
        log.Take(kButtons));
    EXPECT_EQ(bg, root.GetHover());
}

// MouseEvent codes are not window message numbers: a left double click arrives as
// WM_LBUTTONDBLCLK, 515 in Win32, and is reported as 516, while 515 stands for a left click.
TEST_F(MouseInput, MouseEventCodes) {
    Mouse(pw::WM_MOUSEMOVE, 20, 20);
    Mouse(pw::WM_MOUSEMOVE, 21, 20);
    for (unsigned m : {pw::WM_RBUTTONDOWN, pw::WM_RBUTTONUP, pw::WM_MBUTTONDOWN, pw::WM_MBUTTONUP,
                       pw::WM_MBUTTONDBLCLK, pw::WM_LBUTTONDBLCLK})
        Mouse(m, 21, 20);
    std::string codes;
    std::string events = log.Take({"MouseEvent"});
    // The search text is 21 characters long, so adding 21 to `at` lands on the three-digit code
    // and also moves the next search past this match. It names btn and the point (11,10), which
    // leaves out the copies that bubble to bg.
    for (size_t at = 0; (at = events.find("btn.MouseEvent(11,10,", at)) != std::string::npos;)
        codes += events.substr(at += 21, 3) + " ";
    // Nine codes come from seven messages at (21,20): the move gives 256, the right button 517 and
    // 518 plus 519 for its click, the middle button 521 and 522 plus 523, and the two double
    // clicks 524 and 516.
    EXPECT_EQ("256 517 518 519 521 522 523 524 516 ", codes);
}

// A drag starts when the position really changes: a move message with no distance leaves an
// ordinary click, while a single pixel starts a drag and suppresses the CLICK at release.
TEST_F(MouseInput, DraggingByZeroAndOnePixel) {
    struct Case {
        int dx;
        const char* events;
        int endX;
    };
    // The widget keeps the point where it was grabbed, (5,5), under the cursor, so its new x is
    // the cursor's x less 5: 106 gives 101 and 75 gives 70. For the same reason the UP is still
    // reported at (5,5).
    const Case cases[] = {
        {0, "d.LButton(5,5,DOWN) d.LButton(5,5,UP) d.LButton(5,5,CLICK)", 100},
        {1,
         "d.LButton(5,5,DOWN) d.Dragging(101,100) bg.ChildDragging(d,101,100) d.Dragged() "
         "bg.ChildDragged(d) d.DragEnd() bg.ChildDragEnd(d) d.LButton(5,5,UP)",
         101},
        {-30,
         "d.LButton(5,5,DOWN) d.Dragging(70,100) bg.ChildDragging(d,70,100) d.Dragged() "
         "bg.ChildDragged(d) d.DragEnd() bg.ChildDragEnd(d) d.LButton(5,5,UP)",
         70},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dx);
        RecordingWidget* d = Add(bg, "d", 100, 100, 20, 20);
        d->SetDraggable(1);
        Mouse(pw::WM_MOUSEMOVE, 105, 105);
        Mouse(pw::WM_LBUTTONDOWN, 105, 105);
        Mouse(pw::WM_MOUSEMOVE, 105 + c.dx, 105);
        EXPECT_EQ(c.dx != 0, d->IsDragging() != 0);
        Mouse(pw::WM_LBUTTONUP, 105 + c.dx, 105);
        EXPECT_EQ(c.events, log.Take({"LButton", "Dragging", "ChildDragging", "Dragged",
                                      "ChildDragged", "DragEnd", "ChildDragEnd"}));
        EXPECT_EQ(c.endX, d->GetX());
        EXPECT_FALSE(d->IsDragging());
        // bg lives through all the cases, so d is removed before the next one adds another widget
        // of the same name at the same place.
        delete d;
        log.Take();
    }
}

// However the left capture goes during a drag, the dragged widget hears the
// end; the drag hooks report to its owner rather than its parent.
TEST_F(MouseInput, EveryWayTheCaptureGoesEndsTheDrag) {
    struct Case {
        const char* name;
        std::function<void()> end;
        const char* events;
    };
    // Client point (-100,-50) is screen point (0,0), because the client area starts at (100,50).
    // Losing the focus is the case without a CANCEL; the cursor is still over d then, whereas
    // FocusAndNonClientEvents moves off the pressed widget first and does expect one.
    const std::vector<Case> cases = {
        {"another capture", [this] { root.SetLButtonCapture(btn, 1); },
         "d.LButton(0,0,CANCEL) d.DragEnd() owner.ChildDragEnd(d)"},
        {"focus lost", [this] { root.OnFocusLost(); }, "d.DragEnd() owner.ChildDragEnd(d)"},
        {"non-client press", [this] { root.OnNonClientLButtonDown(); },
         "d.LButton(0,0,CANCEL) d.DragEnd() owner.ChildDragEnd(d)"},
        {"release outside the window", [this] { Mouse(pw::WM_LBUTTONUP, -100, -50); },
         "d.LButton(0,0,CANCEL) d.DragEnd() owner.ChildDragEnd(d)"},
    };
    // The owner is a child of the root, not an ancestor of d, so a hook that went to the parent
    // would be logged under bg and fail the comparison. It sits in the corner, away from the
    // points used.
    RecordingWidget* owner = Add(&root, "owner", 390, 290, 5, 5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingWidget* d = Add(bg, "d", 100, 100, 20, 20);
        d->SetDraggable(1);
        d->SetOwner(owner);
        Mouse(pw::WM_MOUSEMOVE, 105, 105);
        Mouse(pw::WM_LBUTTONDOWN, 105, 105);
        Mouse(pw::WM_MOUSEMOVE, 106, 105);
        const std::vector<std::string> drag = {"ChildDragging", "ChildDragged", "ChildDragEnd"};
        EXPECT_EQ("owner.ChildDragging(d,101,100) owner.ChildDragged(d)", log.Take(drag));
        c.end();
        EXPECT_EQ(c.events, log.Take({"LButton", "DragEnd", "ChildDragEnd"}));
        EXPECT_FALSE(d->IsDragging());
        Mouse(pw::WM_MOUSEMOVE, 150, 150);
        EXPECT_EQ(101, d->GetX());  // no longer follows the cursor
        // Lets go of the left button before d is deleted. It matters after the first case, which
        // hands the left capture to btn, so that the next case starts without a capture.
        Mouse(pw::WM_LBUTTONUP, 150, 150);
        delete d;
        log.Take();
    }
}

// A drag hook that removes the dragged widget: the root keeps no pointer to
// it, so once the release list has deleted it, removing another widget (which
// asks the root to forget it) reads nothing freed.
TEST_F(MouseInput, ADragHookThatRemovesTheWidgetLeavesNoDraggedPointer) {
    struct Case {
        const char* hook;
        bool ownHook;  // d's own handler, else its parent's
        const char* events;
    };
    // The recorded chain stops at the hook that detaches d. With d's own Dragging hook, the detach
    // comes before the default handler runs, so bg never gets ChildDragging. None of the cases
    // sends a DragEnd; d hears Leave and CANCEL instead.
    const Case cases[] = {
        {"Dragging", true, "d.Dragging(101,100) d.Detach(1) d.Leave() d.LButton(0,0,CANCEL)"},
        {"ChildDragging", false,
         "d.Dragging(101,100) bg.ChildDragging(d,101,100) d.Detach(1) d.Leave() "
         "d.LButton(0,0,CANCEL)"},
        {"Dragged", true,
         "d.Dragging(101,100) bg.ChildDragging(d,101,100) d.Dragged() d.Detach(1) d.Leave() "
         "d.LButton(0,0,CANCEL)"},
        {"ChildDragged", false,
         "d.Dragging(101,100) bg.ChildDragging(d,101,100) d.Dragged() bg.ChildDragged(d) "
         "d.Detach(1) d.Leave() d.LButton(0,0,CANCEL)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hook);
        RecordingWidget* d = Add(bg, "d", 100, 100, 20, 20);
        RecordingWidget* other = Add(bg, "other", 300, 200, 5, 5);
        d->SetDraggable(1);
        // The flag lives for one pass of the loop and d's destructor writes to it, so d must be
        // deleted before the pass ends. The Frame below sees to that.
        bool deleted = false;
        d->deleted = &deleted;
        (c.ownHook ? d : bg)->on[c.hook] = [d] {
            // Without a parent d has already been taken out, so a repeated call of the hook must
            // not detach it again.
            if (d->GetParent()) d->Detach(1);
        };
        Mouse(pw::WM_MOUSEMOVE, 105, 105);
        Mouse(pw::WM_LBUTTONDOWN, 105, 105);
        log.Take();
        Mouse(pw::WM_MOUSEMOVE, 106, 105);
        EXPECT_EQ(c.events, log.Take({"Dragging", "ChildDragging", "Dragged", "ChildDragged",
                                      "Detach", "Leave", "LButton", "DragEnd", "MouseMove"}));
        EXPECT_EQ(nullptr, root.GetDragged());
        EXPECT_EQ(nullptr, root.GetLCapture());
        // The hook captured d and bg is used again in the next case, so it must be gone before d
        // is deleted. When the hook was set on d itself, there is nothing to erase here.
        bg->on.erase(c.hook);
        Frame();
        // Stops the test if d is still alive, since the steps after it prove something about a
        // stale pointer only once d has been freed.
        ASSERT_TRUE(deleted);
        other->Detach(1);
        Mouse(pw::WM_LBUTTONUP, 106, 105);
        EXPECT_EQ(nullptr, root.GetDragged());
        // Deletes `other`, which was put on the release list above, before the next case adds its
        // own.
        Frame();
        log.Take();
    }
}

TEST_F(MouseInput, DragHooksMayConstrainAndNotDraggableDoesNotMove) {
    RecordingWidget* d = Add(bg, "d", 100, 100, 20, 20);
    d->SetDraggable(1);
    // bg's ChildDragging handler sets the proposed x to 0 through the pointer it is given, and the
    // root moves the widget to the changed position. The y is left alone: 130 less the grab offset
    // 5 gives 125.
    bg->clampDragX = true;
    Mouse(pw::WM_MOUSEMOVE, 105, 105);
    Mouse(pw::WM_LBUTTONDOWN, 105, 105);
    Mouse(pw::WM_MOUSEMOVE, 120, 130);
    EXPECT_EQ(0, d->GetAbsX());
    EXPECT_EQ(125, d->GetAbsY());
    Mouse(pw::WM_LBUTTONUP, 120, 130);

    d->EnableMouse(0);                  // dragging needs the mouse flag too
    Mouse(pw::WM_LBUTTONDOWN, 3, 130);  // d is not hit-tested any more: bg takes it
    // The hit test no longer reaches d, so the press cannot give it the capture; it is set by hand
    // to show that holding the capture is not enough for a drag.
    root.SetLButtonCapture(d, 1);
    Mouse(pw::WM_MOUSEMOVE, 50, 150);
    EXPECT_EQ(0, d->GetAbsX());
}

TEST_F(MouseInput, WheelDirectionComesFromTheSign) {
    struct Case {
        int delta;
        int up;
    };
    // The size of the delta is dropped: 360 still makes one Wheel event per widget, with up = 1,
    // and a negative delta gives 0. The event goes to btn and bubbles to bg, each with its own
    // local point.
    const Case cases[] = {{120, 1}, {240, 1}, {360, 1}, {-120, 0}, {-240, 0}};
    for (const Case& c : cases) {
        Wheel(25, 22, c.delta);
        // No mouse event follows a wheel message.
        EXPECT_EQ(Format("btn.Wheel(15,12,%d) bg.Wheel(25,22,%d)", c.up, c.up),
                  log.Take({"Wheel", "MouseEvent"}))
            << c.delta;
    }
    // The message carried the screen point (125,72); less the client origin (100,50) that is
    // (25,22).
    EXPECT_EQ(25, root.GetMouseX());  // converted from screen coordinates
}

// While the popup is visible, a point outside it hits the root, so nothing beneath can be hovered
// or pressed. The root is not a recording widget, which is why the outside press leaves the log
// empty.
TEST_F(MouseInput, PopupPressOutsideHidesItAndGoesToTheRoot) {
    RecordingWidget* popup = Add(&root, "popup", 200, 200, 50, 50);
    RecordingWidget* item = Add(popup, "item", 0, 0, 10, 10);
    root.SetPopup(popup);
    Mouse(pw::WM_LBUTTONDOWN, 202, 202);
    EXPECT_EQ("item.LButton(2,2,DOWN)", log.Take(kButtons));
    Mouse(pw::WM_LBUTTONUP, 202, 202);
    log.Take();
    Mouse(pw::WM_MOUSEMOVE, 20, 20);  // outside: the root, not btn
    EXPECT_EQ(&root, root.GetHover());
    Mouse(pw::WM_LBUTTONDOWN, 20, 20);
    EXPECT_EQ("", log.Take(kButtons));
    EXPECT_FALSE(popup->IsVisible());
    EXPECT_EQ(&root, root.GetLCapture());
    Mouse(pw::WM_LBUTTONUP, 20, 20);
    // btn gets UP without CLICK because the press went to the root, which held the capture.
    EXPECT_EQ("btn.LButton(10,10,UP)", log.Take(kButtons));  // hidden: the tree as usual
    Mouse(pw::WM_LBUTTONDOWN, 20, 20);
    EXPECT_EQ("btn.LButton(10,10,DOWN)", log.Take(kButtons));
    // Hiding leaves the popup and its children in the tree.
    EXPECT_EQ(item, popup->GetChildAt(0));
}

// Unlike a popup, a popup menu does not swallow the press that closes it: the menu is hidden and
// the widget under the cursor still receives that press.
TEST_F(MouseInput, PopupMenuPressOutsideHidesItAndGoesOn) {
    RecordingWidget* menu = Add(&root, "menu", 200, 200, 50, 50);
    root.SetPopupMenu(menu);
    RecordingWidget* popup = Add(&root, "popup", 300, 0, 50, 50);
    root.SetPopup(popup);
    // The point is inside the menu but outside the popup. Had the popup been asked first, the
    // press would have gone to the root and hidden the popup.
    Mouse(pw::WM_LBUTTONDOWN, 210, 210);  // the menu comes before the popup
    EXPECT_EQ("menu.LButton(10,10,DOWN)", log.Take(kButtons));
    Mouse(pw::WM_LBUTTONUP, 210, 210);
    // Takes the popup out of play, since it would otherwise send the points outside it to the root
    // and btn could not be reached.
    root.SetPopup(nullptr);
    log.Take();
    Mouse(pw::WM_MOUSEMOVE, 20, 20);  // not a press: the menu stays
    EXPECT_TRUE(menu->IsVisible());
    Mouse(pw::WM_RBUTTONDOWN, 20, 20);
    EXPECT_FALSE(menu->IsVisible());
    EXPECT_EQ("btn.RButton(10,10,DOWN)", log.Take(kButtons));
}

// An exclusive widget blocks presses outside it as a popup does, but stays visible. The
// restriction lasts as long as it is shown: once hidden, btn can be pressed again although the
// role was not cleared.
TEST_F(MouseInput, ExclusiveWidgetLimitsHitTesting) {
    RecordingWidget* ex = Add(&root, "ex", 300, 0, 50, 50);
    root.SetExclusiveWidget(ex);
    Mouse(pw::WM_LBUTTONDOWN, 20, 20);
    Mouse(pw::WM_LBUTTONUP, 20, 20);
    EXPECT_EQ("", log.Take(kButtons));
    EXPECT_TRUE(ex->IsVisible());
    Mouse(pw::WM_LBUTTONDOWN, 310, 10);
    EXPECT_EQ("ex.LButton(10,10,DOWN)", log.Take(kButtons));
    Mouse(pw::WM_LBUTTONUP, 310, 10);
    log.Take();
    ex->Show(0);
    Mouse(pw::WM_LBUTTONDOWN, 20, 20);
    EXPECT_EQ("btn.LButton(10,10,DOWN)", log.Take(kButtons));
}

TEST_F(MouseInput, RoleSettersNotifyInOrder) {
    RecordingWidget* w = Add(&root, "w", 0, 0, 5, 5);
    RecordingWidget* v = Add(&root, "v", 0, 0, 5, 5);
    log.Take();
    struct Step {
        RecordingWidget* who;
        int role;
        bool clear;
        const char* events;
    };
    // The steps build on one another, as the holder from one step is the loser in a later one. A
    // line is Role(role, gained), and the old holder hears its loss before the new one hears its
    // gain. Focus, exclusive, popup and popup menu also take the active role, 0; tooltip host and
    // hook do not, and hook changes are silent. Taking a role already held, or an unknown one,
    // reports nothing.
    const Step steps[] = {
        {w, UI_ROLE_HOOK, false, ""},
        {w, UI_ROLE_FOCUS, false, "w.Role(2,1) w.Role(0,1)"},
        {w, UI_ROLE_TOOLTIP_HOST, false, "w.Role(3,1)"},
        {v, UI_ROLE_FOCUS, false, "w.Role(2,0) v.Role(2,1) w.Role(0,0) v.Role(0,1)"},
        {v, UI_ROLE_FOCUS, true, "v.Role(2,0) v.Role(0,0)"},
        {w, UI_ROLE_EXCLUSIVE, false, "w.Role(4,1) w.Role(0,1)"},
        {v, UI_ROLE_POPUP, false, "v.Role(5,1) w.Role(0,0) v.Role(0,1)"},
        {w, UI_ROLE_POPUP_MENU, false, "w.Role(6,1) v.Role(0,0) w.Role(0,1)"},
        {v, UI_ROLE_ACTIVE, false, "w.Role(0,0) v.Role(0,1)"},
        {v, UI_ROLE_ACTIVE, false, ""},
        {v, 7, false, ""},
    };
    for (const Step& s : steps) {
        if (s.clear)
            s.who->ClearRole(s.role);
        else
            s.who->SetRole(s.role);
        EXPECT_EQ(s.events, log.Take({"Role"})) << s.who->GetName() << " " << s.role;
    }
    EXPECT_EQ(w, root.GetRoleHolder(UI_ROLE_HOOK));
    EXPECT_EQ(nullptr, root.GetRoleHolder(UI_ROLE_FOCUS));
    EXPECT_EQ(nullptr, w->SetRole(-1));
    // A widget outside any tree has no root to hold its roles, so SetRole gives null. It can live
    // on the stack because it is never added to a parent that would delete it.
    RecordingWidget lone(&log, "lone");
    EXPECT_EQ(nullptr, lone.SetRole(UI_ROLE_FOCUS));
}

TEST_F(MouseInput, HandlerThatDropsItsFocusLeavesTheActiveRoleAtTheRoot) {
    RecordingWidget* edit = Add(&root, "edit", 0, 0, 5, 5);
    RecordingWidget* other = Add(&root, "other", 0, 0, 5, 5);
    edit->SetRole(UI_ROLE_FOCUS);
    // Going by the order in the table above, focus has already passed to `other` when edit hears
    // that it lost the active role, and the hook then clears focus in the middle of that change.
    // The later call wins: focus ends empty and `other` is not made active afterwards.
    edit->on["Role"] = [&] {
        if (root.GetRoleHolder(UI_ROLE_ACTIVE) != edit) edit->ClearRole(UI_ROLE_FOCUS);
    };
    log.Take();
    other->SetRole(UI_ROLE_FOCUS);
    EXPECT_EQ(&root, root.GetRoleHolder(UI_ROLE_ACTIVE));
    EXPECT_EQ(nullptr, root.GetRoleHolder(UI_ROLE_FOCUS));
}

TEST_F(MouseInput, EveryLeftPressTakesTheActiveRoleFirst) {
    Mouse(pw::WM_MOUSEMOVE, 20, 20);
    Mouse(pw::WM_LBUTTONDOWN, 20, 20);
    Mouse(pw::WM_LBUTTONUP, 20, 20);
    EXPECT_EQ("btn.Role(0,1)", log.Take({"Role"}));
    Mouse(pw::WM_LBUTTONDOWN, 20, 20);
    // Although btn is already active, a new press takes the role away and gives it back, so a
    // handler that reacts to losing it runs on each left press.
    EXPECT_EQ("btn.Role(0,0) btn.Role(0,1)", log.Take({"Role"}));
    EXPECT_EQ(btn, root.GetRoleHolder(UI_ROLE_ACTIVE));
}

TEST_F(MouseInput, RemovingTheHoveredWidgetsParent) {
    btn->SetCursor(kHand);
    Mouse(pw::WM_MOUSEMOVE, 20, 20);
    Mouse(pw::WM_RBUTTONDOWN, 20, 20);
    // The popup role brings the active role with it, so both have to be withdrawn when the parent
    // is removed, active first.
    btn->SetRole(UI_ROLE_POPUP);
    ASSERT_EQ(pw::IDC_HAND, pw::headless::ShownCursorShape());
    log.Take();
    bg->Detach(1);
    EXPECT_EQ("btn.Role(0,0) btn.Role(5,0) btn.Leave() btn.RButton(0,0,CANCEL)",
              log.Take({"Role", "Leave", "RButton"}));
    EXPECT_EQ(pw::IDC_ARROW, pw::headless::ShownCursorShape());  // the window's cursor
    // Removal does not look for the widget that is now under the cursor; hover stays empty until
    // the next mouse message or hover check.
    EXPECT_EQ(nullptr, root.GetHover());
    EXPECT_EQ(nullptr, root.GetRCapture());
    Frame();  // deletes them; nothing may point at them afterwards
    Mouse(pw::WM_MOUSEMOVE, 22, 20);
    Mouse(pw::WM_RBUTTONUP, 22, 20);
    EXPECT_EQ(&root, root.GetHover());
}

TEST_F(MouseInput, WidgetCursorWhileHovered) {
    btn->SetCursor(kHand);
    Mouse(pw::WM_MOUSEMOVE, 20, 20);
    EXPECT_EQ(pw::IDC_HAND, pw::headless::ShownCursorShape());
    Mouse(pw::WM_MOUSEMOVE, 200, 200);  // a widget without its own: the window's
    EXPECT_EQ(pw::IDC_ARROW, pw::headless::ShownCursorShape());
}

TEST_F(MouseInput, CursorOutsideTheWindow) {
    Mouse(pw::WM_MOUSEMOVE, 20, 20);
    // Clears the keyboard focus so that the checks below can tell whether a press took it: the
    // covered press must not, the later one must.
    pw::SetFocus(nullptr);
    pw::headless::SetWindowUnderCursor(nullptr);  // another program's window covers ours
    // The point is within btn, but the window under the cursor is not ours, so btn hears Leave and
    // no press.
    Mouse(pw::WM_LBUTTONDOWN, 20, 20);
    EXPECT_EQ("btn.Leave()", log.Take({"Leave", "LButton"}));
    EXPECT_FALSE(pw::headless::IsMouseCaptured());
    EXPECT_EQ(nullptr, pw::GetFocus());
    EXPECT_EQ(nullptr, root.HitTest(nullptr, 1));
    pw::headless::ClearWindowUnderCursor();

    Mouse(pw::WM_LBUTTONDOWN, 20, 20);
    EXPECT_TRUE(pw::headless::IsMouseCaptured());
    EXPECT_EQ(hwnd, pw::GetFocus());
    log.Take();
    Mouse(pw::WM_LBUTTONUP, -100, -50);  // released beyond the client area
    EXPECT_EQ("btn.Leave() btn.LButton(0,0,CANCEL)", log.Take({"Leave", "LButton"}));
    EXPECT_FALSE(pw::headless::IsMouseCaptured());
    EXPECT_EQ(nullptr, root.GetLCapture());
    EXPECT_EQ(1, root.IsCursorOutside());
    Frame();
    EXPECT_EQ("", log.Take({"Leave", "LButton"}));  // reported once
}

// The frame's hover check saw the cursor outside; the move that brings it
// back hovers the widget under it at once, with its cursor.
TEST_F(MouseInput, TheFirstMoveBackIntoTheWindowHoversTheWidgetUnderIt) {
    btn->SetCursor(kHand);
    // Places the cursor at screen (0,0), outside the window at (100,50), without injecting a mouse
    // message. It is the following Frame that notices.
    MoveCursorOff();
    Frame();
    ASSERT_EQ(1, root.IsCursorOutside());
    log.Take();
    Mouse(pw::WM_MOUSEMOVE, 20, 20);
    EXPECT_EQ(0, root.IsCursorOutside());
    EXPECT_EQ(btn, root.GetHover());
    EXPECT_EQ("btn.Enter()", log.Take({"Enter"}));
    EXPECT_EQ(pw::IDC_HAND, pw::headless::ShownCursorShape());
}

// The system capture is shared by the buttons and is given up with the last one released. If the
// first release ended it, a right release outside the window would no longer reach the root.
TEST_F(MouseInput, SystemCaptureStaysWhileAnotherButtonIsHeld) {
    Mouse(pw::WM_LBUTTONDOWN, 20, 20);
    Mouse(pw::WM_RBUTTONDOWN, 20, 20);
    Mouse(pw::WM_LBUTTONUP, 20, 20);
    EXPECT_TRUE(pw::headless::IsMouseCaptured());
    Mouse(pw::WM_RBUTTONUP, 20, 20);
    EXPECT_FALSE(pw::headless::IsMouseCaptured());
}

TEST_F(MouseInput, Tooltips) {
    RecordingWidget* tipHost = Add(&root, "host", 390, 290, 5, 5);
    tipHost->SetRole(UI_ROLE_TOOLTIP_HOST);
    RecordingWidget* tip = Add(bg, "tip", 100, 100, 40, 40);
    tip->SetTooltipQuery(1);
    Add(tip, "inner", 0, 0, 10, 10);
    log.Take();
    Mouse(pw::WM_MOUSEMOVE, 120, 120);
    // The child has not asked for tooltips, so the nearest ancestor that has, tip, stays the
    // tooltip widget. The host gets TooltipRepeat and not a second Tooltip.
    Mouse(pw::WM_MOUSEMOVE, 101, 101);  // over its child: still the same tooltip
    Mouse(pw::WM_MOUSEMOVE, 20, 20);
    EXPECT_EQ("host.Tooltip(tip) host.TooltipRepeat(tip) host.Tooltip(null)",
              log.Take({"Tooltip", "TooltipRepeat"}));
    Mouse(pw::WM_MOUSEMOVE, 120, 120);
    MoveCursorOff();
    Frame();
    EXPECT_EQ("host.Tooltip(tip) host.Tooltip(null)", log.Take({"Tooltip"}));
    EXPECT_EQ(nullptr, root.GetTooltipWidget());
}

TEST_F(MouseInput, SelfHitTestingCanAskForTheOrdinaryAnswer) {
    class Picky : public RecordingWidget {
    public:
        using RecordingWidget::RecordingWidget;
        // Receives a point local to the widget, while HitTestAt wants window coordinates, hence
        // the added origin. The inner call must give the ordinary answer without coming back here,
        // or the two would call each other without end.
        GUI* HitTestSelf(int x, int y) override {
            if (x < 10) return nullptr;  // a transparent strip at its left
            return HitTestAt(GetAbsX() + x, GetAbsY() + y, 1);
        }
    };
    auto* picky = new Picky(&log, "picky", 50, 50);
    ASSERT_EQ(1, bg->AppendChild(picky, 100, 100));
    RecordingWidget* inner = Add(picky, "inner", 20, 20, 10, 10);
    picky->SetSelfHit(1);
    // picky starts at x = 100, so 105 is local 5, inside the strip, and the hit falls through to
    // bg. 125 is local 25, which is within inner (20 to 29).
    EXPECT_EQ(bg, root.HitTestAt(105, 120, 1));
    EXPECT_EQ(inner, root.HitTestAt(125, 125, 1));
    EXPECT_EQ(picky, root.HitTestAt(140, 140, 1));
    // With 0 as the last argument the children are not searched. The window covers x from 0 to
    // 399, so 400 in the next check hits nothing.
    EXPECT_EQ(&root, root.HitTestAt(140, 140, 0));
    EXPECT_EQ(nullptr, root.HitTestAt(400, 10, 1));
    inner->EnableMouse(0);
    EXPECT_EQ(picky, root.HitTestAt(125, 125, 1));

    // Without an override the widget answers for its whole area, children too.
    RecordingWidget* opaque = Add(bg, "opaque", 300, 100, 50, 50);
    Add(opaque, "hidden", 10, 10, 10, 10);
    opaque->SetSelfHit(1);
    // The point lies inside "hidden", which covers (310,110) to (319,119), yet the parent is
    // returned.
    EXPECT_EQ(opaque, root.HitTestAt(315, 115, 1));
}

TEST_F(MouseInput, DeliveryNeedsAMessageAndAPointInside) {
    Mouse(pw::WM_LBUTTONDOWN, 200, 200);
    log.Take();
    // The press was at (200,200), outside btn's area of x 10 to 59 and y 10 to 29, so asking btn
    // directly to process it returns 0 and runs no handler.
    EXPECT_EQ(0, btn->ProcessMouseMessage());
    EXPECT_EQ("", log.Take());
    RecordingWidget lone(&log, "lone");
    EXPECT_EQ(0, lone.ProcessMouseMessage());
}

TEST_F(MouseInput, FocusAndNonClientEvents) {
    RecordingWidget* menu = Add(&root, "menu", 200, 200, 50, 50);
    root.SetPopupMenu(menu);
    Mouse(pw::WM_MOUSEMOVE, 20, 20);
    Mouse(pw::WM_LBUTTONDOWN, 20, 20);
    Mouse(pw::WM_RBUTTONDOWN, 20, 20);
    // Takes the cursor off btn while both buttons are held, so that losing the focus has two
    // captures to cancel.
    Mouse(pw::WM_MOUSEMOVE, 300, 100);
    log.Take();
    // Empties the dirty area, so that the full-window rectangle checked below can come only from
    // OnFocusLost.
    TakeDirty();
    root.OnFocusLost();
    EXPECT_FALSE(menu->IsVisible());
    EXPECT_EQ("btn.LButton(0,0,CANCEL) btn.RButton(0,0,CANCEL)", log.Take(kButtons));
    EXPECT_EQ("[0,0,400,300]", TakeDirty());

    btn->SetRole(UI_ROLE_FOCUS);
    // Moves the active role away from btn while btn keeps the focus role; OnFocusGained has to
    // give it back to the focus holder.
    root.SetActiveWidget(bg);
    root.OnFocusGained();
    EXPECT_EQ(btn, root.GetRoleHolder(UI_ROLE_ACTIVE));
    EXPECT_EQ("[0,0,400,300]", TakeDirty());

    Mouse(pw::WM_LBUTTONDOWN, 20, 20);
    log.Take();
    root.OnNonClientLButtonDown();
    EXPECT_EQ("btn.LButton(0,0,CANCEL)", log.Take(kButtons));
    // The root itself takes the capture and the active role, so btn gets nothing more from this
    // press.
    EXPECT_EQ(&root, root.GetLCapture());
    EXPECT_EQ(&root, root.GetRoleHolder(UI_ROLE_ACTIVE));

    menu->Show(1);
    root.OnChildWindowPress();
    EXPECT_FALSE(menu->IsVisible());
}

TEST_F(MouseInput, ReleasingTheWidgetFromItsOwnPressHandler) {
    // A handler that releases the pressed widget and has the window redrawn
    // at once (as a resize does): the widget lives until the handler is done,
    // and the capture that the press then takes must not outlive it.
    Add(bg, "keep", 300, 200, 5, 5);  // bg keeps a child, so it synchronises
    bool deleted = false;
    btn->deleted = &deleted;
    btn->on["LButton"] = [&] {
        if (!btn->GetParent()) return;
        // The recording handler still calls the GUI default on btn after this hook returns, so
        // deletion has to wait. Detach(1) only queues it, and the redraw that follows must not
        // empty the queue early.
        btn->Detach(1);
        painter->BeginScene(0);
        root.Draw();
        painter->EndScene(1);
    };
    Mouse(pw::WM_MOUSEMOVE, 20, 20);
    Mouse(pw::WM_LBUTTONDOWN, 20, 20);
    EXPECT_FALSE(deleted);
    Frame();
    ASSERT_TRUE(deleted);
    // The press would normally leave btn with the left capture and the active role. Both must be
    // gone by now, or the root would hold a pointer to the deleted widget.
    EXPECT_EQ(nullptr, root.GetLCapture());
    EXPECT_EQ(&root, root.GetRoleHolder(UI_ROLE_ACTIVE));
    Mouse(pw::WM_MOUSEMOVE, 30, 20);
    Mouse(pw::WM_LBUTTONUP, 30, 20);
    EXPECT_EQ(bg, root.GetHover());
}

TEST_F(MouseInput, RemovingASubtreeClearsEverySlotItHolds) {
    RecordingWidget* tipHost = Add(&root, "host", 390, 290, 5, 5);
    tipHost->SetRole(UI_ROLE_TOOLTIP_HOST);
    RecordingWidget* s = Add(bg, "S", 100, 100, 100, 100);
    RecordingWidget* g = Add(s, "g", 0, 0, 20, 20);
    g->SetDraggable(1);
    Mouse(pw::WM_MOUSEMOVE, 105, 105);
    Mouse(pw::WM_LBUTTONDOWN, 105, 105);
    Mouse(pw::WM_MOUSEMOVE, 106, 105);  // g is dragged, hovered and holds the left capture
    ASSERT_TRUE(g->IsDragging());
    const char* names[] = {"a", "b", "c", "d", "e"};
    RecordingWidget* holders[5];
    // Each role gets its own holder, so clearing one slot cannot hide that another was forgotten.
    // They sit at (150,150), away from the cursor, and leave the drag alone.
    for (int i = 0; i < 5; ++i) holders[i] = Add(s, names[i], 50, 50, 5, 5);
    holders[0]->SetRole(UI_ROLE_FOCUS);
    holders[1]->SetRole(UI_ROLE_EXCLUSIVE);
    holders[2]->SetRole(UI_ROLE_POPUP);
    holders[3]->SetRole(UI_ROLE_POPUP_MENU);  // also the active widget now
    holders[4]->SetRole(UI_ROLE_HOOK);
    root.SetTooltipWidget(g);
    root.SetRButtonCapture(g, 0);
    root.SetMButtonCapture(g, 0);
    log.Take();

    s->Detach(1);
    // The active role goes first, then the other roles in rising number; the hook holder e hears
    // nothing. Tooltip, hover and the left capture with its drag follow, and the right and middle
    // captures come last.
    EXPECT_EQ(
        "S.Detach(1) d.Role(0,0) a.Role(2,0) b.Role(4,0) c.Role(5,0) d.Role(6,0) "
        "host.Tooltip(null) g.Leave() g.LButton(0,0,CANCEL) g.DragEnd() g.RButton(0,0,CANCEL) "
        "g.MButton(0,0,CANCEL)",
        log.Take(
            {"Detach", "Role", "Tooltip", "Leave", "LButton", "DragEnd", "RButton", "MButton"}));
    EXPECT_EQ(&root, root.GetRoleHolder(UI_ROLE_ACTIVE));
    for (int role :
         {UI_ROLE_HOOK, UI_ROLE_FOCUS, UI_ROLE_EXCLUSIVE, UI_ROLE_POPUP, UI_ROLE_POPUP_MENU})
        EXPECT_EQ(nullptr, root.GetRoleHolder(role)) << role;
    // The host is outside the removed subtree, so it keeps its role and is told that the tooltip
    // widget is gone.
    EXPECT_EQ(tipHost, root.GetRoleHolder(UI_ROLE_TOOLTIP_HOST));
    EXPECT_EQ(nullptr, root.GetTooltipWidget());
    EXPECT_EQ(nullptr, root.GetHover());
    EXPECT_EQ(nullptr, root.GetDragged());
    EXPECT_EQ(nullptr, root.GetLCapture());
    EXPECT_EQ(nullptr, root.GetRCapture());
    EXPECT_EQ(nullptr, root.GetMCapture());
    // A removed widget cannot take a slot back.
    EXPECT_EQ(nullptr, g->SetRole(UI_ROLE_FOCUS));
    EXPECT_EQ(nullptr, root.GetRoleHolder(UI_ROLE_FOCUS));
    // g can still be used here because Detach(1) leaves the deletion to a later frame and none has
    // run since. The root has to refuse it all the same, as it would be left with a dangling
    // pointer once that frame deletes g.
    root.SetHoverWidget(g);
    EXPECT_EQ(nullptr, root.GetHover());
}

}  // namespace
