// VideoCanvas: the widget that shows one media user's picture and redraws it
// eight times a second while the video runs. It asks the media manager in
// use (GetMediaWindow) on every call, so a canvas never talks to a manager
// that was replaced, and listens to the manager whose images it takes: it
// lets go of an image the moment that manager destroys it.
#pragma once

#include <cstdint>

#include "engine/gui/GUI.h"
#include "framework/video/MediaWindow.h"

class uiQuadCtrl;
class uiTextCtrl;

class VideoCanvas : public GUI, private MediaListener {
public:
    VideoCanvas() = default;
    ~VideoCanvas() override;

    int OnCreate(int width, int height) override;
    int Update(float dt) override;

    // -1 or the own id shows the own picture. Without a frame the caption
    // says so and 0 is returned; otherwise the result of taking the frame's size.
    // It hides GUI::Show(visible): call that one by name to show or hide the widget.
    int Show(uint32_t userId);
    int OpenCamera(bool show);
    int CloseCamera();
    // Names the media user whose camera OpenCamera and CloseCamera act on,
    // without showing anything yet.
    void Bind(uint32_t userId) { m_userId = userId; }

    uiQuadCtrl* GetPicture() const { return m_pPicture; }
    uiTextCtrl* GetCaption() const { return m_pCaption; }
    uint32_t GetUserId() const { return m_userId; }
    int GetFps() const { return m_nFps; }
    int GetPeriod() const { return m_nPeriod; }

private:
    void OnImageDropped(uint32_t image) override;
    void OnMediaGone() override;
    // The manager in use, now listened to; null without one.
    MediaWindow* Media();
    void Refresh();
    void CaptionFor(uint32_t userId);

    MediaWindow* m_pHeard = nullptr;  // the manager listened to
    uiQuadCtrl* m_pPicture = nullptr;
    uiTextCtrl* m_pCaption = nullptr;
    int m_nFps = 8;
    int m_nPeriod = 125;
    uint64_t m_nextRedraw = 0;
    uint32_t m_userId = kNoMediaUser;
    bool m_bShowing = false;  // a user's video is bound (Show succeeded)
};

// A new canvas, created as "视频" (0 x 0); null without a media manager or
// when it can't be made.
VideoCanvas* CreateCanvas();
