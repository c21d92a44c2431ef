// Widget tree: attachment and its refusals, order, removal and the release
// list, show/enable/stretch, vetoable positions and sizes, queued movement.
#include <string>
#include <vector>

#include "GuiTestKit.h"

using namespace guitest;

namespace {

using WidgetTree = GuiFixture;

// Joins the children's names with single spaces in list order, so one string comparison checks
// both membership and order. A parent without children gives an empty string.
std::string Names(const GUI& parent) {
    std::string out;
    for (int i = 0; i < parent.GetChildCount(); ++i) {
        if (!out.empty()) out += ' ';
        out += parent.GetChildAt(i)->GetName();
    }
    return out;
}

// Builds the chain root > p > c > g and tries attachments that would break the tree. Each must
// answer 0, and the checks at the end show that the refused calls changed neither g's parent nor
// the child lists.
TEST_F(WidgetTree, AppendRefusals) {
    RecordingWidget* p = Add(&root, "p", 0, 0, 100, 100);
    RecordingWidget* c = Add(p, "c", 0, 0, 10, 10);
    RecordingWidget* g = Add(c, "g", 0, 0, 5, 5);
    EXPECT_EQ(0, p->AppendChild(c, 0, 0));        // already a child
    EXPECT_EQ(0, g->AppendChild(p, 0, 0));        // an ancestor
    EXPECT_EQ(0, p->AppendChild(p, 0, 0));        // itself
    EXPECT_EQ(0, p->AppendChild(nullptr, 0, 0));  // null
    GUI uncreated;
    EXPECT_EQ(0, p->AppendChild(&uncreated, 0, 0));
    // Attached elsewhere: it would be listed twice and deleted twice.
    EXPECT_EQ(0, root.AppendChild(g, 0, 0));
    // The reference p is a valid child of root, so the refusal comes from g already having a
    // parent, just as with AppendChild.
    EXPECT_EQ(0, root.InsertChild(g, 0, 0, p, 0));
    EXPECT_EQ(c, g->GetParent());
    EXPECT_EQ("p", Names(root));
    EXPECT_EQ("g", Names(*c));
}

TEST_F(WidgetTree, ParentsMayRefuseChildren) {
    // A parent that takes children only at non-negative positions.
    class Picky : public RecordingWidget {
    public:
        using RecordingWidget::RecordingWidget;
        int CanAddChild(GUI* child, int x, int y) override {
            ++asked;
            // The position test only narrows the rule. Candidates that pass it still go through
            // the base check, so the ordinary refusals stay in force.
            return x >= 0 && GUI::CanAddChild(child, x, y);
        }
        int asked = 0;
    };
    auto* picky = new Picky(&log, "picky", 50, 50);
    ASSERT_EQ(1, root.AppendChild(picky, 0, 0));
    RecordingWidget* kept = Add(picky, "kept", 0, 0, 5, 5);
    RecordingWidget* c = Make("c");
    // Attaching "kept" has already asked the hook, so the count starts again here to cover just
    // the two refused calls.
    picky->asked = 0;
    EXPECT_EQ(0, picky->AppendChild(c, -1, 0));
    EXPECT_EQ(0, picky->InsertChild(c, -1, 0, kept, 0));  // asked again through AppendChild
    // One question for the append and two for the insert, which is asked once itself and once more
    // by the append it falls back on: 1 + 2 = 3.
    EXPECT_EQ(3, picky->asked);
    EXPECT_EQ(nullptr, c->GetParent());
    // The refusals left c without a parent, so the same widget can still be attached once the
    // position is acceptable.
    EXPECT_EQ(1, picky->InsertChild(c, 1, 0, kept, 0));
    EXPECT_EQ("c kept", Names(*picky));
}

// The last argument selects the side of the reference: 0 is before it, 1 is behind it. From "a b"
// the list grows to "a x b", "a y x b" and "a y x b z"; a reference that is not a child, or is
// null, then puts w and v at the end.
TEST_F(WidgetTree, InsertPlacesBeforeOrBehindTheReference) {
    RecordingWidget* a = Add(&root, "a", 0, 0, 5, 5);
    RecordingWidget* b = Add(&root, "b", 0, 0, 5, 5);
    EXPECT_EQ(1, root.InsertChild(Make("x"), 0, 0, b, 0));
    EXPECT_EQ(1, root.InsertChild(Make("y"), 0, 0, a, 1));
    EXPECT_EQ(1, root.InsertChild(Make("z"), 0, 0, b, 1));  // behind the last: appended
    RecordingWidget stranger(&log, "stranger");
    EXPECT_EQ(1, root.InsertChild(Make("w"), 0, 0, &stranger, 0));  // not a child: appended
    EXPECT_EQ(1, root.InsertChild(Make("v"), 0, 0, nullptr, 0));
    EXPECT_EQ("a y x b z w v", Names(root));
}

// A null reference starts a walk: GetNextChild gives the first child and GetPrevChild the last.
// Walking past either end gives null, and so does asking for what follows a widget that is not a
// child, so a loop over the children ends by itself.
TEST_F(WidgetTree, ChildNavigation) {
    RecordingWidget* a = Add(&root, "a", 0, 0, 5, 5);
    RecordingWidget* b = Add(&root, "b", 0, 0, 5, 5);
    RecordingWidget* g = Add(b, "g", 0, 0, 5, 5);
    RecordingWidget stranger(&log, "s");
    EXPECT_EQ(nullptr, root.GetChildAt(-1));
    EXPECT_EQ(nullptr, root.GetChildAt(2));
    EXPECT_EQ(a, root.GetNextChild(nullptr));
    EXPECT_EQ(b, root.GetNextChild(a));
    EXPECT_EQ(nullptr, root.GetNextChild(b));
    EXPECT_EQ(nullptr, root.GetNextChild(&stranger));
    EXPECT_EQ(b, root.GetPrevChild(nullptr));
    EXPECT_EQ(a, root.GetPrevChild(b));
    EXPECT_EQ(nullptr, root.GetPrevChild(a));
    EXPECT_EQ(1, root.IndexOfChild(b));
    EXPECT_EQ(-1, root.IndexOfChild(g));
    // With 1 the search covers the whole subtree and finds the grandchild g; with 0 it looks at
    // direct children only.
    EXPECT_TRUE(root.HasChild(g, 1));
    EXPECT_FALSE(root.HasChild(g, 0));
    EXPECT_TRUE(g->IsDescendantOf(&root));
    EXPECT_FALSE(a->IsDescendantOf(b));
    EXPECT_FALSE(a->IsDescendantOf(nullptr));
}

// The front is the end of the child list and the back is index 0, so raising a turns "a b c" into
// "b c a".
TEST_F(WidgetTree, FrontAndBack) {
    RecordingWidget* a = Add(&root, "a", 0, 0, 5, 5);
    Add(&root, "b", 0, 0, 5, 5);
    RecordingWidget* c = Add(&root, "c", 0, 0, 5, 5);
    EXPECT_EQ(1, a->BringToFront());
    EXPECT_EQ("b c a", Names(root));
    EXPECT_EQ(1, c->SendToBack());
    EXPECT_EQ("c b a", Names(root));
    EXPECT_EQ(1, c->SendToBack());  // already there: still acts
    EXPECT_TRUE(c->IsClipDirty());
    RecordingWidget lone(&log, "lone");
    // Without a parent there is no list to move in, and the call answers 0.
    EXPECT_EQ(0, lone.BringToFront());
}

// A widget is unlisted while its attachment runs (its hooks, before it is
// listed) and while it is removed (OnDetach, after it was struck off). Raising
// or lowering it then moves nothing in the list: an attachment lists it where
// it was asked to go, a removal leaves it out.
TEST_F(WidgetTree, FrontAndBackWhileUnlisted) {
    struct Case {
        const char* name;
        // Key into the widget's table of hook callbacks; it selects the moment at which the raise
        // or lower request is made.
        const char* hook;
        bool front;
        enum { kAppend, kInsert, kInsertRefused, kRemove, kRemoveAll } how;
        // The names left in p after the operation. For an insertion before b the plain result
        // would be "a x b", so "a b x" and "x a b" show that the request made in the hook won.
        const char* order;
    };
    const Case cases[] = {
        {"front from OnCreateEx", "CreateEx", true, Case::kAppend, "a b x"},
        {"back from OnCreateEx", "CreateEx", false, Case::kAppend, "x a b"},
        {"back from OnSize", "Size", false, Case::kAppend, "x a b"},
        {"back from OnShow", "Show", false, Case::kAppend, "x a b"},
        {"back from OnMove", "Move", false, Case::kAppend, "x a b"},
        {"front from OnCreateEx, inserted", "CreateEx", true, Case::kInsert, "a b x"},
        {"back from OnCreateEx, inserted", "CreateEx", false, Case::kInsert, "x a b"},
        {"front from a refused OnCreateEx", "CreateEx", true, Case::kInsertRefused, "a b"},
        {"front from OnDetach", "Detach", true, Case::kRemove, "a b"},
        {"back from OnDetach", "Detach", false, Case::kRemove, "a b"},
        {"front from OnDetach, all removed", "Detach", true, Case::kRemoveAll, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingWidget* p = Add(&root, "p", 0, 0, 50, 50);
        Add(p, "a", 0, 0, 5, 5);
        RecordingWidget* b = Add(p, "b", 0, 0, 5, 5);
        RecordingWidget* x = Make("x", 5, 5);
        // Stays -1 until the hook has run. The callbacks test for that value, so only the first
        // call makes a request and later calls, such as those during clean-up, do nothing.
        int result = -1;
        x->on[c.hook] = [&] {
            if (result == -1) result = c.front ? x->BringToFront() : x->SendToBack();
        };
        const bool removing = c.how == Case::kRemove || c.how == Case::kRemoveAll;
        // A removal needs x in the list first. It is inserted with the callback taken out, giving
        // "a x b", and the callback is put back afterwards so that it answers to the removal
        // alone.
        if (removing) {
            x->on.erase(c.hook);
            ASSERT_EQ(1, p->InsertChild(x, 0, 0, b, 0));
            x->on[c.hook] = [&] {
                if (result == -1) result = c.front ? x->BringToFront() : x->SendToBack();
            };
        }
        switch (c.how) {
            case Case::kAppend:
                EXPECT_EQ(1, p->AppendChild(x, 0, 0));
                break;
            case Case::kInsert:
                EXPECT_EQ(1, p->InsertChild(x, 0, 0, b, 0));
                break;
            case Case::kInsertRefused:
                // The creation hook still runs and makes its request, but its 0 result refuses the
                // attachment, so x must not turn up in the list.
                x->createResult = 0;
                EXPECT_EQ(0, p->InsertChild(x, 0, 0, b, 0));
                break;
            case Case::kRemove:
                EXPECT_EQ(x, p->RemoveChild(x, 1));
                break;
            case Case::kRemoveAll:
                // The three are a, x and b. x asks to be raised in the middle of the sweep, which
                // must neither list it again nor upset the count.
                EXPECT_EQ(3, p->RemoveAllChildren(1));
                break;
        }
        EXPECT_EQ(1, result);  // it had a parent when asked
        EXPECT_EQ(c.order, Names(*p));
        // A refused widget was never taken over by p, so the test still has to delete it.
        if (c.how == Case::kInsertRefused) delete x;
        // Attached again later, it goes where that attachment puts it.
        if (c.how == Case::kAppend || c.how == Case::kInsert) {
            // With the callbacks gone, the second attachment makes no request of its own. Landing
            // between a and b therefore proves that the earlier request did not linger in x.
            x->on.clear();
            ASSERT_EQ(x, p->RemoveChild(x, 0));
            ASSERT_EQ(1, p->InsertChild(x, 0, 0, b, 0));
            EXPECT_EQ("a x b", Names(*p));
        }
        // Detach(0) hands p back instead of queueing it for release, so it can be deleted at once.
        // That takes its remaining children and its release list along and leaves root empty for
        // the next case.
        delete p->Detach(0);
    }
}

TEST_F(WidgetTree, RemoveOrder) {
    RecordingWidget* p = Add(&root, "p", 0, 0, 50, 50);
    RecordingWidget* owner = Add(&root, "owner", 0, 0, 5, 5);
    RecordingWidget* c = Add(p, "c", 0, 0, 5, 5);
    c->SetOwner(owner);
    log.Take();
    RecordingWidget stranger(&log, "s");
    // Removing a widget that is not a child gives null and logs nothing; the log checked below
    // holds c's detachment alone.
    EXPECT_EQ(nullptr, p->RemoveChild(&stranger, 0));
    EXPECT_EQ(c, p->RemoveChild(c, 0));
    EXPECT_EQ("c.Detach(0)", log.Take());
    EXPECT_EQ(nullptr, c->GetParent());
    EXPECT_EQ(nullptr, c->GetOwner());
    EXPECT_EQ(&root, c->GetRoot());  // kept until the next attachment
    // A second detachment finds no parent and answers null. As c was removed with 0, no release
    // list holds it and the test deletes it.
    EXPECT_EQ(nullptr, c->Detach(0));
    delete c;
}

TEST_F(WidgetTree, ReleasedWidgetsAreDeletedAtTheNextPass) {
    RecordingWidget* p = Add(&root, "p", 0, 0, 50, 50);
    RecordingWidget* c = Add(p, "c", 0, 0, 5, 5);
    // Keeps p from becoming empty when c leaves. A parent without children does not work through
    // its release list in a frame, as RemoveAllWaitsForAChildAgain shows.
    Add(p, "d", 0, 0, 5, 5);
    bool deleted = false;
    c->deleted = &deleted;
    // The argument 1 puts c on p's release list. It is still alive when the call returns and goes
    // only with the next frame.
    EXPECT_EQ(c, c->Detach(1));
    EXPECT_FALSE(deleted);
    Frame();
    EXPECT_TRUE(deleted);
}

TEST_F(WidgetTree, RemoveAllWaitsForAChildAgain) {
    RecordingWidget* p = Add(&root, "p", 0, 0, 50, 50);
    bool deletedA = false, deletedB = false;
    Add(p, "a", 0, 0, 5, 5)->deleted = &deletedA;
    Add(p, "b", 0, 0, 5, 5)->deleted = &deletedB;
    log.Take();
    EXPECT_EQ(2, p->RemoveAllChildren(1));
    EXPECT_EQ("a.Detach(1) b.Detach(1)", log.Take());
    Frame();
    Frame();
    EXPECT_FALSE(deletedA);  // no child, no synchronisation
    // Any new child is enough to make p take part in the frame again, and the widgets released
    // earlier are then deleted.
    Add(p, "c", 0, 0, 5, 5);
    Frame();
    EXPECT_TRUE(deletedA);
    EXPECT_TRUE(deletedB);
}

// p is never attached to root, so no frame can do the work: its destructor alone must delete a,
// waiting on the release list, and the children b and c.
TEST_F(WidgetTree, ParentDeletesItsReleaseListAndChildren) {
    RecordingWidget* p = Make("p", 50, 50);
    bool deletedA = false, deletedB = false, deletedC = false;
    ASSERT_EQ(1, p->AppendChild(Make("a"), 0, 0));
    ASSERT_EQ(1, p->AppendChild(Make("b"), 0, 0));
    ASSERT_EQ(1, p->AppendChild(Make("c"), 0, 0));
    auto* b = static_cast<RecordingWidget*>(p->GetChildAt(1));
    auto* c = static_cast<RecordingWidget*>(p->GetChildAt(2));
    static_cast<RecordingWidget*>(p->GetChildAt(0))->deleted = &deletedA;
    b->deleted = &deletedB;
    c->deleted = &deletedC;
    // Each child hears of it while it still sees its parent, before its deletion.
    std::string seen;
    for (RecordingWidget* w : {b, c})
        w->on["Detach"] = [&seen, w, p, &deletedB] {
            seen += Format("%s:%d,%d ", w->GetName(), w->GetParent() == p, deletedB);
        };
    p->GetChildAt(0)->Detach(1);
    // Drops the entry of a's own detachment. The later check thus shows that a is not told a
    // second time when p dies.
    log.Take();
    delete p;
    EXPECT_TRUE(deletedA);
    EXPECT_TRUE(deletedB);
    EXPECT_TRUE(deletedC);
    EXPECT_EQ("b.Detach(1) c.Detach(1)", log.Take({"Detach"}));
    // Each entry reads name:parent still visible,b already deleted. The 0 for b and the 1 for c
    // show that children are detached and deleted one after the other, not all detached first.
    EXPECT_EQ("b:1,0 c:1,1 ", seen);
}

TEST_F(WidgetTree, ShowEnableStretchMarkTheSubtree) {
    RecordingWidget* p = Add(&root, "p", 0, 0, 50, 50);
    RecordingWidget* c = Add(p, "c", 0, 0, 5, 5);
    // The frame clears the dirty marks left by attaching, so the marks checked below come from the
    // calls under test. The later Frame calls serve the same end.
    Frame();
    log.Take();
    // p is already shown: the call succeeds, but no hook runs and nothing is marked.
    EXPECT_EQ(1, p->Show(1));
    EXPECT_EQ("", log.Take({"Show", "ParentShow"}));
    EXPECT_FALSE(c->IsClipDirty());
    EXPECT_EQ(1, p->Show(0));
    EXPECT_EQ("p.Show(0) c.ParentShow(0)", log.Take({"Show", "ParentShow"}));
    EXPECT_TRUE(p->IsClipDirty());
    EXPECT_TRUE(c->IsClipDirty());
    Frame();
    EXPECT_EQ(1, c->Enable(0));
    EXPECT_TRUE(c->IsClipDirty());
    EXPECT_EQ(0, c->Enable(0));
    Frame();
    EXPECT_EQ(0, c->SetStretch(0));  // marks in every case
    EXPECT_TRUE(c->IsClipDirty());
}

// Absolute positions add up along the parents: g is at y 20 + 2 + 3 = 25, and after p moves to
// 30,40 it is at 34,45 without being moved itself.
TEST_F(WidgetTree, PositionsAreVetoableAndGuarded) {
    RecordingWidget* p = Add(&root, "p", 10, 20, 100, 100);
    RecordingWidget* c = Add(p, "c", 1, 2, 10, 10);
    RecordingWidget* g = Add(c, "g", 3, 3, 5, 5);
    EXPECT_EQ(11, c->GetAbsX());
    EXPECT_EQ(25, g->GetAbsY());
    log.Take();

    EXPECT_EQ(1, p->SetPos(30, 40));
    EXPECT_EQ(34, g->GetAbsX());
    EXPECT_EQ(45, g->GetAbsY());

    // A 0 from the moving hook vetoes the move: SetPos answers 0 and the old position stays.
    c->movingResult = 0;
    EXPECT_EQ(0, c->SetPos(50, 50));
    EXPECT_EQ(1, c->GetX());
    c->movingResult = 1;

    int inner = -1;
    // SetPos called from the widget's own move hook is refused with 0, which keeps the hook from
    // recursing and the outer position of 7,8 intact.
    c->on["Move"] = [&] { inner = c->SetPos(0, 0); };
    EXPECT_EQ(1, c->SetPos(7, 8));
    EXPECT_EQ(0, inner);
    EXPECT_EQ(7, c->GetX());
    c->on.erase("Move");

    // The parent stands at 30,40, so absolute 100,100 is stored as the relative position 70,60.
    c->SetAbsPos(100, 100);
    EXPECT_EQ(70, c->GetX());
    EXPECT_EQ(60, c->GetY());
    // Centring a 10 x 10 widget in 400 x 300 gives 195,145; the offsets 1 and -1 make it 196,144.
    c->CenterIn(nullptr, 1, -1);  // the root: 400 x 300
    EXPECT_EQ(196, c->GetAbsX());
    EXPECT_EQ(144, c->GetAbsY());
    EXPECT_EQ((Rect{196, 144, 206, 154}), c->GetAbsRect());
}

TEST_F(WidgetTree, HooksMayChangeThePositionAndSizeBeforeTheyAreStored) {
    // Snaps positions to a 10-pixel grid and keeps widths at 50 at most.
    class Snapping : public RecordingWidget {
    public:
        using RecordingWidget::RecordingWidget;
        // The hook gets pointers and may rewrite the position before it is stored: 37,64 becomes
        // 30,60. The remainder keeps its sign, so negative positions snap towards zero.
        int OnMoving(int* x, int* y) override {
            *x -= *x % 10;
            *y -= *y % 10;
            return 1;
        }
        int OnSizing(int* width, int* height) override {
            if (*width > 50) *width = 50;
            (void)height;
            return 1;
        }
    };
    auto* s = new Snapping(&log, "s", 10, 10);
    ASSERT_EQ(1, root.AppendChild(s, 0, 0));
    RecordingWidget* k = Add(s, "k", 1, 1, 2, 2);
    log.Take();
    EXPECT_EQ(1, s->SetPos(37, 64));
    EXPECT_EQ("30,60", Format("%d,%d", s->GetX(), s->GetY()));
    EXPECT_EQ("31,61", Format("%d,%d", k->GetAbsX(), k->GetAbsY()));
    EXPECT_EQ(1, s->SetSize(80, 30));
    // The hooks and the child are told the adjusted values, 50 instead of the requested 80.
    EXPECT_EQ("s.Move(30,60) s.Size(50,30) k.ParentSize(50,30)", log.Take());
    EXPECT_EQ(50, s->GetWidth());
}

TEST_F(WidgetTree, SizesKeepNonPositiveValues) {
    RecordingWidget* c = Add(&root, "c", 0, 0, 10, 10);
    Add(c, "k", 0, 0, 2, 2);
    log.Take();
    // A width or height that is not positive keeps its old value while the other one is applied:
    // -5,40 on 10 x 10 gives 10 x 40. Even 0,0 succeeds and reports the unchanged size.
    EXPECT_EQ(1, c->SetSize(-5, 40));
    EXPECT_EQ("c.Size(10,40) k.ParentSize(10,40)", log.Take({"Size", "ParentSize"}));
    EXPECT_EQ(1, c->SetSize(0, 0));
    EXPECT_EQ("c.Size(10,40)", log.Take({"Size"}));
    int inner = -1;
    // Resizing from within the size hook is refused, as moving is from within the move hook.
    c->on["Size"] = [&] { inner = c->SetSize(1, 1); };
    c->SetSize(20, 20);
    EXPECT_EQ(0, inner);
    EXPECT_EQ(20, c->GetWidth());
}

// Runs the given number of updates and writes the distance covered by each one as "dx,dy". A step
// that does not move shows as "0,0", which makes the end step visible.
std::string Steps(GUI& w, int updates) {
    std::string out;
    for (int i = 0; i < updates; ++i) {
        Point before;
        w.GetPos(&before);
        w.Update(0);
        Point after;
        w.GetPos(&after);
        out += Format("%s%d,%d", out.empty() ? "" : " ", after.x - before.x, after.y - before.y);
    }
    return out;
}

TEST_F(WidgetTree, MoveFormsQueueTheirSteps) {
    struct Case {
        int form;  // 0 uniform, 1 accelerated, 2 decelerated
        int dx, dy, steps;
        const char* expected;  // per update, the end step included
    };
    // Whole-number steps leave a remainder that the queue must make up. Uniform 10 in 3 steps
    // gives 3 + 3 + 3 and an extra step of 1; accelerated 100 in 4 gives 12 + 25 + 37 and a last
    // step of 26. The decelerated form is the same sequence backwards. No distance leaves just the
    // end step.
    const Case cases[] = {
        {0, 10, 0, 3, "3,0 3,0 3,0 1,0 0,0"},
        {0, -10, 5, 3, "-3,1 -3,1 -3,1 -1,2 0,0"},
        {1, 100, 0, 4, "12,0 25,0 37,0 26,0 0,0"},
        {2, 100, 0, 4, "26,0 37,0 25,0 12,0 0,0"},
        {1, 9, 9, 1, "9,9 0,0"},
        {1, 30, -100, 4, "3,-12 7,-25 11,-37 9,-26 0,0"},
        {2, 30, -100, 4, "9,-26 11,-37 7,-25 3,-12 0,0"},
        {0, 0, 0, 3, "0,0"},
    };
    for (const Case& c : cases) {
        RecordingWidget* w = Add(&root, "w", 50, 50, 5, 5);
        log.Take();
        int (GUI::*form)(int, int, int, int) = c.form == 0   ? &GUI::MoveTo
                                               : c.form == 1 ? &GUI::MoveToAccelerated
                                                             : &GUI::MoveToDecelerated;
        ASSERT_EQ(1, (w->*form)(50 + c.dx, 50 + c.dy, c.steps, 0));
        Point target;
        // Besides filling in the target, the call returns the number of queued steps, end step
        // included, which is exactly how many updates empty the queue.
        int queued = w->GetMoveTarget(&target);
        EXPECT_EQ(Format("%d,%d", 50 + c.dx, 50 + c.dy), PointText(target));
        EXPECT_EQ(c.expected, Steps(*w, queued)) << c.form << " " << c.dx;
        EXPECT_EQ("w.MoveEnd()", log.Take({"MoveEnd"}));
        EXPECT_FALSE(w->IsMoving());
        delete w;
    }
}

TEST_F(WidgetTree, MoveEndReachesTheOwner) {
    RecordingWidget* owner = Add(&root, "owner", 0, 0, 5, 5);
    RecordingWidget* w = Add(&root, "w", 0, 0, 5, 5);
    w->SetOwner(owner);
    ASSERT_EQ(1, w->MoveTo(10, 0, 3, 0));
    log.Take();
    // Ten pixels in 3 steps take four updates, 3 + 3 + 3 + 1. The owner hears nothing until the
    // fifth, the end step.
    for (int i = 0; i < 4; ++i) w->Update(0);
    EXPECT_EQ("", log.Take({"Notify"}));
    w->Update(0);
    EXPECT_EQ("owner.Notify(w,98,0,0)", log.Take({"Notify"}));
}

TEST_F(WidgetTree, MoveQueueRules) {
    RecordingWidget* w = Add(&root, "w", 0, 0, 5, 5);
    EXPECT_EQ(0, w->MoveTo(10, 10, 0, 0));
    ASSERT_EQ(1, w->MoveTo(10, 0, 2, 0));
    ASSERT_EQ(1, w->MoveTo(10, 10, 2, 1));  // appended: starts from the queued target
    Point target;
    // Each move of 10 in 2 steps divides evenly into 5 + 5 and adds its end step: 3 + 3 = 6.
    EXPECT_EQ(6, w->GetMoveTarget(&target));
    EXPECT_EQ("10,10", PointText(target));
    ASSERT_EQ(1, w->MoveTo(0, 0, 1, 1));  // the current position: only the end step is added
    EXPECT_EQ(7, w->GetMoveTarget(nullptr));
    // Replaces all seven queued steps with 2 + 2 and an end step.
    ASSERT_EQ(1, w->MoveTo(4, 0, 2, 0));  // not appended: starts afresh
    EXPECT_EQ(3, w->GetMoveTarget(&target));
    EXPECT_TRUE(w->IsMoving());
    // Disabling makes IsMoving answer no but keeps the queue: after enabling again, one update
    // leaves 2 of the 3 steps.
    w->Enable(0);
    EXPECT_FALSE(w->IsMoving());
    w->Enable(1);
    w->movingResult = 0;  // a veto still uses the step up
    w->Update(0);
    EXPECT_EQ(2, w->GetMoveTarget(nullptr));
    EXPECT_EQ(0, w->GetX());
    w->StopMoving();
    log.Take();
    w->Update(0);
    EXPECT_EQ("", log.Take({"MoveEnd"}));
}

}  // namespace
