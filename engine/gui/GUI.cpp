// The widget base: class information, construction and destruction, the
// Create family and the default virtual operations.
#include "engine/gui/GUI.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/core/GbkText.h"
#include "engine/gui/GuiKernel.h"
#include "platform/window/MessageBox.h"

// Gives a widget its life cycle and the default behaviour of its virtual operations; its state
// sits in the GuiImpl block that the constructor allocates and the destructor frees. Creation
// stores name, size and owner, and AttachFirstTime then initialises the widget by calling its
// creation, size and show handlers. By default, button, hover and end events go through Notify to
// the owner, or to the parent without one, while OnMouseEvent and the wheel climb from parent to
// parent. Deletion runs down the tree, as a widget deletes its children.
const GuiClassInfo GUI::classInfo = {"GUI", sizeof(GUI), nullptr};

// At most 259 bytes are copied, leaving one for the zero. With 258 bytes taken, a one-byte
// character still fits, but a two-byte one would make 260, so the name ends at 258. text must not
// be null.
void GuiCopyName(char (&out)[kGuiNameSize], const char* text) {
    // Names come from layout scripts and callers; a long one is cut rather than
    // written past the buffer, and never through the middle of a GBK character.
    size_t n = 0;
    while (text[n] != '\0') {
        size_t charSize = static_cast<size_t>(GbkCharSize(text + n));
        if (n + charSize > kGuiNameSize - 1) break;
        n += charSize;
    }
    std::memcpy(out, text, n);
    out[n] = '\0';
}

GUI::GUI() : m_pImpl(new (std::nothrow) GuiImpl) {
    if (!m_pImpl) {
        // Nothing can run without the block.
        platform::window::ShowMessageBox(0, "无法构建UI属性系统!", "严重错误",
                                         platform::window::MB_OK | platform::window::MB_ICONERROR);
        std::exit(-1);
    }
}

GUI::~GUI() {
    // Deleting a widget that is still in a tree would leave its parent's lists
    // and the root's roles pointing at it: take it out first.
    if (m_pImpl->parent) m_pImpl->parent->RemoveChild(this, 0);
    // Has to happen while the block still exists, or the root's update list would keep a pointer
    // to a deleted widget.
    UnlistForUpdates();
    DeleteSubtree();
    delete m_pImpl->player;
    delete m_pImpl;
}

// Both lists are moved to locals before anything is deleted, so a handler or destructor that
// reaches back to this widget changes only the emptied members and not the list being walked.
void GUI::DeleteSubtree() {
    std::deque<GUI*> released;
    released.swap(m_pImpl->releaseList);
    for (GUI* w : released) delete w;
    std::deque<GUI*> children;
    children.swap(m_pImpl->children);
    m_pImpl->drawList.clear();
    NoteChildOrder(1);
    for (GUI* child : children) {
        // Told while it still sees its parent, as a removal tells it; unlinked
        // before deletion, so its destructor does not look for it in the list.
        child->OnDetach(1);
        child->m_pImpl->parent = nullptr;
        delete child;
    }
    m_pImpl->moveSteps.clear();
}

const GuiClassInfo* GUI::GetClassInfo() const {
    return &classInfo;
}

// Classes are told apart by the address of their record, from the widget's own class up to GUI,
// whose null base ends the walk. A copy of a record would not match.
int GUI::IsKindOf(const GuiClassInfo* info) const {
    if (!info) return 0;
    for (const GuiClassInfo* c = GetClassInfo(); c; c = c->base) {
        if (c == info) return 1;
    }
    return 0;
}

int GUI::Notify(int code, WPARAM wParam, LPARAM lParam) {
    GUI* receiver = GetOwner();
    return receiver ? receiver->OnNotify(this, code, wParam, lParam) : 0;
}

// A null or empty name falls back to the class name. The result is the stored copy, which may be
// shorter than the argument.
const char* GUI::SetName(const char* name) {
    GuiCopyName(m_pImpl->name, (name && *name) ? name : GetClassInfo()->name);
    return m_pImpl->name;
}

int GUI::SetStyleBit(uint8_t bit, int on) {
    int previous = (m_pImpl->style & bit) != 0;
    if (on)
        m_pImpl->style |= bit;
    else
        m_pImpl->style &= static_cast<uint8_t>(~bit);
    return previous;
}

