// GUI: the base class of every visual element. A widget is its virtual
// operations plus one GuiImpl block holding what the engine needs: children and
// the lists the frame passes walk, geometry, flags, name, content, movement,
// owner and dirty-rectangle bookkeeping. The tree operations live in
// GuiTree.cpp, content and the frame passes in GuiFrame.cpp, hit testing and
// mouse delivery in GuiInput.cpp; the root widget of a window is GuiKernel.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "engine/gfx/Painter.h"
#include "engine/gui/GuiServices.h"
#include "engine/gui/GuiTypes.h"
#include "engine/res/AniPlayer.h"

class GUI;
class GuiKernel;

struct GuiClassInfo {
    const char* name;
    int size;
    const GuiClassInfo* base;
};

// Style flags.
enum : uint8_t {
    GUIS_VISIBLE = 1 << 0,
    GUIS_ENABLED = 1 << 1,
    GUIS_MOUSE = 1 << 2,
    GUIS_SELFHIT = 1 << 3,
    GUIS_TOOLTIP = 1 << 4,
    GUIS_STRETCH = 1 << 5,
    GUIS_DRAGGABLE = 1 << 6,
};

// State flags.
enum : uint8_t {
    GUIST_CREATED = 1 << 0,
    GUIST_INITIALISED = 1 << 1,
    GUIST_CLIP_DIRTY = 1 << 2,
    GUIST_IN_SELFHIT = 1 << 3,
    GUIST_IN_TOOLTIP = 1 << 4,
    GUIST_IN_SETPOS = 1 << 5,
    GUIST_IN_SETSIZE = 1 << 6,
};

// Widget notifications, sent to the owner or else the parent.
enum : int {
    UIN_MOUSE_ENTER = 82,
    UIN_MOUSE_LEAVE = 83,
    UIN_LBUTTON = 84,
    UIN_RBUTTON = 85,
    UIN_MBUTTON = 86,
    UIN_CONTENT_END = 97,
    UIN_MOVE_END = 98,
    UIN_EDIT_FOCUS = 513,
    UIN_EDIT_ENTER = 514,
    UIN_EDIT_TAB = 515,
    UIN_EDIT_ESCAPE = 516,
    UIN_EDIT_CHAR = 517,
    UIN_EDIT_CHANGE = 518,
    UIN_BUTTON_CLICK = 528,
    UIN_CHECK_TOGGLE = 529,
    UIN_RADIO_SELECT = 530,
    UIN_HSCROLL = 544,
    UIN_VSCROLL = 545,
};

// Button states of OnLButton, OnRButton and OnMButton.
enum : int {
    UIBTN_UP = 0,
    UIBTN_DOWN = 1,
    UIBTN_CLICK = 2,
    UIBTN_DBLCLK = 3,
    UIBTN_CANCEL = 4,
};

// Mouse event codes of OnMouseEvent.
enum : int {
    UIM_MOVE = 256,
    UIM_LDOWN = 513,
    UIM_LUP = 514,
    UIM_LCLICK = 515,
    UIM_LDBLCLK = 516,
    UIM_RDOWN = 517,
    UIM_RUP = 518,
    UIM_RCLICK = 519,
    UIM_RDBLCLK = 520,
    UIM_MDOWN = 521,
    UIM_MUP = 522,
    UIM_MCLICK = 523,
    UIM_MDBLCLK = 524,
};

// Input roles.
enum : int {
    UI_ROLE_ACTIVE = 0,
    UI_ROLE_HOOK = 1,
    UI_ROLE_FOCUS = 2,
    UI_ROLE_TOOLTIP_HOST = 3,
    UI_ROLE_EXCLUSIVE = 4,
    UI_ROLE_POPUP = 5,
    UI_ROLE_POPUP_MENU = 6,
    UI_ROLE_COUNT = 7,
};

