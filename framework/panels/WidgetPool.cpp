/*
 * Provides one shared widget pool per layout class through named getters, and empties them all at
 * shutdown. Each getter goes through the Pool template, which makes its pool on the first call and
 * returns the same one afterwards. The named functions let callers do without the widget headers,
 * which this code needs in full because it constructs and deletes the widgets.
 */
#include "framework/panels/WidgetPool.h"

#include "engine/gui/uiButton.h"
#include "engine/gui/uiEditCtrl.h"
#include "engine/gui/uiStyleCtrl.h"
#include "engine/gui/uiTextCtrl.h"
#include "framework/panels/CfgAni.h"
#include "framework/panels/CfgGui.h"
#include "framework/panels/CfgItemView.h"
#include "framework/panels/CfgTitleBar.h"
#include "framework/panels/HtmlView.h"
#include "framework/panels/RichView.h"
#include "framework/panels/UserList.h"

namespace {

// Constructed on first use; never destroyed with the program's statics
// (see the header): ClearWidgetPools empties them.
template <class T>
WidgetPool<T>& Pool() {
    // Each T has its own instance of this static, so pools of different classes never mix.
    static WidgetPool<T>* pool = new WidgetPool<T>;
    return *pool;
}

}  // namespace

WidgetPool<GUI>& GetPlainWidgetPool() {
    return Pool<GUI>();
}
WidgetPool<uiButton>& GetButtonPool() {
    return Pool<uiButton>();
}
WidgetPool<HtmlView>& GetHtmlViewPool() {
    return Pool<HtmlView>();
}
WidgetPool<RichView>& GetRichViewPool() {
    return Pool<RichView>();
}
WidgetPool<uiStyleCtrl>& GetStyleCtrlPool() {
    return Pool<uiStyleCtrl>();
}
WidgetPool<uiTextCtrl>& GetTextCtrlPool() {
    return Pool<uiTextCtrl>();
}
WidgetPool<UserList>& GetUserListPool() {
    return Pool<UserList>();
}
WidgetPool<uiEditCtrl>& GetEditCtrlPool() {
    return Pool<uiEditCtrl>();
}
WidgetPool<CfgGui>& GetCfgGuiPool() {
    return Pool<CfgGui>();
}
WidgetPool<CfgTitleBar>& GetTitleBarPool() {
    return Pool<CfgTitleBar>();
}
WidgetPool<CfgAni>& GetCfgAniPool() {
    return Pool<CfgAni>();
}
WidgetPool<CfgItemCase>& GetItemCasePool() {
    return Pool<CfgItemCase>();
}
WidgetPool<CfgItemView>& GetItemViewPool() {
    return Pool<CfgItemView>();
}

void ClearWidgetPools() {
    // Panels first: a panel holds no children once released, but this way
    // nothing it might still point at is gone before it.
    GetItemViewPool().Clear();
    // A getter called here for the first time makes an empty pool, and clearing that does nothing.
    GetItemCasePool().Clear();
    GetCfgAniPool().Clear();
    GetTitleBarPool().Clear();
    GetCfgGuiPool().Clear();
    GetUserListPool().Clear();
    GetRichViewPool().Clear();
    GetHtmlViewPool().Clear();
    GetEditCtrlPool().Clear();
    GetTextCtrlPool().Clear();
    GetStyleCtrlPool().Clear();
    GetButtonPool().Clear();
    // Clearing leaves the pool itself in place: a widget given back after this is queued again and
    // stays undeleted unless the pools are cleared once more.
    GetPlainWidgetPool().Clear();
}
