/*
 * Shows one media user's frames as a textured quad with a caption. CreateCanvas needs a media
 * manager; Show takes a first frame and records the user, after which Update polls for newer
 * frames on a timer. Show, Refresh and the camera calls reach the manager through Media, which
 * moves the subscription along when the manager changes, so OnImageDropped hears about the
 * textures in use. The camera calls switch the device first and touch the widgets only once that
 * has succeeded.
 */
#include "framework/video/VideoCanvas.h"

#include <new>

#include "engine/gui/uiQuadCtrl.h"
#include "engine/gui/uiTextCtrl.h"
#include "platform/window/Clock.h"

VideoCanvas* CreateCanvas() {
    if (!GetMediaWindow()) return nullptr;
    auto* canvas = new (std::nothrow) VideoCanvas;
    if (!canvas) return nullptr;
    if (!canvas->Create("视频", 0, 0, nullptr, 0)) {
        delete canvas;
        return nullptr;
    }
    return canvas;
}

VideoCanvas::~VideoCanvas() {
    if (m_pHeard) m_pHeard->Unsubscribe(this);
}

MediaWindow* VideoCanvas::Media() {
    MediaWindow* media = GetMediaWindow();
    // On a change the old manager is unsubscribed before the new one is subscribed. m_pHeard must
    // stay in step, because the destructor unsubscribes from whatever it names.
    if (media != m_pHeard) {
        if (m_pHeard) m_pHeard->Unsubscribe(this);
        if (media) media->Subscribe(this);
        m_pHeard = media;
    }
    return media;
}

void VideoCanvas::OnImageDropped(uint32_t image) {
    const Quad* shown = m_pPicture ? m_pPicture->GetQuad() : nullptr;
    // Only the texture on display matters: its quad goes at once, so no later draw uses a
    // destroyed image. Image 0 is ignored.
    if (image && shown && shown->texture == image) {
        m_pPicture->SetQuad(nullptr);
        Invalidate(nullptr, 1);
    }
}

void VideoCanvas::OnMediaGone() {
    // The manager is going by itself, so it is only forgotten; a kept pointer would make Media or
    // the destructor call Unsubscribe on a dead object.
    m_pHeard = nullptr;
}

int VideoCanvas::OnCreate(int width, int height) {
    m_pCaption = new (std::nothrow) uiTextCtrl;
    if (!m_pCaption || !m_pCaption->Create("uiQuadCtrl", 1, 1, nullptr, 0) ||
        !AppendChild(m_pCaption, 0, -12)) {
        delete m_pCaption;
        m_pCaption = nullptr;
        return 0;
    }
    m_pCaption->SetAutoSize(1);
    m_pCaption->SetColor(0xFFFFFFFFu);
    m_pCaption->GUI::Show(0);

    m_pPicture = new (std::nothrow) uiQuadCtrl;
    if (!m_pPicture || !m_pPicture->Create("uiQuadCtrl", width, height, nullptr, 0) ||
        !AppendChild(m_pPicture, 0, 0)) {
        delete m_pPicture;
        m_pPicture = nullptr;
        return 0;
    }
    m_pPicture->GUI::Show(0);
    m_pPicture->EnableMouse(0);
    m_pPicture->SetQuad(nullptr);
    m_nFps = 8;
    m_nPeriod = 125;
    // The picture is refreshed on its own clock, looked at every frame.
    SetFrameUpdates(1);
    return 1;
}

int VideoCanvas::Update(float dt) {
    if (m_pPicture && m_pPicture->IsVisible() && m_bShowing) {
        uint64_t now = platform::window::TickCount();
        // m_nextRedraw starts at 0, so the first visible update refreshes at once. After a redraw
        // at tick 1000 the next one comes at tick 1126 or later, since 1125 itself is not greater.
        if (now > m_nextRedraw) {
            m_nextRedraw = now + m_nPeriod;
            Refresh();
            Invalidate(nullptr, 1);
        }
    }
    return GUI::Update(dt);
}

// Brings the latest frame into the picture; a new image (a new size) is
// taken over, a user who left leaves the picture empty.
void VideoCanvas::Refresh() {
    MediaWindow* media = Media();
    Quad quad;
    if (!media || !media->TakeFrame(m_userId, &quad)) return;
    const Quad* shown = m_pPicture->GetQuad();
    if (!shown || shown->texture != quad.texture || shown->width != quad.width ||
        shown->height != quad.height) {
        m_pPicture->SetQuad(&quad);
        SetSize(quad.width, quad.height);
    }
}

void VideoCanvas::CaptionFor(uint32_t userId) {
    MediaWindow* media = Media();
    const bool own = userId == kNoMediaUser || (media && userId == media->GetOwnId());
    char name[256] = {};
    if (platform::media::BRAC_GetUserName(userId, name, sizeof name) == 0)
        m_pCaption->SetTextF("%d.%d.%d.%d", static_cast<int>(userId >> 24 & 0xFF),
                             static_cast<int>(userId >> 16 & 0xFF),
                             static_cast<int>(userId >> 8 & 0xFF), static_cast<int>(userId & 0xFF));
    else
        m_pCaption->SetTextF("FPS: %d DELAY:%d", m_nFps, m_nPeriod);
    m_pCaption->SetColor(own ? 0xFFFF0000u : 0xFFFFFFFFu);
}

int VideoCanvas::Show(uint32_t userId) {
    MediaWindow* media = Media();
    Quad quad;
    // A failure changes only the caption: m_userId, m_bShowing and the quad keep their earlier
    // values, so a running picture goes on refreshing.
    if (!m_pPicture || !media || !media->TakeFrame(userId, &quad)) {
        if (m_pCaption) m_pCaption->SetText("无效视频", 0);
        Invalidate(nullptr, 1);
        return 0;
    }
    m_pPicture->SetQuad(&quad);
    m_userId = userId;
    m_bShowing = true;
    m_pPicture->GUI::Show(1);
    CaptionFor(userId);
    return SetSize(quad.width, quad.height);
}

int VideoCanvas::OpenCamera(bool show) {
    MediaWindow* media = Media();
    if (!media) return 0;
    // An unbound canvas acts on the own camera. A nonzero result from the camera call counts as
    // failure and leaves the widgets alone.
    const uint32_t camera = m_userId == kNoMediaUser ? media->GetOwnId() : m_userId;
    if (platform::media::BRAC_UserCameraControl(camera, 1) != 0) return 0;
    if (show)
        Show(m_userId);
    else if (m_pPicture)
        m_pPicture->GUI::Show(1);
    return 1;
}

int VideoCanvas::CloseCamera() {
    MediaWindow* media = Media();
    if (!media) return 0;
    const uint32_t camera = m_userId == kNoMediaUser ? media->GetOwnId() : m_userId;
    if (platform::media::BRAC_UserCameraControl(camera, 0) != 0) return 0;
    // Hiding the picture also stops the refreshes, as Update tests its visibility. m_bShowing
    // stays set, so OpenCamera(false) resumes them just by showing the picture again.
    if (m_pPicture) m_pPicture->GUI::Show(0);
    if (m_pCaption) m_pCaption->SetText("视频已关闭", 0);
    return 1;
}