// Content kinds.
enum : int { GUICONTENT_NONE = 0, GUICONTENT_IMAGE = 1, GUICONTENT_ANIMATION = 2 };

constexpr int kGuiNameSize = 260;

struct GuiContentRecord {
    uintptr_t param = 0;
    int kind = GUICONTENT_NONE;
    char name[kGuiNameSize] = {};
};

struct GuiMoveStep {
    int dx;
    int dy;
};

struct GuiImpl {
    std::deque<GUI*> children;
    GuiKernel* root = nullptr;
    void* subclassData = nullptr;
    uint8_t style = GUIS_VISIBLE | GUIS_ENABLED | GUIS_MOUSE;
    uint8_t state = 0;
    Point pos;
    Point absPos;
    GuiSize size;
    Rect clipRect;
    char name[kGuiNameSize] = {};
    HCURSOR cursor = 0;
    void* userData = nullptr;
    GuiContentRecord content;
    int orderCounter = 0;
    std::deque<GUI*> releaseList;
    std::deque<GUI*> drawList;
    GUI* parent = nullptr;
    GUI* owner = nullptr;
    std::deque<GuiMoveStep> moveSteps;
    AniPlayer* player = nullptr;
    // Passes of this widget's children now running: the lists are synchronised
    // only by the outermost one, so a nested pass (a resize redraw from inside a
    // handler) never swaps or frees what an outer pass is walking.
    int passDepth = 0;
    // Where BringToFront/SendToBack asked to go while the widget was not
    // listed under its parent (its attachment or removal running).
    int placement = 0;
    // The widget draws over its own rectangle as well as its content (text
    // and edit widgets): the area it reports is the union of the two.
    bool drawsOwnArea = false;
    // The widget's Update has work in every frame (a countdown, a poll), not
    // only while its content plays or it moves.
    bool frameUpdates = false;
    // Listed in its root's `updating`: the frame's update pass visits it.
    bool updateListed = false;
    // Of a root only: the widgets that may need a per-frame update. The rest
    // of the tree is not visited by the update pass.
    std::vector<GUI*> updating;
    // Of a root only: something in the tree may show differently since the
    // last frame that was drawn, so the next frame walks the tree again.
    bool drawWanted = true;
    // Of a root only: counts changes of the order of children anywhere in the
    // tree, so that the update pass knows when its visiting order still holds.
    uint64_t orderChanges = 0;
};

// Copies text into a buffer of kGuiNameSize bytes, cut before the first GBK
// character that would not fit with the terminating zero.
void GuiCopyName(char (&out)[kGuiNameSize], const char* text);

class GUI {
public:
    static const GuiClassInfo classInfo;

    GUI();
    GUI(const GUI&) = delete;
    GUI& operator=(const GUI&) = delete;

