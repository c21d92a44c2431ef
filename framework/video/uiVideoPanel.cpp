/*
 * Builds a user's video panel and decides which of its stacked layers is seen. Logo, face and
 * canvas holder share one rectangle computed by Layout: SetFace picks logo or face, and
 * UpdateButtons shows the holder over them while video runs. Size mode, video state, camera state
 * and the self flag are the shared inputs, so the methods that change what is seen set their
 * fields first and then call UpdateButtons or Layout. SetVideoState and SetSelf only store their
 * value; a caller has to follow them with UpdateButtons. Positions are read from the layout
 * document again on each layout.
 */
#include "framework/video/uiVideoPanel.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/core/IniParser.h"
#include "engine/gui/GuiServices.h"
#include "engine/gui/uiButton.h"
#include "engine/gui/uiStyleCtrl.h"
#include "engine/gui/uiTextCtrl.h"
#include "framework/base/FrameAccess.h"
#include "framework/base/FrameInterface.h"
#include "framework/base/GameInterface.h"
#include "framework/base/LayoutConfig.h"
#include "framework/video/MediaWindow.h"
#include "framework/video/VideoCanvas.h"

namespace {

const char* VideoValue(const char* key, const char* fallback) {
    // The fallback is used both without a layout document and when the lookup yields null, so the
    // result is non-null whenever the fallback is.
    IIniParser* layout = GetLayoutIni();
    const char* value = layout ? layout->GetValue("VIDEO", key, fallback) : fallback;
    return value ? value : fallback;
}

// Integers separated by commas, in text order; missing ones are 0.
void ReadNumbers(const char* text, int* out, int count) {
    for (int i = 0; i < count; ++i) {
        out[i] = 0;
        if (!text) continue;
        char* end = nullptr;
        // strtol stops at the first character that is not part of the number, and the next number
        // starts after the next comma. "5,,7" read as three numbers gives 5, 0, 7, and "5" read as
        // two gives 5, 0.
        out[i] = static_cast<int>(std::strtol(text, &end, 10));
        const char* comma = std::strchr(text, ',');
        text = comma ? comma + 1 : nullptr;
    }
}

struct Border {
    int left, top, right, bottom;
};

Border ReadBorder() {
    int v[4];
    ReadNumbers(VideoValue("Canvas.Border", "10,8,10,47"), v, 4);
    return {v[0], v[1], v[2], v[3]};
}

bool Renders(const char* key) {
    // The match is exact: a missing key means shown, while "true" or "1" hides the widget.
    return std::strcmp(VideoValue(key, "TRUE"), "TRUE") == 0;
}

// Where an aligned widget starts along one side of the panel: `extent` is the
// panel's side, `size` the widget's. False for a word outside the list.
bool Align(const char* word, bool vertical, int offset, int extent, int size, int* out) {
    // With extent 180, size 40 and offset 0, CENTER gives 90, the widget's near edge on the
    // middle, while CENTEREX gives 70, the widget itself centred. RIGHT with offset -30 gives 150:
    // the size is not subtracted, so the offset has to make room for the widget. An unknown word
    // leaves *out untouched.
    const char* start = vertical ? "TOP" : "LEFT";
    const char* startCn = vertical ? "上" : "左";
    const char* end = vertical ? "BOTTOM" : "RIGHT";
    const char* endCn = vertical ? "下" : "右";
    if (!std::strcmp(word, start) || !std::strcmp(word, startCn))
        *out = offset;
    else if (!std::strcmp(word, "CENTER") || !std::strcmp(word, "中"))
        *out = offset + extent / 2;
    else if (!std::strcmp(word, "CENTEREX") || !std::strcmp(word, "居中"))
        *out = offset + (extent - size) / 2;
    else if (!std::strcmp(word, end) || !std::strcmp(word, endCn))
        *out = extent + offset;
    else
        return false;
    return true;
}

struct Placement {
    const char* prefix;  // "BtnRose" reads "BtnRose.HorAlign", ".VerAlign", ".Offset"
    const char* horizontal;
    const char* vertical;
    const char* offset;
};

void Place(GUI* widget, const Placement& p, int w, int h) {
    if (!widget) return;
    const std::string prefix = p.prefix;
    int offset[2];
    ReadNumbers(VideoValue((prefix + ".Offset").c_str(), p.offset), offset, 2);
    // The current position is the starting value, so an alignment word that Align does not know
    // keeps the widget where it is along that side.
    int x = widget->GetX(), y = widget->GetY();
    Align(VideoValue((prefix + ".HorAlign").c_str(), p.horizontal), false, offset[0], w,
          widget->GetWidth(), &x);
    Align(VideoValue((prefix + ".VerAlign").c_str(), p.vertical), true, offset[1], h,
          widget->GetHeight(), &y);
    widget->SetPos(x, y);
}

// The holders draw their child only inside themselves.
int DrawInside(GUI* holder, int x, int y, int width, int height) {
    // The clip has to be set before the holder and its children draw and cleared afterwards, or it
    // would still apply to whatever is drawn next.
    holder->SetPaintClip(x, y, width, height);
    holder->GUI::OnDraw(x, y, width, height);
    holder->DrawChildren();
    holder->SetPaintClipRect(nullptr, nullptr);
    return 0;
}

void CentreChild(GUI* holder, GUI* child) {
    if (child) child->CenterIn(holder, 0, 0);
}

void ShowWidget(GUI* widget, bool shown) {
    if (widget) widget->Show(shown ? 1 : 0);
}

void ShowButton(uiButton* button, bool shown, bool enabled) {
    if (!button) return;
    button->GUI::Show(shown ? 1 : 0);
    button->Enable(enabled ? 1 : 0);
}

}  // namespace