HCURSOR GUI::SetCursor(HCURSOR cursor) {
    HCURSOR previous = m_pImpl->cursor;
    m_pImpl->cursor = cursor;
    return previous;
}

void* GUI::SetUserData(void* data) {
    void* previous = m_pImpl->userData;
    m_pImpl->userData = data;
    return previous;
}

// A widget is refused as its own owner, since Notify would then send its notifications back to
// itself. Null makes the parent the receiver again. The result is the receiver now in force, not
// the previous owner.
GUI* GUI::SetOwner(GUI* owner) {
    if (owner != this) m_pImpl->owner = owner;
    return GetOwner();
}

Painter* GUI::GetPainter() const {
    return m_pImpl->root ? m_pImpl->root->GetKernelPainter() : nullptr;
}

// ---- creation ----

int GUI::Create(const char* name, int width, int height, GUI* owner, uintptr_t param) {
    // A widget is created once, and a refused call changes nothing. A zero side becomes 1, so 0 by
    // 20 is stored as 1 by 20; negative sides are refused.
    if (IsCreated() || !name || !*name || width < 0 || height < 0) return 0;
    SetName(name);
    m_pImpl->size = {width == 0 ? 1 : width, height == 0 ? 1 : height};
    m_pImpl->owner = owner;
    m_pImpl->content.param = param;
    m_pImpl->state |= GUIST_CREATED;
    return 1;
}

int GUI::FromAnimation(const char* name, const char* animation, int width, int height, GUI* owner,
                       uintptr_t param) {
    return CreateFromAnimation(name, animation, 0, 0, width, height, owner, param);
}

int GUI::CreateFromAnimation(const char* name, const char* animation, int firstFrame,
                             int frameCount, int width, int height, GUI* owner, uintptr_t param) {
    // Binding comes before Create because a width or height of zero or less is taken from the
    // player. A widget that already has a player is refused.
    if (m_pImpl->player || !BindAnimation(animation, firstFrame, frameCount, 0)) return 0;
    if (width <= 0) width = m_pImpl->player->GetWidth();
    if (height <= 0) height = m_pImpl->player->GetHeight();
    return Create(name, width, height, owner, param);
}

int GUI::CreateWithImage(const char* name, const char* texture, int x, int y, int w, int h,
                         GUI* owner, uintptr_t param) {
    return CreateFromImage(name, texture, x, y, w, h, 0, 0, 0, 0, owner, param);
}

int GUI::CreateFromImage(const char* name, const char* texture, int x, int y, int w, int h,
                         int offsetX, int offsetY, int width, int height, GUI* owner,
                         uintptr_t param) {
    // Bound with alpha 255 and without fitting, as the widget's size is only settled below.
    if (m_pImpl->player || !BindImage(texture, x, y, w, h, offsetX, offsetY, 255, 0, 0)) return 0;
    if (width <= 0) width = m_pImpl->player->GetWidth();
    if (height <= 0) height = m_pImpl->player->GetHeight();
    return Create(name, width, height, owner, param);
}

// Only bit 0 of the handler's result counts, so 2 refuses the widget just as 0 does. The
// initialised flag is set before OnSize and OnShow, so that their handlers see it, and the size is
// read again in case OnCreateEx changed it.
int GUI::AttachFirstTime() {
    int r = OnCreateEx(m_pImpl->size.cx, m_pImpl->size.cy, &m_pImpl->content);
    if (!(r & 1)) return 0;
    m_pImpl->state |= GUIST_INITIALISED;
    OnSize(m_pImpl->size.cx, m_pImpl->size.cy);
    OnShow(IsVisible());
    return 1;
}

// ---- default virtual operations ----

GUI* GUI::HitTestSelf(int, int) {
    return this;
}
int GUI::QueryTooltip(int, int) {
    return 1;
}
// A class that does not need the content record can override the simpler OnCreate instead.
int GUI::OnCreateEx(int width, int height, GuiContentRecord*) {
    return OnCreate(width, height);
}
int GUI::OnCreate(int, int) {
    return 1;
}
// A child must have been through Create before it can join a tree.
int GUI::CanAddChild(GUI* child, int, int) {
    return child && child->IsCreated();
}
int GUI::OnMoving(int*, int*) {
    return 1;
}
int GUI::OnSizing(int*, int*) {
    return 1;
}
void GUI::OnMove(int, int) {}

