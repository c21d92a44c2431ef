// Widget base: class information, the Create family, names, first attachment,
// notification routing and deletion.
#include <cstring>
#include <string>

#include "GuiTestKit.h"

using namespace guitest;

namespace {

class PushLike : public GUI {
public:
    static const GuiClassInfo classInfo;
    const GuiClassInfo* GetClassInfo() const override { return &classInfo; }
};
// The third field is the link that kind tests follow towards the base. PushLike and ButtonLike
// both link straight to GUI, which makes them siblings and gives the kind test a pair that must
// not match.
const GuiClassInfo PushLike::classInfo = {"uiPushButton", sizeof(PushLike), &GUI::classInfo};

class ButtonLike : public GUI {
public:
    static const GuiClassInfo classInfo;
    const GuiClassInfo* GetClassInfo() const override { return &classInfo; }
};
// The name string matters here: an empty widget name falls back to it, so the naming test expects
// "uiButton" and not the C++ class name.
const GuiClassInfo ButtonLike::classInfo = {"uiButton", sizeof(ButtonLike), &GUI::classInfo};

using WidgetBase = GuiFixture;

TEST(GuiClassInfo, KindTestsWalkTheBaseLinks) {
    PushLike push;
    GuiKernel kernel;
    EXPECT_TRUE(push.IsKindOf(&GUI::classInfo));
    EXPECT_TRUE(push.IsKindOf(&PushLike::classInfo));
    EXPECT_FALSE(push.IsKindOf(&ButtonLike::classInfo));
    // GUI's own base link is null, so a walk that compared before checking for the end of the
    // chain would wrongly match a null argument.
    EXPECT_FALSE(push.IsKindOf(nullptr));
    EXPECT_TRUE(kernel.IsKindOf(&GUI::classInfo));
    // The relation runs one way only: a kernel is a GUI, but a plain GUI is not a kernel.
    EXPECT_FALSE(GUI().IsKindOf(&GuiKernel::classInfo));
    EXPECT_STREQ("GuiKernel", kernel.GetClassInfo()->name);
    EXPECT_EQ(nullptr, GUI::classInfo.base);
}

TEST(GuiCreate, ArgumentsAndSizes) {
    struct Case {
        const char* name;
        int w, h;
        int result;
        int expectW, expectH;
    };
    // Fields are name, width, height, result, then the expected size. A 0 x 0 request succeeds as
    // 1 x 1, while a negative side or a null or empty name is refused and leaves the size at 0 x
    // 0.
    const Case cases[] = {
        {"a", 0, 0, 1, 1, 1},  {"a", 30, 20, 1, 30, 20}, {"a", -1, 5, 0, 0, 0},
        {"a", 5, -1, 0, 0, 0}, {nullptr, 5, 5, 0, 0, 0}, {"", 5, 5, 0, 0, 0},
    };
    for (const Case& c : cases) {
        GUI w;
        EXPECT_EQ(c.result, w.Create(c.name, c.w, c.h, nullptr, 0)) << (c.name ? c.name : "null");
        EXPECT_EQ(c.result, w.IsCreated());
        EXPECT_EQ(c.expectW, w.GetWidth());
        EXPECT_EQ(c.expectH, w.GetHeight());
    }
    GUI w;
    ASSERT_EQ(1, w.Create("first", 5, 5, nullptr, 0));
    // A second Create on a live widget is refused before it touches anything, so the first name
    // and size survive.
    EXPECT_EQ(0, w.Create("second", 6, 6, nullptr, 0));
    EXPECT_STREQ("first", w.GetName());
    EXPECT_EQ(5, w.GetWidth());
}

TEST(GuiName, EmptyNamesTakeTheClassName) {
    GUI plain;
    ButtonLike button;
    EXPECT_STREQ("GUI", plain.SetName(nullptr));
    EXPECT_STREQ("uiButton", button.SetName(""));
    EXPECT_STREQ("ok", button.SetName("ok"));
}

TEST(GuiName, LongNamesAreCutOnACharacterBoundary) {
    const std::string gbk = "\xB0\xA1";  // one double-byte character
    struct Case {
        std::string name;
        std::string stored;
    };
    // The limit is 259 bytes. 257 letters plus a pair make exactly 259 and stay whole. 258 letters
    // plus a pair and "b" make 261; a cut at 259 would split the pair, so the lead byte goes too
    // and 258 remain. The last case is 259 bytes long and needs no cut, so its lone lead byte is
    // kept.
    const Case cases[] = {
        {std::string(300, 'a'), std::string(259, 'a')},
        {std::string(259, 'a'), std::string(259, 'a')},
        {std::string(257, 'a') + gbk, std::string(257, 'a') + gbk},
        {std::string(258, 'a') + gbk + "b", std::string(258, 'a')},
        {std::string(258, 'a') + "\xB0", std::string(258, 'a') + "\xB0"},
    };
    for (const Case& c : cases) {
        GUI w;
        w.SetName(c.name.c_str());
        EXPECT_EQ(c.stored, std::string(w.GetName())) << c.name.size();
        EXPECT_LE(std::strlen(w.GetName()), 259u);
    }
}

TEST_F(WidgetBase, FirstAttachmentRunsOncePerLife) {
    RecordingWidget* c = new RecordingWidget(&log, "c", 20, 10);
    bool linked = false;
    // Runs inside the creation callback, proving that the parent and root links are already in
    // place when a widget builds itself there.
    c->on["CreateEx"] = [&] { linked = c->GetParent() == &root && c->GetRoot() == &root; };
    ASSERT_EQ(1, root.AppendChild(c, 3, 4));
    EXPECT_TRUE(linked);
    EXPECT_EQ("c.Moving(3,4) c.Move(3,4) c.CreateEx(20,10,0) c.Size(20,10) c.Show(1)", log.Take());
    EXPECT_TRUE(c->IsInitialised());

    // Detaching keeps the initialised state, so the second attachment reports only the move pair,
    // without CreateEx, Size or Show.
    ASSERT_EQ(c, c->Detach(0));
    log.Take();
    ASSERT_EQ(1, root.AppendChild(c, 5, 6));
    EXPECT_EQ("c.Moving(5,6) c.Move(5,6)", log.Take());
}

TEST_F(WidgetBase, CreationParameterReachesOnCreateEx) {
    ASSERT_EQ(1, root.AppendChild(new RecordingWidget(&log, "kept", 5, 5, 99), 0, 0));
    // Unbinding content clears the whole content record, the parameter too.
    auto* cleared = new RecordingWidget(&log, "cleared", 5, 5, 99);
    cleared->UnbindContent();
    ASSERT_EQ(1, root.AppendChild(cleared, 0, 0));
    EXPECT_EQ("kept.CreateEx(5,5,99) cleared.CreateEx(5,5,0)", log.Take({"CreateEx"}));

    // The record's second field tells what the widget shows.
    class KindSeer : public RecordingWidget {
    public:
        using RecordingWidget::RecordingWidget;
        // Reads the record before passing the call on; the base call is still needed because it
        // logs the CreateEx entry checked below.
        int OnCreateEx(int w, int h, GuiContentRecord* content) override {
            seen = Format("%d,%s", content->kind, content->name);
            return RecordingWidget::OnCreateEx(w, h, content);
        }
        std::string seen;
    };
    AddTexture("Game.Red", 30, 40, 0xFF0000);
    AddAnimation("Game.Card", {"texture='Game.Red' rectangle='0,0,30,40' offset='2,3'"});
    auto* shown = new KindSeer(&log, "shown", 5, 5, 7);
    // Unlike unbinding, binding an animation keeps the creation parameter: the 7 given to the
    // constructor still arrives.
    ASSERT_EQ(1, shown->BindAnimation("Game.Card", 0, 0, 0));
    ASSERT_EQ(1, root.AppendChild(shown, 0, 0));
    EXPECT_EQ("2,Game.Card", shown->seen);
    EXPECT_EQ("shown.CreateEx(5,5,7)", log.Take({"CreateEx"}));
}

TEST_F(WidgetBase, RefusedCreationLeavesTheChildUnlinked) {
    RecordingWidget* c = Make("c");
    // The position is set before creation is asked for, so a refusal still logs both move events
    // but neither Size nor Show. The child stays uninitialised, which is why the later attachment
    // runs the full sequence again.
    c->createResult = 0;
    EXPECT_EQ(0, root.AppendChild(c, 1, 1));
    EXPECT_EQ("c.Moving(1,1) c.Move(1,1) c.CreateEx(10,10,0)", log.Take());
    EXPECT_EQ(0, root.GetChildCount());
    EXPECT_EQ(nullptr, c->GetParent());
    EXPECT_FALSE(c->IsInitialised());

    // Unlinked, it can be offered again, here or elsewhere.
    c->createResult = 3;  // only the lowest bit counts
    RecordingWidget* p = Add(&root, "p", 0, 0, 50, 50);
    log.Take();
    ASSERT_EQ(1, p->AppendChild(c, 2, 2));
    EXPECT_EQ("c.Moving(2,2) c.Move(2,2) c.CreateEx(10,10,0) c.Size(10,10) c.Show(1)", log.Take());
    EXPECT_EQ(p, c->GetParent());
}

TEST_F(WidgetBase, RefusedCreationGivesBackTheRolesItTook) {
    // A panel that builds a child and hands out roles before it refuses.
    RecordingWidget* panel = Make("panel", 20, 20);
    RecordingWidget* inner = Make("inner");
    panel->createResult = 0;
    // The callback runs while the panel is linked, so the roles really are registered with the
    // root. Its closing Take drops the events of gaining them, leaving only those of giving them
    // up for the check after AppendChild.
    panel->on["CreateEx"] = [&] {
        ASSERT_EQ(1, panel->AppendChild(inner, 0, 0));
        inner->SetRole(UI_ROLE_FOCUS);
        panel->SetRole(UI_ROLE_POPUP);
        log.Take();
    };
    EXPECT_EQ(0, root.AppendChild(panel, 0, 0));
    EXPECT_EQ("panel.Role(0,0) inner.Role(2,0) panel.Role(5,0)", log.Take({"Role"}));
    EXPECT_EQ(nullptr, root.GetRoleHolder(UI_ROLE_FOCUS));
    EXPECT_EQ(nullptr, root.GetRoleHolder(UI_ROLE_POPUP));
    EXPECT_EQ(&root, root.GetRoleHolder(UI_ROLE_ACTIVE));
    // A refused child still belongs to the caller, so the test has to delete it.
    delete panel;
    // Nothing left points at them (the sanitizer build checks).
    Mouse(pw::WM_LBUTTONDOWN, 5, 5);
    Mouse(pw::WM_LBUTTONUP, 5, 5);
    Frame();
    EXPECT_EQ(&root, root.GetHover());
}

TEST_F(WidgetBase, EvenCreateResultRefuses) {
    RecordingWidget* c = Make("c");
    // 2 is nonzero but its lowest bit is clear; a plain test for nonzero would accept it.
    c->createResult = 2;
    EXPECT_EQ(0, root.AppendChild(c, 0, 0));
    delete c;
}

TEST_F(WidgetBase, NotifyGoesToTheOwnerElseTheParent) {
    RecordingWidget* p = Add(&root, "p", 0, 0, 100, 100);
    RecordingWidget* owner = Add(&root, "owner", 0, 0, 10, 10);
    RecordingWidget* c = Add(p, "c", 0, 0, 10, 10);
    log.Take();

    p->notifyResult = 5;
    // The receiver's return value comes back to the sender, here the 5 set on the parent.
    EXPECT_EQ(5, c->Notify(1000, 1, 2));
    EXPECT_EQ("p.Notify(c,1000,1,2)", log.Take());

    EXPECT_EQ(owner, c->SetOwner(owner));
    c->Notify(UIN_MOVE_END, 0, 0);
    EXPECT_EQ("owner.Notify(c,98,0,0)", log.Take());

    // SetOwner returns whoever receives notifications afterwards: the old owner when a widget
    // names itself, which would otherwise notify itself, and the parent once the owner is cleared.
    EXPECT_EQ(owner, c->SetOwner(c));  // itself: unchanged
    EXPECT_EQ(p, c->SetOwner(nullptr));

    // With neither owner nor parent there is no receiver, so Notify returns 0 and logs nothing.
    RecordingWidget lone(&log, "lone");
    EXPECT_EQ(0, lone.Notify(1000, 0, 0));
    EXPECT_EQ("", log.Take());
}

TEST_F(WidgetBase, MouseEventsBubbleInParentCoordinates) {
    RecordingWidget* p = Add(&root, "p", 5, 5, 100, 100);
    RecordingWidget* c = Add(p, "c", 10, 20, 10, 10);
    log.Take();
    // The child sits at (10, 20) in its parent, so (1, 2) becomes (11, 22) one level up. The
    // parent's own place at (5, 5) plays no part, as its handler expects coordinates relative to
    // itself.
    c->OnMouseEvent(1, 2, UIM_MOVE);
    c->OnMouseWheel(1, 2, 1);
    EXPECT_EQ("c.MouseEvent(1,2,256) p.MouseEvent(11,22,256) c.Wheel(1,2,1) p.Wheel(11,22,1)",
              log.Take());
}

TEST_F(WidgetBase, DeletingAnAttachedWidgetDetachesAndForgetsIt) {
    RecordingWidget* p = Add(&root, "p", 0, 0, 200, 200);
    RecordingWidget* c = Add(p, "c", 10, 10, 20, 20);
    RecordingWidget* grandchild = Add(c, "g", 0, 0, 5, 5);
    // (12, 12) lies in the grandchild, which covers 10 to 14 on both axes. It therefore takes
    // hover, capture and focus, and deleting its parent must clear pointers to a descendant, not
    // just to the deleted widget.
    Mouse(pw::WM_MOUSEMOVE, 12, 12);
    Mouse(pw::WM_LBUTTONDOWN, 12, 12);
    grandchild->SetRole(UI_ROLE_FOCUS);
    ASSERT_EQ(grandchild, root.GetHover());
    ASSERT_EQ(grandchild, root.GetLCapture());

    delete c;
    EXPECT_EQ(0, p->GetChildCount());
    // Hover is cleared rather than handed to the widget beneath; the parent gets it only with the
    // next mouse move.
    EXPECT_EQ(nullptr, root.GetHover());
    EXPECT_EQ(nullptr, root.GetLCapture());
    EXPECT_EQ(nullptr, root.GetRoleHolder(UI_ROLE_FOCUS));
    EXPECT_EQ(&root, root.GetRoleHolder(UI_ROLE_ACTIVE));
    // Nothing left points at the freed widgets (the sanitizer build checks).
    Mouse(pw::WM_MOUSEMOVE, 15, 15);
    Mouse(pw::WM_LBUTTONUP, 15, 15);
    Frame();
    EXPECT_EQ(p, root.GetHover());
}

TEST_F(WidgetBase, CreateFromContent) {
    AddTexture("Game.Red", 30, 40, 0xFF0000);
    AddTexture("Game.Back", 64, 32, 0x0000FF);
    AddAnimation("Game.Card", {"texture='Game.Red' rectangle='0,0,30,40' offset='2,3'"});

    GUI a;
    ASSERT_EQ(1, a.FromAnimation("a", "Game.Card", 0, 0, nullptr, 0));
    // The frame's offset of 2, 3 does not add to the size: the width is 30, not 32.
    EXPECT_EQ(30, a.GetWidth());
    EXPECT_EQ(40, a.GetHeight());
    EXPECT_EQ(GUICONTENT_ANIMATION, a.GetContentRecord().kind);
    EXPECT_STREQ("Game.Card", a.GetContentRecord().name);

    GUI b;
    ASSERT_EQ(1, b.CreateWithImage("b", "Game.Back", 0, 0, 0, 0, nullptr, 0));
    EXPECT_EQ(64, b.GetWidth());
    EXPECT_EQ(GUICONTENT_IMAGE, b.GetContentRecord().kind);

    GUI sized;
    // A size of -1 takes that side from the animation, so this gives 12 x 40, whereas plain Create
    // refuses a negative side.
    ASSERT_EQ(1, sized.CreateFromAnimation("s", "Game.Card", 0, 1, 12, -1, nullptr, 0));
    EXPECT_EQ(12, sized.GetWidth());
    EXPECT_EQ(40, sized.GetHeight());

    // A widget already showing content is not created again.
    EXPECT_EQ(0, a.CreateWithImage("again", "Game.Back", 0, 0, 0, 0, nullptr, 0));
    GUI bound;
    // Bound content alone is enough to block creation, even though this widget was never created.
    ASSERT_EQ(1, bound.BindImage("Game.Back", 0, 0, 0, 0, 0, 0, 255, 0, 0));
    EXPECT_EQ(0, bound.FromAnimation("x", "Game.Card", 0, 0, nullptr, 0));
    EXPECT_FALSE(bound.IsCreated());

    GUI missing;
    // An unknown animation name fails the call and leaves the widget uncreated.
    EXPECT_EQ(0, missing.FromAnimation("m", "Game.None", 0, 0, nullptr, 0));
    EXPECT_FALSE(missing.IsCreated());
}

}  // namespace