// ---- VideoFace ----

int VideoFace::OnCreate(int width, int height) {
    m_pPicture = new (std::nothrow) GUI;
    // A picture that could not be created or appended is still owned here, hence the delete; the
    // reset pointer makes SetAnimation return 0 later.
    if (!m_pPicture || !m_pPicture->Create("VideoFace", 1, 1, nullptr, 0) ||
        !AppendChild(m_pPicture, 0, 0)) {
        delete m_pPicture;
        m_pPicture = nullptr;
        return 0;
    }
    return 1;
}

int VideoFace::OnDraw(int x, int y, int width, int height) {
    return DrawInside(this, x, y, width, height);
}

void VideoFace::OnSize(int width, int height) {
    CentreChild(this, m_pPicture);
}

int VideoFace::SetAnimation(const char* animation, int frame) {
    // The checks come before any change, so an unknown animation leaves the present picture as it
    // is.
    if (!m_pPicture || !animation || !GetGuiContentLibrary()->HasAnimation(animation)) return 0;
    if (!m_pPicture->BindAnimation(animation, 0, 0, 0)) return 0;
    // A frame outside the animation is skipped rather than treated as an error; the call still
    // returns 1.
    if (frame >= 0 && frame < m_pPicture->GetContentFrameCount())
        m_pPicture->SetContentFrame(frame, 1, 1);
    // The size follows frame 0 even when another frame is displayed. The picture must be centred
    // again afterwards, because its position depends on its size.
    if (AniPlayFrame* first = m_pPicture->GetContentFrame(0))
        m_pPicture->SetSize(first->w, first->h);
    CentreChild(this, m_pPicture);
    return 1;
}

// ---- VideoCanvasEx ----

int VideoCanvasEx::OnCreate(int width, int height) {
    // CreateCanvas yields null without a media manager, and the 0 returned here reports that the
    // holder has no canvas.
    VideoCanvas* canvas = CreateCanvas();
    if (!canvas) return 0;
    if (!AppendChild(canvas, 0, 0)) {
        delete canvas;
        return 0;
    }
    canvas->EnableMouse(0);
    m_pCanvas = canvas;
    return 1;
}

int VideoCanvasEx::OnDraw(int x, int y, int width, int height) {
    return DrawInside(this, x, y, width, height);
}

void VideoCanvasEx::OnSize(int width, int height) {
    CentreChild(this, m_pCanvas);
}

