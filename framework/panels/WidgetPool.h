// WidgetPool: a first-in, first-out free list of released layout widgets of
// one class. A panel that releases its children gives them back detached and
// hidden; any panel's next build takes them again, so rebuilding a layout
// reuses widgets instead of making new ones.
//
// The pools hold plain pointers and delete nothing when they go: widgets
// reach the painter, the fonts and the sound module, which are released with
// the engine, so ClearWidgetPools must run at shutdown before the engine
// goes. Whatever a pool still holds after that is left to the process.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <new>

#include "engine/gui/GUI.h"
#include "engine/gui/GuiServices.h"

template <class T>
class WidgetPool {
public:
    WidgetPool() = default;
    WidgetPool(const WidgetPool&) = delete;
    WidgetPool& operator=(const WidgetPool&) = delete;

    // For classes made with GUI::Create. The front widget renamed, resized
    // (0 keeps a size), given the owner and user data; else a new one.
    T* Take(const char* name, int width, int height, GUI* owner, uintptr_t userData) {
        if (T* widget = TakeFront()) {
            // A plain widget may come back from a record with an animation:
            // a record without one must not show that animation.
            if (widget->GetContentRecord().kind != GUICONTENT_NONE) widget->UnbindContent();
            Rename(widget, name, width, height, owner, userData);
            return widget;
        }
        return Made([&](T* w) { return w->Create(name, width, height, owner, userData); });
    }

    // For classes made from an animation with GUI::FromAnimation. Null when
    // the resource is not an animation: a pooled widget is then left in the
    // pool rather than taken with no content.
    T* TakeAnimated(const char* name, const char* resource, int width, int height, GUI* owner,
                    uintptr_t userData) {
        if (!IsAnimation(resource)) return nullptr;
        if (T* widget = TakeFront()) {
            if (!Rebind(widget, resource)) return Refused(widget);
            Rename(widget, name, width, height, owner, userData);
            return widget;
        }
        return Made(
            [&](T* w) { return w->FromAnimation(name, resource, width, height, owner, userData); });
    }

    // For uiButton, made with uiButton::Create.
    T* TakeButton(const char* name, const char* resource, GUI* owner) {
        if (!IsAnimation(resource)) return nullptr;
        if (T* widget = TakeFront()) {
            if (!Rebind(widget, resource)) return Refused(widget);
            widget->SetName(name);
            widget->SetOwner(owner);
            return widget;
        }
        return Made([&](T* w) { return w->Create(name, resource, owner); });
    }

    // Every content frame opaque again, hidden, detached (not deleted), and
    // queued at the end.
    void GiveBack(T* widget) {
        if (!widget || std::find(m_free.begin(), m_free.end(), widget) != m_free.end()) return;
        widget->SetContentAlpha(255, 0, -1);
        widget->Show(0);
        widget->Detach(0);
        m_free.push_back(widget);
    }

    // Deletes every widget held.
    void Clear() {
        std::deque<T*> widgets;
        widgets.swap(m_free);
        for (T* widget : widgets) delete widget;
    }

    size_t GetCount() const { return m_free.size(); }
    // The widget that the next take returns after `index` others; null past the end.
    T* Peek(size_t index) const { return index < m_free.size() ? m_free[index] : nullptr; }

private:
    static bool IsAnimation(const char* resource) {
        return resource && *resource && GetGuiContentLibrary()->HasAnimation(resource);
    }
    T* TakeFront() {
        if (m_free.empty()) return nullptr;
        T* widget = m_free.front();
        m_free.pop_front();
        return widget;
    }
    // The widget's content becomes every play frame of the animation, at
    // the size a new widget of it would have.
    static bool Rebind(T* widget, const char* resource) {
        widget->UnbindContent();
        if (!widget->BindAnimation(resource, 0, 0, 0)) return false;
        if (AniPlayer* player = widget->GetContentPlayer())
            widget->SetSize(player->GetWidth(), player->GetHeight());
        return true;
    }
    T* Refused(T* widget) {
        m_free.push_front(widget);
        return nullptr;
    }
    static void Rename(T* widget, const char* name, int width, int height, GUI* owner,
                       uintptr_t userData) {
        widget->SetName(name);
        widget->SetSize(width, height);
        widget->SetOwner(owner);
        widget->SetUserData(reinterpret_cast<void*>(userData));
    }
    template <class Create>
    static T* Made(Create create) {
        T* widget = new (std::nothrow) T;
        if (!widget) return nullptr;
        if (!create(widget)) {
            delete widget;
            return nullptr;
        }
        return widget;
    }

    std::deque<T*> m_free;
};

class uiButton;
class HtmlView;
class RichView;
class uiStyleCtrl;
class uiTextCtrl;
class uiEditCtrl;
class UserList;
class CfgGui;
class CfgTitleBar;
class CfgAni;
class CfgItemCase;
class CfgItemView;

// One pool per pooled class; the plain pool serves plain widgets with and
// without an animation.
WidgetPool<GUI>& GetPlainWidgetPool();
WidgetPool<uiButton>& GetButtonPool();
WidgetPool<HtmlView>& GetHtmlViewPool();
WidgetPool<RichView>& GetRichViewPool();
WidgetPool<uiStyleCtrl>& GetStyleCtrlPool();
WidgetPool<uiTextCtrl>& GetTextCtrlPool();
WidgetPool<UserList>& GetUserListPool();
WidgetPool<uiEditCtrl>& GetEditCtrlPool();
WidgetPool<CfgGui>& GetCfgGuiPool();
WidgetPool<CfgTitleBar>& GetTitleBarPool();
WidgetPool<CfgAni>& GetCfgAniPool();
WidgetPool<CfgItemCase>& GetItemCasePool();
WidgetPool<CfgItemView>& GetItemViewPool();

// Deletes the widgets of every pool. The runner calls it at shutdown, when
// the frame loop has ended and before the window and the engine go.
void ClearWidgetPools();