    // ---- virtual operations, in table order ----
    virtual const GuiClassInfo* GetClassInfo() const;
    virtual ~GUI();
    virtual int Create(const char* name, int width, int height, GUI* owner, uintptr_t param);
    virtual int FromAnimation(const char* name, const char* animation, int width, int height,
                              GUI* owner, uintptr_t param);
    virtual int CreateFromAnimation(const char* name, const char* animation, int firstFrame,
                                    int frameCount, int width, int height, GUI* owner,
                                    uintptr_t param);
    virtual int CreateWithImage(const char* name, const char* texture, int x, int y, int w, int h,
                                GUI* owner, uintptr_t param);
    virtual int CreateFromImage(const char* name, const char* texture, int x, int y, int w, int h,
                                int offsetX, int offsetY, int width, int height, GUI* owner,
                                uintptr_t param);
    virtual int MoveTo(int x, int y, int steps, int append);
    virtual int MoveToAccelerated(int x, int y, int steps, int append);
    virtual int MoveToDecelerated(int x, int y, int steps, int append);
    virtual GUI* HitTestSelf(int x, int y);
    virtual int QueryTooltip(int x, int y);
    virtual int OnCreateEx(int width, int height, GuiContentRecord* content);
    virtual int OnCreate(int width, int height);
    virtual int CanAddChild(GUI* child, int x, int y);
    virtual int Update(float dt);
    virtual int OnDraw(int x, int y, int width, int height);
    virtual int OnMoving(int* x, int* y);
    virtual int OnSizing(int* width, int* height);
    virtual void OnMove(int x, int y);
    virtual void OnSize(int width, int height);
    virtual void OnMoveEnd();
    virtual void OnContentEnd();
    virtual void OnMouseEnter();
    virtual void OnMouseLeave();
    virtual void OnMouseMove(int x, int y);
    virtual void OnLButton(int x, int y, int state);
    virtual void OnRButton(int x, int y, int state);
    virtual void OnMButton(int x, int y, int state);
    virtual void OnMouseEvent(int x, int y, int code);
    virtual void OnMouseWheel(int x, int y, int up);
    virtual void OnDragging(Point* pos);
    virtual void OnDragged();
    virtual void OnDragEnd();
    virtual void OnShow(int visible);
    virtual void OnParentShow(int visible);
    virtual void OnDetach(int release);
    virtual void OnRoleChanged(int role, int gained);
    virtual void OnKey(unsigned key, LPARAM lParam, int down);
    virtual void OnChar(unsigned character, LPARAM lParam);
    virtual void OnSysKey(unsigned key, LPARAM lParam, int down);
    virtual void OnSysChar(unsigned character, LPARAM lParam);
    virtual void OnParentSize(int width, int height);
    virtual void OnChildDragging(GUI* child, Point* pos);
    virtual void OnChildDragged(GUI* child);
    virtual void OnChildDragEnd(GUI* child);
    virtual void OnTooltip(GUI* widget);
    virtual void OnTooltipRepeat(GUI* widget);
    virtual int OnNotify(GUI* sender, int code, WPARAM wParam, LPARAM lParam);
    virtual int OnImeMessage(unsigned message, WPARAM wParam, LPARAM lParam);
    virtual LRESULT WindowProc(unsigned message, WPARAM wParam, LPARAM lParam);
    virtual int OnWindowDestroy();

    // ---- class information, naming, notification ----
    int IsKindOf(const GuiClassInfo* info) const;
    int Notify(int code, WPARAM wParam, LPARAM lParam);
    const char* SetName(const char* name);
    const char* GetName() const { return m_pImpl->name; }
    int IsVisible() const { return (m_pImpl->style & GUIS_VISIBLE) != 0; }
    int IsEnabled() const { return (m_pImpl->style & GUIS_ENABLED) != 0; }
    int IsMouseEnabled() const { return (m_pImpl->style & GUIS_MOUSE) != 0; }
    int IsDraggable() const { return (m_pImpl->style & GUIS_DRAGGABLE) != 0; }
    int IsStretch() const { return (m_pImpl->style & GUIS_STRETCH) != 0; }
    int IsCreated() const { return (m_pImpl->state & GUIST_CREATED) != 0; }
    int IsInitialised() const { return (m_pImpl->state & GUIST_INITIALISED) != 0; }
    int EnableMouse(int on) { return SetStyleBit(GUIS_MOUSE, on); }
    int SetDraggable(int on) { return SetStyleBit(GUIS_DRAGGABLE, on); }
    // GUIS_SELFHIT and GUIS_TOOLTIP are switched on by the widget classes that use them.
    int SetSelfHit(int on) { return SetStyleBit(GUIS_SELFHIT, on); }
    int SetTooltipQuery(int on) { return SetStyleBit(GUIS_TOOLTIP, on); }
    HCURSOR SetCursor(HCURSOR cursor);
    HCURSOR GetCursor() const { return m_pImpl->cursor; }
    void* SetUserData(void* data);
    void* GetUserData() const { return m_pImpl->userData; }
    GUI* SetOwner(GUI* owner);
    GUI* GetOwner() const { return m_pImpl->owner ? m_pImpl->owner : m_pImpl->parent; }
    GUI* GetParent() const { return m_pImpl->parent; }
    GuiKernel* GetRoot() const { return m_pImpl->root; }
    GuiImpl* GetImpl() const { return m_pImpl; }