// ---- uiVideoPanel ----

int uiVideoPanel::OnCreate(int width, int height) {
    auto* background = new (std::nothrow) uiStyleCtrl;
    // Each part is stored in its member only after it was appended, so a failed one is deleted
    // without leaving a pointer to it. The parts built before it stay with the panel as its
    // children.
    if (!background || !background->FromAnimation("背景", "Video.VideoBack", 0, 0, nullptr, 0) ||
        !AppendChild(background, 0, 0)) {
        delete background;
        return 0;
    }
    m_pBackground = background;
    m_pBackground->SetVertical(1);
    m_pBackground->EnableMouse(0);

    static const char* const kButtons[BTN_COUNT] = {
        "Video.VideoButtonPhoto", "Video.VideoButtonZoom", "Video.VideoButtonClose",
        "Video.VideoButtonOpen",  "Video.VideoButtonRose", "Video.VideoButtonDiamond",
    };
    for (int i = 0; i < BTN_COUNT; ++i) {
        auto* button = new (std::nothrow) uiButton;
        if (!button || !button->Create("按钮", kButtons[i], this)) {
            delete button;
            return 0;
        }
        // All buttons start hidden. The layout keys decide about rose and diamond below, and
        // UpdateButtons about open and close; photo and zoom are not shown by the panel's own
        // code.
        button->GUI::Show(0);
        if (!AppendChild(button, 0, 0)) {
            delete button;
            return 0;
        }
        m_pButtons[i] = button;
    }

    auto* logo = new (std::nothrow) GUI;
    if (!logo || !logo->FromAnimation("VidowLogo", "Video.VideoLogo", 0, 0, nullptr, 0) ||
        !AppendChild(logo, 0, 0)) {
        delete logo;
        return 0;
    }
    m_pLogo = logo;

    auto* face = new (std::nothrow) VideoFace;
    if (!face || !face->Create("VideoFace", 1, 1, nullptr, 0) || !AppendChild(face, 0, 0)) {
        delete face;
        return 0;
    }
    m_pFace = face;

    // The face has to exist by now, since the holder is inserted relative to it. The name does not
    // exist yet, which Layout tolerates because Place skips null widgets.
    RecreateCanvas();  // without a media manager the panel simply has no video

    auto* name = new (std::nothrow) uiTextCtrl;
    if (!name || !name->Create("UserName", 1, 1, nullptr, 0) || !AppendChild(name, 0, 0)) {
        delete name;
        return 0;
    }
    m_pNameText = name;
    m_pNameText->EnableMouse(0);
    m_pNameText->SetAutoSize(1);
    m_pNameText->SetText("", 0);

    ShowWidget(m_pNameText, Renders("Text.Render"));
    ShowWidget(m_pButtons[BTN_ROSE], Renders("BtnRose.Render"));
    ShowWidget(m_pButtons[BTN_DIAMOND], Renders("BtnDiamond.Render"));
    UpdateButtons();
    return 1;
}

void uiVideoPanel::OnSize(int width, int height) {
    Layout();
}

VideoCanvas* uiVideoPanel::GetCanvas() const {
    return m_pCanvasHolder ? m_pCanvasHolder->GetCanvas() : nullptr;
}

void uiVideoPanel::Layout() {
    // The background is the first part built, so its absence marks a panel whose size changes
    // before OnCreate has got that far.
    if (!m_pBackground) return;  // not built yet
    const int w = GetWidth(), h = GetHeight();
    m_pBackground->SetSize(w, h);
    const Border b = ReadBorder();
    // The three layers get the same rectangle, and visibility alone chooses between them. With the
    // default border 10,8,10,47 a 180 x 175 panel leaves 160 x 120 at (10, 8).
    for (GUI* area : {m_pLogo, static_cast<GUI*>(m_pFace), static_cast<GUI*>(m_pCanvasHolder)}) {
        if (!area) continue;
        area->SetPos(b.left, b.top);
        area->SetSize(w - b.left - b.right, h - b.top - b.bottom);
    }
    Place(m_pButtons[BTN_ROSE], {"BtnRose", "LEFT", "BOTTOM", "10,-42"}, w, h);
    Place(m_pButtons[BTN_DIAMOND], {"BtnDiamond", "LEFT", "BOTTOM", "30,-42"}, w, h);
    Place(m_pButtons[BTN_OPEN], {"BtnOpen", "RIGHT", "BOTTOM", "-30,-42"}, w, h);
    // Open and close share one default place, which works because UpdateButtons never shows both.
    Place(m_pButtons[BTN_CLOSE], {"BtnClose", "RIGHT", "BOTTOM", "-30,-42"}, w, h);
    Place(m_pNameText, {"Text", "CENTEREX", "BOTTOM", "0,-22"}, w, h);
}

