#pragma once
// The framework's services for the game. The main frame implements them; the
// game fetches the one instance at start and calls it from its handlers, all
// on the main thread.

#include <cstdint>
#include <string>

#include "engine/gui/GUI.h"
#include "framework/base/ControlEvent.h"

struct UserInfo;
class uiVideoPanel;

class FrameInterface : public GUI {
public:
    // Refuses ids up to 1024, no data, an empty body and bodies over 3072
    // bytes; otherwise the link's send result.
    virtual int SendGameMessage(uint16_t id, const void* data, int length) = 0;
    // 0 when the game took the event, else 1.
    virtual int OnControlEvent(ControlEvent event) = 0;
    virtual int SendChat(uint32_t colour, const char* text) = 0;
    virtual int AddChatLine(uint32_t colour, const char* text) = 0;
    virtual int FindUserByFilter(int a, int b, int c, UserInfo** out) = 0;
    virtual int FindUser(int numId, int areaId, UserInfo** out) = 0;
    virtual int GetSelfUser(UserInfo** out) = 0;
    virtual int FindUserBySeat(int seat, UserInfo** out) = 0;
    // out = (numId, areaId) of the start-up record.
    virtual int GetSelfId(int out[2]) = 0;
    virtual int GetSeatUserId(int seat, int out[2]) = 0;
    virtual int SendReady() = 0;
    // Per-second countdowns reported through GameInterface::OnTimer; 0 seconds
    // stops one.
    virtual int SetTimer(int id, int seconds) = 0;
    virtual int GetTimer(int id, int* secondsLeft) = 0;
    // 0 leaves and quits at once; otherwise the auto-close countdown.
    virtual int Quit(int delaySeconds) = 0;
    virtual int UseProp(int propKey, int count, int areaId, int numId, const char* request) = 0;
    virtual int GetFrameworkGroup() = 0;
    virtual int SetFrameworkGroup(int group) = 0;
    virtual GUI* FindPanelControl(std::string keyword, int id, std::string type) = 0;
    virtual int SetControlUrl(int id, std::string keyword, std::string url) = 0;
    virtual uiVideoPanel* GetUserSeatEntry(int numId, int areaId) = 0;
    virtual int SetUserSeatText(int numId, int areaId, std::string text) = 0;
    virtual int SetUserSeatText2(int numId, int areaId, std::string text) = 0;
    virtual int SendGift(int type, int numId, int areaId) = 0;
    virtual int SendUserEventA(int numIdA, int areaIdA, int numIdB, int areaIdB, int x, int y) = 0;
    virtual int SendUserEventB(int numIdA, int areaIdA, int numIdB, int areaIdB, int x, int y) = 0;
    virtual int SendUserEventC(int a, int b) = 0;
    virtual int SetChatTarget(int numId, int areaId) = 0;
    virtual int IsMaximized() = 0;
    virtual int GetTableOption() = 0;
    // 0 normal, 1 prevent-cheat, 2 match.
    virtual int GetGameMode() = 0;
    virtual int RequestSeatChange() = 0;
    virtual uint32_t GetPlayerScore(int numId, int areaId) = 0;
    virtual int GetSelfName(std::string* out) = 0;
    virtual int IsVideoEnabled() = 0;
    // The game passes (areaId, numId).
    virtual int RequestFaceFrame(int first, int second, int flags) = 0;
};
