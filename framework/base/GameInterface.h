#pragma once
// The game's hooks, called by the framework on the main thread. The game's
// table widget implements them; the framework skips every call while it has
// no game area.

#include <cstdint>
#include <string>

#include "engine/gui/GUI.h"
#include "framework/base/ControlEvent.h"
#include "framework/net/Messages.h"
#include "platform/window/WindowTypes.h"

struct UserInfo;

// Where a seat entry (video panel) of a user goes; filled by the game.
struct SeatLayout {
    platform::window::POINT position;
    int sizeMode = 0;  // 0 = the framework's default, 1 to 3
    int visible = 0;
};

class GameInterface : public GUI {
public:
    // Every inner message outside the framework's ids 1 to 1023.
    virtual int OnGameMessage(uint16_t id, const void* data, int length) = 0;
    // Nonzero: the game took the event and the framework does nothing more.
    virtual int OnControlEvent(ControlEvent event) = 0;
    // Nonzero blocks the chat / the line.
    virtual int OnSendChat(uint32_t colour, const char* text) = 0;
    virtual int OnAddChatLine(uint32_t colour, const char* text) = 0;
    // 0 = the user matches the filter.
    virtual int MatchUser(int a, int b, int c, UserInfo* user) = 0;
    virtual int OnUserUpdate(int numId, int areaId, int zero) = 0;
    virtual int OnUserEnter(int numId, int areaId, int x) = 0;
    // Called before the user is removed.
    virtual int OnUserLeave(int numId, int areaId, const char* reason) = 0;
    virtual int OnUserReady(int numId, int areaId, int x) = 0;
    virtual int OnUserEvent10(int numId, int areaId, int y, int x) = 0;
    // Nonzero stops the countdown.
    virtual int OnTimer(int id, int secondsLeft) = 0;
    virtual int GetSeatLayout(int numId, int areaId, SeatLayout* out) = 0;
    // Nonzero vetoes the gift.
    virtual int OnGift(int type, int numId, int areaId) = 0;
    // Nonzero drops the face message before it is decoded.
    virtual int FilterFaceFrame() { return 0; }
    virtual int GetClientVersion(uint32_t* out) = 0;
    virtual int OnUserListChanged() = 0;
    virtual int OnUserEventA(int numIdA, int areaIdA, int numIdB, int areaIdB, int x, int y) {
        return 0;
    }
    virtual int OnUserEventB(int numIdA, int areaIdA, int numIdB, int areaIdB, int x, int y) {
        return 0;
    }
    // Colour of the props notices' chat lines.
    virtual uint32_t GetNoticeColour() { return 0xFFFFFFFFu; }
    virtual int OnHintUseProps(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t e,
                               uint32_t f, const char* text) {
        return 0;
    }
    // Nonzero: show *out as the chat target's name.
    virtual int GetChatTargetName(int numId, int areaId, std::string* out) { return 0; }
    virtual int IsMale(char gender) { return gender == '1'; }
    virtual int IsFemale(char gender) { return gender == '0'; }
    virtual int OnUserVideoState(int numId, int areaId, uint8_t camera, int closed) { return 0; }
    virtual int OnRelayoutBegin() { return 0; }
    virtual int OnRelayoutEnd() { return 0; }
    virtual int OnLeaveTable() = 0;
    virtual void OnDisconnected(int countdownSeconds) {}
    virtual int OnMatchHint(const MatchHint* hint, int one) = 0;
    virtual void OnPlayerList(int numId, int areaId, uint32_t score) {}
    virtual int GetSeatCount() = 0;
    virtual int OnPlayerFace(const char* text, uint32_t first, uint32_t second) = 0;
    virtual void OnBaseSysMsg(std::string text) {}
};