void uiVideoPanel::SetUser(VideoUserKey key, const char* name, uint32_t colour) {
    m_userKey = key;
    m_userName = name ? name : "";
    if (m_pNameText) {
        m_pNameText->SetText(m_userName.c_str(), 0);
        m_pNameText->SetColor(colour);
    }
    // The name sizes itself to its text and is centred by its width by default, so a new text
    // needs a new layout.
    Layout();
}

int uiVideoPanel::SetSecondText(const char* text) {
    m_secondText = text ? text : "";
    return 1;
}

void uiVideoPanel::SetSizeMode(int mode) {
    static const GuiSize kAreas[] = {{160, 120}, {120, 90}, {46, 46}};
    if (mode < 1 || mode > 3) return;
    m_sizeMode = static_cast<uint8_t>(mode);
    const Border b = ReadBorder();
    const int frame = mode - 1;
    // Modes 1 to 3 select logo frames 0 to 2. A logo with too few frames keeps the one it shows.
    if (m_pLogo && (frame == 0 || m_pLogo->GetContentFrameCount() > frame))
        m_pLogo->SetContentFrame(frame, 1, 1);
    SetFace();
    const GuiSize area = kAreas[mode - 1];
    // The panel is sized from the video area outwards: with the default border mode 1 gives 180 x
    // 175, mode 2 gives 140 x 145 and mode 3 gives 66 x 101.
    SetSize(b.left + b.right + area.cx, b.top + b.bottom + area.cy);
    UpdateButtons();
}

int uiVideoPanel::SetFaceAnimation(const char* animation, int frame) {
    m_faceAnimation = animation ? animation : "";
    m_faceFrame = frame;
    SetFace();
    return 1;
}

void uiVideoPanel::SetFace() {
    // The face counts only if its animation could really be bound; in the other cases the logo
    // takes its place, so exactly one of the two is set visible.
    const bool face = !m_faceAnimation.empty() && m_pFace &&
                      m_pFace->SetAnimation(m_faceAnimation.c_str(), m_faceFrame);
    ShowWidget(m_pLogo, !face);
    ShowWidget(m_pFace, face);
    Layout();
}

int uiVideoPanel::ShowUserVideo(uint32_t mediaUserId) {
    VideoCanvas* canvas = GetCanvas();
    // Nothing is recorded unless a frame was taken. The state must be 1 before UpdateButtons runs,
    // or the holder with the new picture would stay hidden.
    if (!canvas || !canvas->Show(mediaUserId)) return 0;
    m_mediaUserId = mediaUserId;
    m_videoState = 1;
    UpdateButtons();
    Layout();
    return 1;
}

void uiVideoPanel::ReportVideoState() {
    if (GameInterface* game = GetGameAreaInterface())
        game->OnUserVideoState(static_cast<int>(m_userKey.numId),
                               static_cast<int>(m_userKey.areaId), m_videoState, m_cameraClosed);
}

VideoCanvas* uiVideoPanel::CameraCanvas() {
    VideoCanvas* canvas = GetCanvas();
    if (!canvas || m_isSelf) return canvas;
    // A canvas that has shown nobody yet stands for the own picture: another
    // user's panel acts on his media user, never on the own camera; without
    // one only the panel's state changes.
    if (m_mediaUserId == kNoMediaUser) return nullptr;
    // Binding each time matters after RecreateCanvas, whose new canvas knows no user and would
    // otherwise act on the own camera.
    canvas->Bind(m_mediaUserId);
    return canvas;
}

