// Content binding, dirty rectangles and the update and draw passes, checked
// through the painter's dirty area and recorded draws.
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "GuiTestKit.h"
#include "engine/sound/Sound.h"
#include "platform/audio/null/NullAudioDevice.h"
#include "tests/support/SoundFiles.h"

using namespace guitest;

namespace {

constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kYellow = 0xFFFF00,
                   kGround = 0x202020;

class WidgetFrame : public GuiFixture {
protected:
    void SetUp() override {
        GuiFixture::SetUp();
        red = AddTexture("Game.Red", 30, 40, kRed);
        green = AddTexture("Game.Green", 10, 10, kGreen);
        blue = AddTexture("Game.Blue", 10, 10, kBlue);
        yellow = AddTexture("Game.Yellow", 10, 10, kYellow);
        AddTexture("Game.Back", 64, 32, kBlue);
        AddAnimation("Game.Card", {"texture='Game.Red' rectangle='0,0,30,40' offset='2,3'"});
        AddAnimation("Game.Flash", {"texture='Game.Green' rectangle='0,0,10,10'",
                                    "texture='Game.Blue' rectangle='0,0,10,10'",
                                    "texture='Game.Yellow' rectangle='0,0,10,10'"});
        // The frame loop draws no background of its own: as in the program, a
        // widget that covers the window repaints whatever area is dirty.
        AddTexture("Game.Ground", 400, 300, kGround);
        auto* ground = new GUI;
        ASSERT_EQ(1, ground->CreateWithImage("ground", "Game.Ground", 0, 0, 0, 0, nullptr, 0));
        ASSERT_EQ(1, root.AppendChild(ground, 0, 0));
        Frame();
        TakePresented();
    }
    // A widget showing the red card at (x, y), drawn once so that its area is
    // on record and nothing is left to present.
    RecordingWidget* Card(int x, int y) {
        RecordingWidget* w = Add(&root, "card", x, y, 30, 40);
        EXPECT_EQ(1, w->BindAnimation("Game.Card", 0, 0, 0));
        Frame();
        TakePresented();
        return w;
    }
    uint32_t red = 0, green = 0, blue = 0, yellow = 0;
};

TEST_F(WidgetFrame, BindingRecordsKindAndName) {
    RecordingWidget* w = Add(&root, "w", 0, 0, 5, 5);
    log.Take();
    EXPECT_EQ(0, w->BindAnimation("Game.None", 0, 0, 0));
    EXPECT_EQ(nullptr, w->GetContentPlayer());
    EXPECT_EQ(0, w->BindImage("Game.None", 0, 0, 0, 0, 0, 0, 255, 0, 0));

    EXPECT_EQ(1, w->BindAnimation("Game.Flash", 1, 2, 0));
    EXPECT_EQ(2, w->GetContentFrameCount());
    EXPECT_EQ(blue, w->GetContentFrame(0)->texture);
    EXPECT_EQ(nullptr, w->GetContentFrame(2));
    EXPECT_EQ(GUICONTENT_ANIMATION, w->GetContentRecord().kind);
    AniPlayer* player = w->GetContentPlayer();

    // Binding again keeps the player object; a failed fill keeps the record.
    EXPECT_EQ(0, w->BindAnimation("Game.Flash", 3, 1, 0));
    EXPECT_STREQ("Game.Flash", w->GetContentRecord().name);
    EXPECT_EQ(1, w->BindImage("Game.Back", 0, 0, 0, 0, 0, 0, 128, 2, 1));
    EXPECT_EQ(player, w->GetContentPlayer());
    EXPECT_EQ(GUICONTENT_IMAGE, w->GetContentRecord().kind);
    EXPECT_STREQ("Game.Back", w->GetContentRecord().name);
    EXPECT_EQ(64, w->GetWidth());  // fit: through SetSize, the widget is attached
    EXPECT_EQ("w.Size(64,32)", log.Take({"Size"}));

    EXPECT_EQ(1, w->UnbindContent());
    EXPECT_EQ(nullptr, w->GetContentPlayer());
    EXPECT_EQ(GUICONTENT_NONE, w->GetContentRecord().kind);
    EXPECT_STREQ("", w->GetContentRecord().name);
    EXPECT_EQ(0, w->FitToContent());
    EXPECT_EQ(0, w->GetContentFrameCount());
    EXPECT_EQ(0, w->SetContentFrame(1, 1, 1));
}

TEST_F(WidgetFrame, FitBeforeAttachmentSetsTheSizeDirectly) {
    RecordingWidget* w = Make("w", 5, 5);
    ASSERT_EQ(1, w->BindAnimation("Game.Card", 0, 0, 1));
    EXPECT_EQ(30, w->GetWidth());
    EXPECT_EQ("", log.Take({"Size"}));
    GUI uncreated;
    ASSERT_EQ(1, uncreated.BindAnimation("Game.Card", 0, 0, 0));
    EXPECT_EQ(0, uncreated.FitToContent());
    delete w;
}

TEST_F(WidgetFrame, DrawShowsTheCurrentFrameAtItsOffset) {
    RecordingWidget* w = Add(&root, "w", 50, 60, 30, 40);
    ASSERT_EQ(1, w->BindAnimation("Game.Card", 0, 0, 0));
    Frame();
    EXPECT_EQ("52,63,30,40", TakePresented());
    EXPECT_EQ("[52,63,82,103]", RectText(w->GetStoredClipRect()));
    EXPECT_EQ(kRed, PixelAt(52, 63));
    EXPECT_EQ(kRed, PixelAt(81, 102));
    EXPECT_EQ(kGround, PixelAt(51, 63));
    EXPECT_EQ(kGround, PixelAt(82, 102));

    // Standing still with the same frame: nothing is presented.
    Frame();
    EXPECT_EQ("none", TakePresented());

    // Stretched, the frame covers the widget's whole size.
    w->SetStretch(1);
    w->SetSize(100, 20);
    Frame();
    EXPECT_EQ("52,63,100,40", TakePresented());
    EXPECT_EQ(kRed, PixelAt(151, 82));
    EXPECT_EQ(kGround, PixelAt(60, 90));  // the old area, repainted without the card
}

TEST_F(WidgetFrame, BlendMethodIsRestoredAfterTheDraw) {
    AddAnimation("Game.Add", {"texture='Game.Green' rectangle='0,0,10,10' method='2'"});
    AddAnimation("Game.Odd", {"texture='Game.Blue' rectangle='0,0,10,10' method='7'"});
    RecordingWidget* a = Add(&root, "a", 0, 0, 10, 10);
    RecordingWidget* b = Add(&root, "b", 20, 0, 10, 10);
    ASSERT_EQ(1, a->BindAnimation("Game.Add", 0, 0, 0));
    ASSERT_EQ(1, b->BindAnimation("Game.Odd", 0, 0, 0));
    int modeSeenByB = 0;
    b->on["Draw"] = [&] { modeSeenByB = painter->GetBlendMode(); };
    Frame();
    EXPECT_EQ(1, modeSeenByB);
    EXPECT_EQ(1, painter->GetBlendMode());
    EXPECT_EQ(0x20FF20u, PixelAt(0, 0));  // added to the ground
    EXPECT_EQ(kBlue, PixelAt(20, 0));     // method 7 leaves the mode alone
}

TEST_F(WidgetFrame, ContentSoundsFollowTheRootsMute) {
    setenv("CLIENT_AUDIO_BACKEND", "null", 1);
    ASSERT_EQ(1, LoadSoundModule("Sound.dll", 44100));
    const std::vector<uint8_t> wav = testsupport::MakeWav(1, 11025, testsupport::Ramp(8));
    const uint32_t click = LoadEffect(wav.data(), static_cast<uint32_t>(wav.size()));
    ASSERT_NE(0u, click);
    FakeLibrary::Animation ticks;
    for (uint32_t texture : {green, blue}) {
        ticks.frames.push_back(FakeLibrary::Frame(texture, 10, 10));
        ticks.frames.back().effect = click;
    }
    library.animations["Game.Ticks"] = ticks;
    RecordingWidget* w = Add(&root, "w", 10, 10, 10, 10);
    ASSERT_EQ(1, w->BindAnimation("Game.Ticks", 0, 0, 0));
    w->PlayContent(-1, 1, 0);
    std::vector<size_t> played = {audio::TakeRecordedPlaybacks().size()};
    root.EnableSound(0);
    Frame();
    played.push_back(audio::TakeRecordedPlaybacks().size());
    root.EnableSound(1);
    Frame();
    played.push_back(audio::TakeRecordedPlaybacks().size());
    EXPECT_EQ((std::vector<size_t>{1, 0, 1}), played);  // the start, a muted tick, a tick
    delete w;
    UnloadSoundModule();
}

TEST_F(WidgetFrame, ClipFlagClipsToThePlayerSize) {
    AddTexture("Game.Big", 100, 100, kRed);
    AddAnimation("Game.Clip", {"texture='Game.Big' rectangle='0,0,100,100' offset='-5,-5'"},
                 "size='40,20' clip='1'");
    RecordingWidget* w = Add(&root, "w", 10, 10, 60, 60);
    ASSERT_EQ(1, w->BindAnimation("Game.Clip", 0, 0, 0));
    Frame();
    EXPECT_EQ(kRed, PixelAt(10, 10));
    EXPECT_EQ(kRed, PixelAt(49, 29));
    EXPECT_EQ(kGround, PixelAt(9, 10));
    EXPECT_EQ(kGround, PixelAt(50, 10));
    EXPECT_EQ(kGround, PixelAt(10, 30));
}

TEST_F(WidgetFrame, MovingRepaintsTheOldAndTheNewArea) {
    RecordingWidget* w = Card(10, 10);
    w->SetPos(100, 10);
    EXPECT_EQ("none", Dirty());  // nothing until the next draw
    Frame();
    EXPECT_EQ("12,13,120,40", TakePresented());
    EXPECT_EQ("[102,13,132,53]", RectText(w->GetStoredClipRect()));
    EXPECT_EQ(kGround, PixelAt(12, 13));
    EXPECT_EQ(kRed, PixelAt(102, 13));
}

TEST_F(WidgetFrame, HidingRepaintsTheOldAreaAndSkipsTheDraw) {
    RecordingWidget* w = Card(10, 10);
    w->Show(0);
    Frame();
    EXPECT_EQ("12,13,30,40", TakePresented());
    EXPECT_EQ(kGround, PixelAt(20, 20));
    Frame();
    EXPECT_EQ("none", TakePresented());
    w->Show(1);
    Frame();
    EXPECT_EQ("12,13,30,40", TakePresented());
    EXPECT_EQ(kRed, PixelAt(20, 20));
}

TEST_F(WidgetFrame, ChangingFramesForceTheirAreaDirtyEveryFrame) {
    RecordingWidget* w = Add(&root, "w", 10, 10, 10, 10);
    ASSERT_EQ(1, w->BindAnimation("Game.Flash", 0, 0, 0));
    w->PlayContent(-1, 1, 1);
    std::vector<std::string> presented;
    std::vector<uint32_t> shown;
    for (int i = 0; i < 4; ++i) {
        Frame();
        presented.push_back(TakePresented());
        shown.push_back(PixelAt(15, 15));
    }
    EXPECT_EQ((std::vector<std::string>(4, "10,10,10,10")), presented);
    EXPECT_EQ((std::vector<uint32_t>{kBlue, kYellow, kGreen, kBlue}), shown);
    w->StopContent();
    Frame();
    EXPECT_EQ("none", TakePresented());
    // An explicit frame change, even to the same frame when marked.
    w->SetContentFrame(1, 1, 1);
    Frame();
    EXPECT_EQ("10,10,10,10", TakePresented());
}

TEST_F(WidgetFrame, ContentEndIsReportedAfterTheLastFrame) {
    RecordingWidget* owner = Add(&root, "owner", 0, 0, 5, 5);
    RecordingWidget* w = Add(&root, "w", 10, 10, 10, 10);
    w->SetOwner(owner);
    ASSERT_EQ(1, w->BindAnimation("Game.Flash", 0, 0, 0));
    w->PlayContent(1, 1, 1);
    painter->BeginScene(0);  // frame 0 shows before the first update
    root.Draw();
    painter->EndScene(1);
    std::vector<uint32_t> shown{PixelAt(15, 15)};
    std::vector<std::string> ends;
    log.Take();
    for (int i = 0; i < 4; ++i) {
        Frame();
        shown.push_back(PixelAt(15, 15));
        ends.push_back(log.Take({"ContentEnd", "Notify"}));
    }
    // A one-pass play shows every frame and ends at the update after the last.
    EXPECT_EQ((std::vector<uint32_t>{kGreen, kBlue, kYellow, kYellow, kYellow}), shown);
    EXPECT_EQ((std::vector<std::string>{"", "", "w.ContentEnd() owner.Notify(w,97,0,0)", ""}),
              ends);
}

TEST_F(WidgetFrame, PainterClipCutsReportedAreas) {
    RecordingWidget* w = Add(&root, "w", 10, 10, 30, 40);
    ASSERT_EQ(1, w->BindAnimation("Game.Card", 0, 0, 0));
    Rect area{0, 0, 100, 100};
    Rect out;
    w->SetPaintClip(20, 20, 10, 10);
    EXPECT_EQ(1, w->GetClipRect(&area, &out, 0));
    EXPECT_EQ("[20,20,30,30]", RectText(out));
    EXPECT_EQ("[20,20,30,30]", TakeDirty());
    w->SetPaintClip(20, 20, 10, 10);               // presenting ended the scene's clip
    EXPECT_EQ(1, w->GetClipRect(&area, &out, 0));  // unchanged: nothing marked
    EXPECT_EQ("none", TakeDirty());
    w->SetPaintClip(20, 20, 10, 10);
    Rect outside{200, 200, 210, 210};
    EXPECT_EQ(0, w->GetClipRect(&outside, &out, 0));
    EXPECT_EQ("[0,0,0,0]", RectText(out));
    EXPECT_EQ("[20,20,30,30]", TakeDirty());  // the old area
    w->SetPaintClipRect(nullptr, nullptr);
    EXPECT_EQ(1, w->GetClipRect(&outside, &out, 0));
    EXPECT_EQ("[200,200,210,210]", RectText(out));

    GUI detached;
    EXPECT_EQ(0, detached.GetClipRect(&area, &out, 1));
    EXPECT_EQ("[200,200,210,210]", RectText(out));  // untouched
}

TEST_F(WidgetFrame, OnDrawThatClipsItsChildren) {
    // A panel that keeps its children inside itself, as the list and video panels do.
    class ClippingPanel : public RecordingWidget {
    public:
        using RecordingWidget::RecordingWidget;
        int OnDraw(int x, int y, int w, int h) override {
            SetPaintClip(x, y, w, h);
            DrawChildren();
            SetPaintClipRect(nullptr, nullptr);
            return 0;
        }
    };
    auto* panel = new ClippingPanel(&log, "panel", 20, 20);
    ASSERT_EQ(1, root.AppendChild(panel, 100, 100));
    RecordingWidget* c = Add(panel, "c", 10, 10, 30, 40);
    ASSERT_EQ(1, c->BindAnimation("Game.Card", 0, 0, 0));
    log.Take();
    Frame();
    EXPECT_EQ("c.Draw(110,110)", log.Take({"Draw"}));  // once
    EXPECT_EQ("[112,113,120,120]", RectText(c->GetStoredClipRect()));
    EXPECT_EQ(kRed, PixelAt(119, 119));
    EXPECT_EQ(kGround, PixelAt(120, 119));
    Rect clip;
    painter->GetClipRect(&clip);
    EXPECT_TRUE(Rect::IsEmpty(&clip));
}

TEST_F(WidgetFrame, InvalidateWidensAndMarks) {
    RecordingWidget* p = Add(&root, "p", 0, 0, 50, 50);
    RecordingWidget* c = Add(p, "c", 0, 0, 5, 5);
    Frame();
    // A widget without content reports its area only when it is recomputed.
    EXPECT_EQ("[0,0,0,0]", RectText(p->GetStoredClipRect()));
    EXPECT_EQ("[0,0,50,50]", RectText(p->InvalidateNow(nullptr, 0)));
    Rect extra{100, 100, 110, 110};
    Rect empty{};
    EXPECT_EQ("[0,0,50,50]", RectText(p->Invalidate(&empty, 0)));
    EXPECT_EQ("[0,0,110,110]", RectText(p->Invalidate(&extra, 0)));
    EXPECT_FALSE(c->IsClipDirty());
    p->Invalidate(nullptr, 1);
    EXPECT_TRUE(c->IsClipDirty());
    TakeDirty();
    EXPECT_EQ("[0,0,50,50]", RectText(p->InvalidateNow(nullptr, 0)));
    EXPECT_EQ("[0,0,110,110]", TakeDirty());  // the widened area, then the real one
    EXPECT_FALSE(p->IsClipDirty());

    GUI bare;
    bare.SetContentAlpha(10, 0, -1);  // no content: only marks
    EXPECT_TRUE(bare.IsClipDirty());
}

TEST_F(WidgetFrame, ContentAlphaChangesFramesAndMarks) {
    RecordingWidget* w = Card(0, 0);
    w->SetContentAlpha(100, 2, -1);
    EXPECT_EQ(155, w->GetContentFrame(0)->alpha);
    EXPECT_TRUE(w->IsClipDirty());
}

TEST_F(WidgetFrame, PassesSkipDisabledAndHiddenAndStopAtZero) {
    RecordingWidget* a = Add(&root, "a", 0, 0, 5, 5);
    RecordingWidget* b = Add(&root, "b", 0, 0, 5, 5);
    RecordingWidget* a1 = Add(a, "a1", 0, 0, 5, 5);
    Add(a1, "a2", 0, 0, 5, 5);
    Add(b, "b1", 0, 0, 5, 5);
    a->updateResult = 0;  // its children are not updated
    b->Enable(0);
    a1->drawResult = 0;  // its children are not drawn
    b->Show(0);
    log.Take();
    Frame();
    EXPECT_EQ("a.Update() a.Draw(0,0) a1.Draw(0,0)", log.Take({"Update", "Draw"}));
}

// A widget that says nothing about its updates (it neither declares frame
// updates nor plays nor moves) and counts the visits of the update pass.
class Counted : public GUI {
public:
    explicit Counted(int* visits, const char* name = "counted") : m_visits(visits) {
        Create(name, 10, 10, nullptr, 0);
    }
    int Update(float dt) override {
        ++*m_visits;
        if (onUpdate) onUpdate();
        return GUI::Update(dt) && updateResult;
    }
    std::function<void()> onUpdate;
    int updateResult = 1;

private:
    int* m_visits;
};

TEST_F(WidgetFrame, AnIdleTreeIsNotVisitedByTheUpdatePass) {
    int visits = 0;
    std::vector<Counted*> panels;
    for (int i = 0; i < 20; ++i) {
        auto* panel = new Counted(&visits);
        ASSERT_EQ(1, root.AppendChild(panel, i * 10, 0));
        panels.push_back(panel);
        for (int j = 0; j < 50; ++j) ASSERT_EQ(1, panel->AppendChild(new Counted(&visits), 0, j));
    }
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(0, visits);
    // One that declares its frame updates is visited every frame, alone, and
    // no longer once it stops declaring.
    Counted* ticking = panels[7];
    ticking->SetFrameUpdates(1);
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(5, visits);
    ticking->SetFrameUpdates(0);
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(5, visits);
}

TEST_F(WidgetFrame, PlayingAndMovingWidgetsAreVisitedUntilTheyAreDone) {
    int plays = 0, moves = 0;
    auto* flash = new Counted(&plays, "flash");
    ASSERT_EQ(1, root.AppendChild(flash, 10, 10));
    ASSERT_EQ(1, flash->BindAnimation("Game.Flash", 0, 0, 1));
    auto* mover = new Counted(&moves, "mover");
    ASSERT_EQ(1, root.AppendChild(mover, 0, 0));
    // Both start while they are in no tree: they are visited once attached.
    auto* later = new Counted(&moves, "later");
    later->MoveTo(30, 0, 3, 0);
    flash->PlayContent(1, 1, 1);
    mover->MoveTo(40, 20, 4, 0);
    ASSERT_EQ(1, mover->AppendChild(later, 0, 0));
    std::vector<uint32_t> shown;
    for (int i = 0; i < 8; ++i) {
        Frame();
        shown.push_back(PixelAt(15, 15));
    }
    // The play shows each frame, ends, and is then left alone.
    EXPECT_EQ((std::vector<uint32_t>{kBlue, kYellow, kYellow, kYellow, kYellow, kYellow, kYellow,
                                     kYellow}),
              shown);
    EXPECT_EQ(3, plays);
    Point at;
    mover->GetPos(&at);
    EXPECT_EQ(40, at.x);
    EXPECT_EQ(20, at.y);
    later->GetPos(&at);
    EXPECT_EQ(30, at.x);
    EXPECT_FALSE(mover->IsMoving() || later->IsMoving());
    const int moved = moves;
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(moved, moves);
}

// The listed widgets are visited as a walk of the tree would visit them.
TEST_F(WidgetFrame, TheUpdatePassKeepsTheTreesRules) {
    struct Case {
        const char* name;
        std::function<void(Counted* a, Counted* a1, Counted* b)> change;
        const char* visited;
    };
    const std::vector<Case> cases = {
        {"parents first, siblings in order", [](Counted*, Counted*, Counted*) {}, "a a1 b"},
        {"a disabled parent hides its children",
         [](Counted* a, Counted*, Counted*) { a->Enable(0); }, "b"},
        {"an update that returns 0 stops its children",
         [](Counted* a, Counted*, Counted*) { a->updateResult = 0; }, "a b"},
        {"order follows the tree, not the listing",
         [](Counted* a, Counted*, Counted*) { a->BringToFront(); }, "b a a1"},
        {"a widget taken out of the tree is not visited",
         [](Counted* a, Counted* a1, Counted*) { a->RemoveChild(a1, 0); }, "a b"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        std::string visited;
        int visits = 0;
        auto* b = new Counted(&visits, "b");
        auto* a = new Counted(&visits, "a");
        auto* a1 = new Counted(&visits, "a1");
        ASSERT_EQ(1, root.AppendChild(a, 0, 0));
        ASSERT_EQ(1, root.AppendChild(b, 0, 0));
        ASSERT_EQ(1, a->AppendChild(a1, 0, 0));
        // Listed child first, parents last.
        for (Counted* w : {a1, b, a}) {
            w->SetFrameUpdates(1);
            w->onUpdate = [&visited, w] {
                visited += (visited.empty() ? "" : " ") + std::string(w->GetName());
            };
        }
        k.change(a, a1, b);
        Frame();
        EXPECT_EQ(k.visited, visited);
        if (!a1->GetParent()) delete a1;
        delete a;
        delete b;
    }
}

TEST_F(WidgetFrame, AnUpdateMayDeleteAWidgetListedAfterIt) {
    int visits = 0;
    auto* first = new Counted(&visits, "first");
    auto* second = new Counted(&visits, "second");
    ASSERT_EQ(1, root.AppendChild(first, 0, 0));
    ASSERT_EQ(1, root.AppendChild(second, 0, 0));
    second->SetFrameUpdates(1);
    first->SetFrameUpdates(1);
    first->onUpdate = [&] {
        delete second;
        second = nullptr;
    };
    Frame();
    EXPECT_EQ(1, visits);
    first->onUpdate = nullptr;
    Frame();
    EXPECT_EQ(2, visits);
}

// A widget taken out of one tree and never deleted outlives its root, or
// goes to another root: neither root keeps it.
TEST_F(WidgetFrame, AListedWidgetLeavesItsRoot) {
    int visits = 0;
    auto* stray = new Counted(&visits, "stray");
    stray->SetFrameUpdates(1);
    {
        GuiKernel other;
        other.AttachWindow(hwnd, painter, 400, 300);
        ASSERT_EQ(1, other.AppendChild(stray, 0, 0));
        other.UpdateFrame(0);
        EXPECT_EQ(1, visits);
        stray->Detach(0);
    }
    ASSERT_EQ(1, root.AppendChild(stray, 0, 0));
    Frame();
    EXPECT_EQ(2, visits);
    {
        GuiKernel other;
        other.AttachWindow(hwnd, painter, 400, 300);
        stray->Detach(0);
        ASSERT_EQ(1, other.AppendChild(stray, 0, 0));
        Frame();
        EXPECT_EQ(2, visits);
        other.UpdateFrame(0);
        EXPECT_EQ(3, visits);
        stray->Detach(0);
    }
    delete stray;
}

// A frame in which nothing changed walks no widget and presents nothing;
// every kind of change makes the next frame draw it, once.
TEST_F(WidgetFrame, OnlyAFrameAfterAChangeWalksTheTree) {
    RecordingWidget* w = Card(100, 100);
    RecordingWidget* other = Card(200, 100);
    log.Take();
    EXPECT_FALSE(root.DrawFrame());
    EXPECT_EQ("", log.Take({"Draw"}));
    EXPECT_EQ("none", TakePresented());
    struct Case {
        const char* change;
        std::function<void()> make;
        bool draws;
    };
    const std::vector<Case> cases = {
        {"invalidate", [&] { w->Invalidate(nullptr, 0); }, true},
        {"move", [&] { w->SetPos(110, 100); }, true},
        {"move to where it is", [&] { w->SetPos(110, 100); }, false},
        {"resize", [&] { w->SetSize(20, 20); }, true},
        {"same size", [&] { w->SetSize(20, 20); }, false},
        {"hide", [&] { w->Show(0); }, true},
        {"show", [&] { w->Show(1); }, true},
        {"rename", [&] { w->SetName("renamed"); }, false},
        {"content frame", [&] { w->SetContentFrame(0, 1, 1); }, true},
        {"content alpha", [&] { w->SetContentAlpha(100, 2, -1); }, true},
        {"raise", [&] { other->SendToBack(); }, true},
        {"new widget", [&] { Add(&root, "new", 300, 10, 5, 5); }, true},
        {"content unbound", [&] { other->UnbindContent(); }, true},
        {"removed", [&] { other->Detach(1); }, true},
        {"painter dirt", [&] { painter->InvalidateXYWH(0, 0, 5, 5); }, true},
    };
    for (const Case& c : cases) {
        c.make();
        EXPECT_EQ(c.draws, root.DrawFrame()) << c.change;
        EXPECT_FALSE(root.DrawFrame()) << "the frame after: " << c.change;
    }
    // What a draw shows is what a walk in every frame would have shown: the
    // card moved off its old place, at its new alpha, the other one gone.
    EXPECT_EQ(kGround, PixelAt(102, 103));
    EXPECT_NE(kGround, PixelAt(112, 103));
    EXPECT_NE(kRed, PixelAt(112, 103));
    EXPECT_EQ(kGround, PixelAt(202, 103));
}

// A widget that asks for a draw while it is drawn is drawn again next frame.
TEST_F(WidgetFrame, AChangeMadeWhileDrawingIsDrawnInTheNextFrame) {
    RecordingWidget* w = Card(100, 100);
    int draws = 0;
    w->on["Draw"] = [&] {
        if (++draws == 1) w->SetPos(150, 100);
    };
    w->Invalidate(nullptr, 0);
    EXPECT_TRUE(root.DrawFrame());
    EXPECT_EQ(kRed, PixelAt(102, 103));  // drawn where it was when the pass came
    EXPECT_TRUE(root.DrawFrame());
    EXPECT_EQ(kGround, PixelAt(102, 103));
    EXPECT_EQ(kRed, PixelAt(152, 103));
    EXPECT_FALSE(root.DrawFrame());
    EXPECT_EQ(2, draws);
}

// A playing animation draws every frame it changes; once it ended the frames
// are quiet again and it still shows its last picture.
TEST_F(WidgetFrame, APlayingAnimationDrawsUntilItEnds) {
    RecordingWidget* w = Add(&root, "flash", 10, 10, 10, 10);
    ASSERT_EQ(1, w->BindAnimation("Game.Flash", 0, 0, 1));
    Frame();
    w->PlayContent(1, 1, 1);
    // Green, blue, yellow played once: two changes, then the end changes nothing.
    std::string drawn;
    std::vector<uint32_t> shown;
    for (int i = 0; i < 8; ++i) {
        root.UpdateFrame(1.0f / 30);
        drawn += root.DrawFrame() ? 'D' : '.';
        shown.push_back(PixelAt(15, 15));
    }
    EXPECT_EQ("DD......", drawn);
    EXPECT_EQ((std::vector<uint32_t>{kBlue, kYellow, kYellow, kYellow, kYellow, kYellow, kYellow,
                                     kYellow}),
              shown);
}

TEST_F(WidgetFrame, RemovingMarksTheAreaAtOnce) {
    RecordingWidget* p = Add(&root, "p", 0, 0, 100, 100);
    RecordingWidget* c = Add(p, "c", 10, 10, 30, 40);
    ASSERT_EQ(1, c->BindAnimation("Game.Card", 0, 0, 0));
    RecordingWidget* g = Add(c, "g", 50, 50, 5, 5);
    g->Invalidate(nullptr, 0);
    Frame();
    TakePresented();
    c->Detach(1);
    EXPECT_EQ("[12,13,65,65]", Dirty());
    Frame();
    EXPECT_EQ(kGround, PixelAt(20, 20));
}

// Handlers that change the tree while a pass walks it. Each runs once, from
// the update or the draw of widget "b" among siblings a, b, c under p; the
// pass must finish without touching freed memory (the sanitizer build runs
// this too) and the next frame must show the change.
TEST_F(WidgetFrame, TreeChangesDuringAPass) {
    struct Case {
        const char* name;
        const char* event;  // "Update" or "Draw"
        std::function<void(GuiFixture&, GUI* p, GUI* a, GUI* b, GUI* c)> change;
        const char* childrenAfter;
    };
    const std::vector<Case> cases = {
        {"release itself", "Update", [](GuiFixture&, GUI*, GUI*, GUI* b, GUI*) { b->Detach(1); },
         "a c"},
        {"release the next sibling", "Update",
         [](GuiFixture&, GUI*, GUI*, GUI*, GUI* c) { c->Detach(1); }, "a b"},
        {"release the previous sibling", "Draw",
         [](GuiFixture&, GUI*, GUI* a, GUI*, GUI*) { a->Detach(1); }, "b c"},
        {"release the parent", "Update",
         [](GuiFixture&, GUI* p, GUI*, GUI*, GUI*) { p->Detach(1); }, "-"},
        {"release every sibling", "Draw",
         [](GuiFixture&, GUI* p, GUI*, GUI*, GUI*) { p->RemoveAllChildren(1); }, ""},
        {"remove and delete the next sibling", "Update",
         [](GuiFixture&, GUI* p, GUI*, GUI*, GUI* c) { delete p->RemoveChild(c, 0); }, "a b"},
        {"delete the attached next sibling", "Draw",
         [](GuiFixture&, GUI*, GUI*, GUI*, GUI* c) { delete c; }, "a b"},
        {"add children", "Update",
         [](GuiFixture& f, GUI* p, GUI* a, GUI*, GUI*) {
             p->AppendChild(new RecordingWidget(nullptr, "d"), 0, 0);
             p->InsertChild(new RecordingWidget(nullptr, "e"), 0, 0, a, 0);
         },
         "e a b c d"},
        {"re-order", "Draw",
         [](GuiFixture&, GUI*, GUI* a, GUI*, GUI* c) {
             a->BringToFront();
             c->SendToBack();
         },
         "c b a"},
        {"move to another parent", "Update",
         [](GuiFixture& f, GUI* p, GUI*, GUI*, GUI* c) {
             GUI* moved = p->RemoveChild(c, 0);
             p->GetChildAt(0)->AppendChild(moved, 0, 0);
         },
         "a b"},
        {"nested draw of the parent", "Draw",
         [](GuiFixture&, GUI* p, GUI* a, GUI*, GUI*) {
             a->Detach(1);
             p->Draw();
             p->UpdateChildren(0);
         },
         "b c"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        GuiKernel kernel;
        kernel.AttachWindow(hwnd, painter, 400, 300);
        // A sibling that stays, so the root keeps synchronising.
        ASSERT_EQ(1, kernel.AppendChild(new RecordingWidget(nullptr, "keeper"), 0, 0));
        RecordingWidget* p = new RecordingWidget(nullptr, "p", 100, 100);
        ASSERT_EQ(1, kernel.AppendChild(p, 0, 0));
        RecordingWidget* a = new RecordingWidget(nullptr, "a");
        RecordingWidget* b = new RecordingWidget(nullptr, "b");
        RecordingWidget* c = new RecordingWidget(nullptr, "c");
        for (RecordingWidget* w : {a, b, c}) {
            ASSERT_EQ(1, p->AppendChild(w, 0, 0));
            ASSERT_EQ(1, w->BindAnimation("Game.Card", 0, 0, 0));
        }
        bool done = false;
        b->on[k.event] = [&] {
            if (done) return;
            done = true;
            k.change(*this, p, a, b, c);
        };
        bool pDeleted = false;
        p->deleted = &pDeleted;
        for (int i = 0; i < 3; ++i) {
            kernel.UpdateTree(0);
            kernel.Draw();
        }
        EXPECT_TRUE(done);
        if (std::string(k.childrenAfter) == "-") {
            EXPECT_TRUE(pDeleted);
            EXPECT_EQ(1, kernel.GetChildCount());
        } else {
            std::string names;
            for (int i = 0; i < p->GetChildCount(); ++i)
                names += std::string(names.empty() ? "" : " ") + p->GetChildAt(i)->GetName();
            EXPECT_EQ(k.childrenAfter, names);
        }
    }
}

}  // namespace