    // ---- tree (GuiTree.cpp) ----
    int AppendChild(GUI* child, int x, int y);
    int InsertChild(GUI* child, int x, int y, GUI* reference, int after);
    GUI* RemoveChild(GUI* child, int release);
    GUI* Detach(int release);
    int RemoveAllChildren(int release);
    int BringToFront();
    int SendToBack();
    int GetChildCount() const { return static_cast<int>(m_pImpl->children.size()); }
    GUI* GetChildAt(int index) const;
    GUI* GetNextChild(GUI* child) const;
    GUI* GetPrevChild(GUI* child) const;
    int IndexOfChild(GUI* child) const;
    int HasChild(GUI* widget, int recursive) const;
    int IsDescendantOf(const GUI* widget) const;

    int Show(int visible);
    int Enable(int on);
    int SetStretch(int on);

    int SetPos(int x, int y);
    int SetPosPt(const Point* pt) { return SetPos(pt->x, pt->y); }
    int SetAbsPos(int x, int y);
    int SetAbsPosPt(const Point* pt) { return SetAbsPos(pt->x, pt->y); }
    void CenterIn(GUI* target, int dx, int dy);
    void GetPos(Point* out) const { *out = m_pImpl->pos; }
    int GetX() const { return m_pImpl->pos.x; }
    int GetY() const { return m_pImpl->pos.y; }
    void GetAbsPos(Point* out) const { *out = m_pImpl->absPos; }
    int GetAbsX() const { return m_pImpl->absPos.x; }
    int GetAbsY() const { return m_pImpl->absPos.y; }
    int SetSize(int width, int height);
    void GetSize(GuiSize* out) const { *out = m_pImpl->size; }
    int GetWidth() const { return m_pImpl->size.cx; }
    int GetHeight() const { return m_pImpl->size.cy; }
    Rect GetAbsRect(Rect* out = nullptr) const;

    void QueueMoveStep(int dx, int dy) {
        m_pImpl->moveSteps.push_back({dx, dy});
        ListForUpdates();
    }
    void StopMoving() { m_pImpl->moveSteps.clear(); }
    int GetMoveTarget(Point* out) const;
    int IsMoving() const;

    // ---- content, dirty rectangles, passes (GuiFrame.cpp) ----
    int BindAnimation(const char* animation, int firstFrame, int frameCount, int fit);
    int BindImage(const char* texture, int x, int y, int w, int h, int offsetX, int offsetY,
                  int alpha, int method, int fit);
    int UnbindContent();
    int FitToContent();
    int SetContentFrame(int frame, int silent, int markChanged);
    void PlayContent(int loops, int step, int silent);
    void StopContent();
    int GetContentFrameCount() const;
    // The frame's record: its quad (texture, source rectangle, alpha), then offsets and sound.
    AniPlayFrame* GetContentFrame(int index) const;
    void SetContentAlpha(int value, int mode, int frame);
    AniPlayer* GetContentPlayer() const { return m_pImpl->player; }
    const GuiContentRecord& GetContentRecord() const { return m_pImpl->content; }

    int GetClipRect(const Rect* area, Rect* out, int force);
    Rect Invalidate(const Rect* area, int recursive);
    Rect InvalidateNow(const Rect* area, int recursive);
    int SetPaintClipRect(const Rect* rect, Rect* previous);
    int SetPaintClip(int x, int y, int width, int height);
    const Rect& GetStoredClipRect() const { return m_pImpl->clipRect; }
    int IsClipDirty() const { return (m_pImpl->state & GUIST_CLIP_DIRTY) != 0; }
    // Tells the window that the next frame must walk the tree: a frame in
    // which nothing asked for it draws nothing. Invalidate, moves, resizes,
    // tree and content changes ask by themselves; a widget whose drawing
    // depends on something else asks when that changes.
    void RequestDraw();