void uiVideoPanel::OpenCamera() {
    if (!GetCanvas()) return;
    if (VideoCanvas* canvas = CameraCanvas()) canvas->OpenCamera(true);
    // The panel records what was asked for, whatever the canvas returned or if there was no one to
    // act on. The field is set before the report, which sends its value to the game.
    m_cameraClosed = 0;
    UpdateButtons();
    ReportVideoState();
}

void uiVideoPanel::CloseCamera() {
    if (!GetCanvas()) return;
    if (VideoCanvas* canvas = CameraCanvas()) canvas->CloseCamera();
    m_cameraClosed = 1;
    UpdateButtons();
    ReportVideoState();
}

int uiVideoPanel::RecreateCanvas() {
    if (m_pCanvasHolder) {
        GUI* old = m_pCanvasHolder;
        // Cleared first: should the new holder fail, nothing points at the old.
        m_pCanvasHolder = nullptr;
        old->Detach(1);
    }
    // The new canvas starts without a user or a picture, so ShowUserVideo has to be called again
    // before it shows anything. If creation fails, GetCanvas returns null and the camera calls do
    // nothing.
    auto* holder = new (std::nothrow) VideoCanvasEx;
    if (!holder || !holder->Create("VideoCanvasEx", 1, 1, nullptr, 0)) {
        delete holder;
        return 0;
    }
    holder->GUI::Show(0);
    holder->EnableMouse(0);
    // The holder goes where the old one was in the drawing order: above the
    // face, below the name and the buttons drawn after it.
    if (!InsertChild(holder, 0, 0, m_pFace, 1)) {
        delete holder;
        return 0;
    }
    m_pCanvasHolder = holder;
    // The holder was made 1 x 1 and hidden; Layout gives it the video area and UpdateButtons shows
    // it if the video is running.
    Layout();
    UpdateButtons();
    return 1;
}

void uiVideoPanel::UpdateButtons() {
    uiButton* close = m_pButtons[BTN_CLOSE];
    uiButton* open = m_pButtons[BTN_OPEN];
    bool holder = false, closeShown = false, openShown = false, openEnabled = false;
    // In modes 1 and 2 running video shows the holder and the close button. With the camera
    // closed, or on the own panel without video, the open button is enabled; on another user's
    // panel without video it is shown but disabled. In mode 3, and before a mode is set, all three
    // stay hidden.
    if (m_sizeMode == 1 || m_sizeMode == 2) {
        if (m_videoState == 1 && !m_cameraClosed) {
            holder = closeShown = true;
        } else if (m_videoState == 1 || m_isSelf) {
            openShown = openEnabled = true;
        } else {
            openShown = true;
        }
    }
    ShowWidget(m_pCanvasHolder, holder);
    ShowButton(close, closeShown, closeShown);
    ShowButton(open, openShown, openEnabled);
}

int uiVideoPanel::OnNotify(GUI* sender, int code, WPARAM wParam, LPARAM lParam) {
    // Clicks from hidden buttons are dropped. Open, close, rose and diamond go to the main frame
    // as kinds 1 to 4, and the camera is not switched here; other senders keep kind 0 and send
    // nothing.
    if (code != UIN_BUTTON_CLICK || !sender || !sender->IsVisible()) return 0;
    int kind = 0;
    if (sender == m_pButtons[BTN_OPEN])
        kind = 1;
    else if (sender == m_pButtons[BTN_CLOSE])
        kind = 2;
    else if (sender == m_pButtons[BTN_ROSE])
        kind = 3;
    else if (sender == m_pButtons[BTN_DIAMOND])
        kind = 4;
    FrameInterface* frame = GetMainFrameInterface();
    if (kind && frame)
        frame->SendGift(kind, static_cast<int>(m_userKey.numId),
                        static_cast<int>(m_userKey.areaId));
    return 0;
}
