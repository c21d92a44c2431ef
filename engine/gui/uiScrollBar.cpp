/*
 * Turns button clicks, presses beside the thumb and thumb drags into one position between 0 and
 * the range, and reports it to the owner. Creation copies the parameters into the widget, then
 * OnCreateEx builds the children from them. Relayout maps the position to thumb pixels after a
 * resize, a SetRange or a SetPos, and OnChildDragging does the reverse while the thumb is dragged.
 * SetPos and SetRange report nothing; the input handlers call NotifyPos themselves.
 */
#include "engine/gui/uiScrollBar.h"

#include <algorithm>
#include <memory>

#include "engine/gui/uiButton.h"

namespace {

constexpr int kMinFrames = 12;
constexpr int kTrackFrame = 12;

// Fills `player` with every frame of the named animation; false without it.
bool ReadAnimation(const char* animation, AniPlayer* player) {
    GuiContentLibrary* library = GetGuiContentLibrary();
    return library && animation && library->HasAnimation(animation) &&
           library->CreateAnimationPlayer(player, animation, 0, 0);
}

// Appends a child that `make` creates; null, and nothing appended, when either fails.
template <class Widget, class Make>
Widget* AppendMade(GUI* parent, Make&& make) {
    auto w = std::make_unique<Widget>();
    // The unique_ptr lets go of the widget only once AppendChild has accepted it, so a failure at
    // either step deletes it here.
    if (!make(w.get()) || !parent->AppendChild(w.get(), 0, 0)) return nullptr;
    return w.release();
}

}  // namespace

const GuiClassInfo uiScrollBar::classInfo = {"uiScrollBar", sizeof(uiScrollBar), &GUI::classInfo};

const GuiClassInfo* uiScrollBar::GetClassInfo() const {
    return &classInfo;
}

int uiScrollBar::Create(const char* name, const uiScrollBarParams* params, int length, GUI* owner) {
    AniPlayer player;
    if (!params || !ReadAnimation(params->animation, &player) || !player.GetFrame(0)) return 0;
    int w = player.GetFrame(0)->w;
    int h = player.GetFrame(0)->h;
    if (params->vertical)
        h = std::max(h, length);
    else
        w = std::max(w, length);
    return Create(name, w, h, owner, reinterpret_cast<uintptr_t>(params));
}

int uiScrollBar::Create(const char* name, int width, int height, GUI* owner, uintptr_t param) {
    // Refused before m_params is touched, since a live bar would otherwise lose the parameters it
    // was built from.
    if (IsCreated()) return 0;
    const auto* params = reinterpret_cast<const uiScrollBarParams*>(param);
    m_params = Params{};
    if (params) {
        m_params.vertical = params->vertical;
        if (params->animation) GuiCopyName(m_params.animation, params->animation);
    }
    // What is passed on is the address of the bar's own copy, which is why OnCreateEx casts to
    // Params and not to uiScrollBarParams.
    return GUI::Create(name, width, height, owner,
                       params ? reinterpret_cast<uintptr_t>(&m_params) : 0);
}

int uiScrollBar::OnCreateEx(int width, int height, GuiContentRecord* content) {
    if (content->kind != GUICONTENT_NONE) {
        Relayout();
        return OnCreate(width, height);
    }
    const auto* params = reinterpret_cast<const Params*>(content->param);
    if (!params) return 0;
    const char* animation = params->animation;
    AniPlayer player;
    if (!ReadAnimation(animation, &player)) return 0;
    const int frames = player.GetFrameCount();
    if (frames < kMinFrames) return 0;
    m_vertical = params->vertical;

    auto button = [&](const char* name, int first) {
        return AppendMade<uiButton>(this, [&](uiButton* b) {
            return b->CreateFromFrames(name, animation, first, nullptr);
        });
    };
    if (!(m_pBack = button("SBTN_LAST", 0))) return 0;
    m_pBack->SetAutoRepeat(1);
    if (!(m_pThumb = button("SBTN_MOVE", 4))) return 0;
    m_pThumb->SetDraggable(1);
    if (!(m_pForward = button("SBTN_NEXT", 8))) return 0;
    m_pForward->SetAutoRepeat(1);
    if (frames > kTrackFrame) {
        m_pTrack = AppendMade<GUI>(this, [&](GUI* t) {
            return t->CreateFromAnimation("SBACK", animation, kTrackFrame, 1, 0, 0, nullptr, 0);
        });
        if (!m_pTrack) return 0;
        // The track takes no mouse input, so that a press beside the thumb is left to the bar's
        // own OnLButton.
        m_pTrack->EnableMouse(0);
        m_pTrack->SendToBack();
    }
    Relayout();
    return OnCreate(width, height);
}

void uiScrollBar::PlaceAlong(GUI* w, int at) {
    if (m_vertical)
        w->SetPos(0, at);
    else
        w->SetPos(at, 0);
}

