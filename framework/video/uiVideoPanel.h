// The users' video panels: a framed picture area that shows the user's
// camera video when it runs and otherwise the face picture or a logo, the
// name below it, camera open and close buttons and two gift buttons. The
// look comes from the "VIDEO" section of the layout document.
//
// VideoFace holds the face picture and VideoCanvasEx the media manager's
// canvas; both keep their child centred and drawn inside themselves.
#pragma once

#include <cstdint>
#include <string>

#include "engine/gui/GUI.h"

class FrameInterface;
class GameInterface;
class VideoCanvas;
class uiButton;
class uiStyleCtrl;
class uiTextCtrl;

// Clicks become gifts of the main frame's interface and video changes reach
// the game area (both as registered in framework/base/FrameAccess; null: they
// go nowhere). The "VIDEO" keys are read from the layout document
// (GetLayoutIni); without one each takes its default.

struct VideoUserKey {
    uint32_t numId = 0;
    uint32_t areaId = 0;
};

class VideoFace : public GUI {
public:
    int OnCreate(int width, int height) override;
    int OnDraw(int x, int y, int width, int height) override;
    void OnSize(int width, int height) override;
    // 0 when the animation does not exist or can't be bound.
    int SetAnimation(const char* animation, int frame);
    GUI* GetPicture() const { return m_pPicture; }

private:
    GUI* m_pPicture = nullptr;
};

class VideoCanvasEx : public GUI {
public:
    // 0 without a media manager or canvas.
    int OnCreate(int width, int height) override;
    int OnDraw(int x, int y, int width, int height) override;
    void OnSize(int width, int height) override;
    VideoCanvas* GetCanvas() const { return m_pCanvas; }

private:
    VideoCanvas* m_pCanvas = nullptr;
};

class uiVideoPanel : public GUI {
public:
    enum Button { BTN_PHOTO, BTN_ZOOM, BTN_CLOSE, BTN_OPEN, BTN_ROSE, BTN_DIAMOND, BTN_COUNT };

    int OnCreate(int width, int height) override;
    void OnSize(int width, int height) override;
    int OnNotify(GUI* sender, int code, WPARAM wParam, LPARAM lParam) override;

    void SetUser(VideoUserKey key, const char* name, uint32_t colour);
    // The entry's second text, kept beside the name for the game; 1.
    int SetSecondText(const char* text);
    const std::string& GetSecondText() const { return m_secondText; }
    // 1 big (160 x 120 video), 2 normal (120 x 90), 3 small (46 x 46); others ignored.
    void SetSizeMode(int mode);
    int SetFaceAnimation(const char* animation, int frame);
    int ShowUserVideo(uint32_t mediaUserId);
    void OpenCamera();
    void CloseCamera();
    // A new canvas holder in place of the old, so a new media manager's canvas is used.
    int RecreateCanvas();
    void UpdateButtons();

    // The media user this panel's user has in the video room.
    void SetMediaUser(uint32_t mediaUserId) { m_mediaUserId = mediaUserId; }
    uint32_t GetMediaUser() const { return m_mediaUserId; }
    void SetVideoState(uint8_t state) { m_videoState = state; }
    void SetSelf(int self) { m_isSelf = self; }
    uint8_t GetVideoState() const { return m_videoState; }
    int GetCameraClosed() const { return m_cameraClosed; }
    int GetSizeMode() const { return m_sizeMode; }
    VideoUserKey GetUserKey() const { return m_userKey; }
    const std::string& GetUserName() const { return m_userName; }
    uiButton* GetButton(int which) const { return m_pButtons[which]; }
    uiStyleCtrl* GetBackground() const { return m_pBackground; }
    GUI* GetLogo() const { return m_pLogo; }
    VideoFace* GetFace() const { return m_pFace; }
    VideoCanvasEx* GetCanvasHolder() const { return m_pCanvasHolder; }
    uiTextCtrl* GetNameText() const { return m_pNameText; }
    VideoCanvas* GetCanvas() const;

private:
    void Layout();
    void SetFace();
    void ReportVideoState();
    // The canvas that camera actions of this panel go to, bound to the
    // panel's media user; null when there is nobody to act on.
    VideoCanvas* CameraCanvas();

    VideoCanvasEx* m_pCanvasHolder = nullptr;
    uiStyleCtrl* m_pBackground = nullptr;
    GUI* m_pLogo = nullptr;
    VideoFace* m_pFace = nullptr;
    uiButton* m_pButtons[BTN_COUNT] = {};
    uiTextCtrl* m_pNameText = nullptr;
    VideoUserKey m_userKey;
    std::string m_userName;
    std::string m_secondText;
    uint8_t m_sizeMode = 0;
    uint8_t m_videoState = 0;
    int m_isSelf = 0;
    uint32_t m_mediaUserId = 0xFFFFFFFFu;  // none
    int m_cameraClosed = 0;
    std::string m_faceAnimation;
    int m_faceFrame = 0;
};