    void UpdateTree(float dt);
    void UpdateChildren(float dt);
    // A widget whose Update override does work in frames where its content
    // does not play and it does not move says so here; the frame's update
    // pass visits only such widgets, playing and moving ones.
    void SetFrameUpdates(int on);
    int HasFrameUpdates() const { return m_pImpl->frameUpdates; }
    // Whether the update pass has something to do for this widget now.
    bool NeedsUpdate() const;
    void Draw();
    void DrawChildren();

    // ---- input (GuiInput.cpp) ----
    GUI* SetRole(int role);
    GUI* ClearRole(int role);
    GUI* HitTest(const Point* pt, int recursive);
    GUI* HitTestAt(int x, int y, int recursive);
    int ProcessMouseMessage() { return DispatchMouseMessage(); }
    int DispatchMouseMessage();
    int GetMouseX() const;
    int GetMouseY() const;
    GUI* GetHoverWidget() const;
    GUI* GetLButtonCapture() const;
    GUI* GetRButtonCapture() const;
    int IsDragging() const;

    // The painter of the window this widget is in; null without one.
    Painter* GetPainter() const;

    // ---- window services (GuiKernelWindow.cpp); nothing happens without a root ----
    HWND GetHwnd() const;
    // Lets the window follow the mouse from where the cursor is now.
    void StartWindowDrag();
    // (width, height) is the client size when `clientArea` is set.
    void SetWindowPos(int x, int y, int width, int height, int clientArea);
    void MinimizeWindow();
    void DestroyWindow();
    // Posts WM_CLOSE, so the owner decides.
    void CloseWindow();
    int IsSoundMuted() const;
    // Returns the previous muted flag.
    int EnableSound(int on);
    // The named sound effect through the sound module; 0 when muted or there
    // is no such effect. A widget without a root plays as if not muted.
    uint32_t PlayEffect(const char* name, int volume, int pan, float factor, int loop);

protected:
    int SetStyleBit(uint8_t bit, int on);
    // For widgets that draw over their own rectangle on top of a content
    // background: reports the union of the content rectangle and (x, y,
    // width, height) once, queues the content's current frame, and gives the
    // part of the own rectangle that the painter shows. 0 when none of it shows.
    int DrawContentBehind(int x, int y, int width, int height, Rect* visible);
    // Deletes the release list and every child; the widget keeps its own links.
    void DeleteSubtree();

private:
    friend class GuiKernel;

    void SetSubtreeRoot(GuiKernel* root);
    void UpdateAbsPos();
    int AttachFirstTime();
    int RefuseChild(GUI* child) const;
    void ListChild(GUI* child, GUI* reference, int after);
    // The children were added, removed or reordered.
    void NoteChildOrder(int changes);
    // The root of the tree this widget is in; null once it was removed.
    GuiKernel* TreeRoot() const;
    int MoveToEnd(bool front);
    void ForgetRefusedChild(GUI* child);
    void DetachForRemoval(GUI* child, int release);
    void Synchronise();
    void RecomputeClipRects();
    bool ContentArea(int x, int y, int width, int height, Rect* out);
    bool DrawnArea(int x, int y, int width, int height, Rect* out, int* force);
    int PainterVisible(const Rect& area, Rect* out) const;
    void DrawContentFrame(int x, int y, int width, int height, const Rect& area);
    int QueueMove(int x, int y, int steps, int append, int form);
    GUI* CallOwner() const { return GetOwner(); }
    // Joins (or leaves) the root's list of widgets the update pass visits.
    void ListForUpdates();
    void UnlistForUpdates();

    GuiImpl* m_pImpl;
};