void uiScrollBar::Relayout() {
    // Sizing and content-bound creation reach here before the children exist.
    if (!m_pBack || !m_pThumb || !m_pForward) return;
    const int length = Along(this);
    const int back = Along(m_pBack);
    const int forward = Along(m_pForward);
    PlaceAlong(m_pBack, 0);
    PlaceAlong(m_pForward, length - forward);
    // This is the distance the thumb can travel, not the whole gap between the end buttons. With a
    // length of 200, end buttons of 16 and a thumb of 20 it is 148; position 25 of 100 then puts
    // the thumb at 16 + 37 = 53.
    const int track = length - (back + Along(m_pThumb) + forward);
    const double ratio = m_range > 0 ? static_cast<double>(m_position) / m_range : 0.0;
    PlaceAlong(m_pThumb, back + static_cast<int>(ratio * track));
    m_pThumb->Show(m_range > 0 && track > 0);
    if (m_pTrack) {
        PlaceAlong(m_pTrack, back);
        if (m_vertical)
            m_pTrack->SetSize(0, length - forward - back);
        else
            m_pTrack->SetSize(length - forward - back, 0);
        m_pTrack->SetStretch(1);
    }
}

int uiScrollBar::SetPos(int position) {
    m_position = (m_range <= 0 || position < 0) ? 0 : std::min(position, m_range);
    Relayout();
    return 1;
}

int uiScrollBar::SetRange(int range, int page, int step) {
    if (range <= 0) {
        range = page = step = 0;
    } else {
        // Page and step end up between 1 and the range: range 5, page 10, step 0 becomes page 5,
        // step 1.
        page = page <= 0 ? 1 : std::min(page, range);
        if (step <= 0)
            step = 1;
        else if (step > range)
            step = range;
    }
    m_range = range;
    m_page = page;
    m_step = step;
    const int on = range > 0;
    for (uiButton* b : {m_pBack, m_pThumb, m_pForward}) {
        if (b) b->Enable(on);
    }
    if (m_pThumb) {
        m_pThumb->SetDraggable(on);
        // Provisional: Relayout below decides again and also hides a thumb that has no room to
        // travel.
        m_pThumb->Show(on);
    }
    m_position = on ? std::clamp(m_position, 0, range) : 0;
    Relayout();
    return 1;
}

void uiScrollBar::NotifyPos() {
    Notify(m_vertical ? UIN_VSCROLL : UIN_HSCROLL, static_cast<WPARAM>(m_position), 0);
}

int uiScrollBar::OnSizing(int* width, int* height) {
    if (m_pBack) {
        if (m_vertical)
            *width = m_pBack->GetWidth();
        else
            *height = m_pBack->GetHeight();
    }
    return 1;
}

void uiScrollBar::OnSize(int width, int height) {
    Relayout();
    GUI::OnSize(width, height);
}

void uiScrollBar::OnLButton(int x, int y, int state) {
    // A press before or behind the thumb's start moves by one page, and SetPos clamps the result:
    // from 95 of 100 with a page of 10, a press behind it gives 100. The position is reported even
    // when it did not change.
    if (state == UIBTN_DOWN && m_range > 0 && m_pThumb) {
        const int press = m_vertical ? y : x;
        const int thumb = AlongPos(m_pThumb);
        int position = m_position;
        if (press < thumb)
            position -= m_page;
        else if (press > thumb)
            position += m_page;
        SetPos(position);
        NotifyPos();
    }
    GUI::OnLButton(x, y, state);
}

void uiScrollBar::OnChildDragging(GUI* child, Point* pos) {
    if (child != m_pThumb || !m_pBack || !m_pForward) return;
    const int origin = m_vertical ? GetAbsY() : GetAbsX();
    const int back = Along(m_pBack);
    const int thumb = Along(m_pThumb);
    const int track = Along(this) - Along(m_pForward) - thumb - back;
    int& along = m_vertical ? pos->y : pos->x;
    int& across = m_vertical ? pos->x : pos->y;
    // Pins the thumb across the bar to where it was when the press began, as OnNotify recorded it,
    // so it slides only along the bar.
    across = m_vertical ? m_dragOrigin.x : m_dragOrigin.y;
    // The upper bound first: in a bar too short for its thumb the range is
    // empty, and the thumb then stays at the back button.
    along = std::max(std::min(along, origin + back + track), origin + back);
    // A bar without room for the thumb has nothing to map.
    if (track <= 0) return;
    // Reverses Relayout's mapping, rounding down: with a travel of 148 and a range of 100, a thumb
    // 74 pixels past the back button gives position 50.
    const double ratio = static_cast<double>(along - back - origin) / track;
    const int position = static_cast<int>(ratio * m_range);
    if (position != m_position) {
        // Stored directly rather than through SetPos, whose Relayout would move the thumb to the
        // pixel of the rounded position instead of leaving it where the drag puts it.
        m_position = position;
        NotifyPos();
    }
}

int uiScrollBar::OnNotify(GUI* sender, int code, WPARAM wParam, LPARAM lParam) {
    switch (code) {
        case UIN_MOUSE_ENTER:
            // The pointer entering or leaving a direct child counts as entering or leaving the
            // bar.
            if (sender->GetParent() == this) GUI::OnMouseEnter();
            break;
        case UIN_MOUSE_LEAVE:
            if (sender->GetParent() == this) GUI::OnMouseLeave();
            break;
        case UIN_LBUTTON:
            if (sender == m_pThumb && static_cast<int>(wParam) == UIBTN_DOWN)
                m_pThumb->GetAbsPos(&m_dragOrigin);
            break;
        case UIN_BUTTON_CLICK:
            // With an empty range a click neither moves nor reports; otherwise the owner is told
            // even when SetPos clamped the step away at an end.
            if (m_range > 0) {
                if (sender == m_pBack)
                    SetPos(m_position - m_step);
                else if (sender == m_pForward)
                    SetPos(m_position + m_step);
                NotifyPos();
            }
            break;
        default:
            break;
    }
    return 0;
}