// An override that does not call this one leaves the children without their OnParentSize.
void GUI::OnSize(int width, int height) {
    // By index: a handler may add or remove children meanwhile.
    auto& children = m_pImpl->children;
    for (size_t i = 0; i < children.size(); ++i) children[i]->OnParentSize(width, height);
}

void GUI::OnMoveEnd() {
    Notify(UIN_MOVE_END, 0, 0);
}
void GUI::OnContentEnd() {
    Notify(UIN_CONTENT_END, 0, 0);
}
void GUI::OnMouseEnter() {
    Notify(UIN_MOUSE_ENTER, 0, 0);
}
void GUI::OnMouseLeave() {
    Notify(UIN_MOUSE_LEAVE, 0, 0);
}
void GUI::OnMouseMove(int, int) {}
// Both coordinates travel in one LPARAM, 16 bits each, so a receiver must sign-extend them to get
// negative positions back.
void GUI::OnLButton(int x, int y, int state) {
    Notify(UIN_LBUTTON, static_cast<WPARAM>(state), platform::window::MAKELPARAM(x, y));
}
void GUI::OnRButton(int x, int y, int state) {
    Notify(UIN_RBUTTON, static_cast<WPARAM>(state), platform::window::MAKELPARAM(x, y));
}
void GUI::OnMButton(int x, int y, int state) {
    Notify(UIN_MBUTTON, static_cast<WPARAM>(state), platform::window::MAKELPARAM(x, y));
}

// The point is moved into the parent's coordinates at each step: (5, 6) in a child at (30, 40)
// reaches the parent as (35, 46). An override that does not call this one stops the climb.
void GUI::OnMouseEvent(int x, int y, int code) {
    if (GUI* parent = m_pImpl->parent)
        parent->OnMouseEvent(x + m_pImpl->pos.x, y + m_pImpl->pos.y, code);
}

void GUI::OnMouseWheel(int x, int y, int up) {
    if (GUI* parent = m_pImpl->parent)
        parent->OnMouseWheel(x + m_pImpl->pos.x, y + m_pImpl->pos.y, up);
}

// The owner gets the caller's own pointer, so a position it writes there is seen by the caller.
void GUI::OnDragging(Point* pos) {
    if (GUI* owner = GetOwner()) owner->OnChildDragging(this, pos);
}
void GUI::OnDragged() {
    if (GUI* owner = GetOwner()) owner->OnChildDragged(this);
}
void GUI::OnDragEnd() {
    if (GUI* owner = GetOwner()) owner->OnChildDragEnd(this);
}

// Children learn of the change through OnParentShow; their own visible flags are not touched here.
void GUI::OnShow(int visible) {
    auto& children = m_pImpl->children;
    for (size_t i = 0; i < children.size(); ++i) children[i]->OnParentShow(visible);
}

void GUI::OnParentShow(int) {}
void GUI::OnDetach(int) {}
void GUI::OnRoleChanged(int, int) {}
void GUI::OnKey(unsigned, LPARAM, int) {}
void GUI::OnChar(unsigned, LPARAM) {}
void GUI::OnSysKey(unsigned, LPARAM, int) {}
void GUI::OnSysChar(unsigned, LPARAM) {}
void GUI::OnParentSize(int, int) {}
void GUI::OnChildDragging(GUI*, Point*) {}
void GUI::OnChildDragged(GUI*) {}
void GUI::OnChildDragEnd(GUI*) {}
void GUI::OnTooltip(GUI*) {}
void GUI::OnTooltipRepeat(GUI*) {}
// This 0 is what Notify returns to the sender when the receiver does not handle the code.
int GUI::OnNotify(GUI*, int, WPARAM, LPARAM) {
    return 0;
}
int GUI::OnImeMessage(unsigned, WPARAM, LPARAM) {
    return 0;
}

// Messages are handed to the root's WindowProc. The comparison with this ends the chain when the
// root itself falls back to this default, which would otherwise call itself without end.
LRESULT GUI::WindowProc(unsigned message, WPARAM wParam, LPARAM lParam) {
    GuiKernel* root = m_pImpl->root;
    if (!root || root == static_cast<GUI*>(this)) return 0;
    return root->WindowProc(message, wParam, lParam);
}

int GUI::OnWindowDestroy() {
    return 0;
}
