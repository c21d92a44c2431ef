/*
 * Answers each call on the two interfaces with a constant, so code under test can run against a
 * frame or a game that has no behaviour. The two classes don't refer to each other and add no
 * fields, so no call changes what a later one returns. Arguments are ignored, and results passed
 * back through pointers are never written.
 */
#pragma once
// Frame and game interfaces that do nothing: every service and hook answers
// 0 (null for pointers; a game has four seats). Test kits derive from them
// and override only what they record or answer otherwise.

#include <string>

#include "framework/base/FrameInterface.h"
#include "framework/base/GameInterface.h"

namespace testsupport {

// Each method is marked override, so a signature changed in FrameInterface stops the build here
// instead of leaving a stub that no longer overrides it.
class StubFrameInterface : public FrameInterface {
public:
    int SendGameMessage(uint16_t, const void*, int) override { return 0; }
    int OnControlEvent(ControlEvent) override { return 0; }
    int SendChat(uint32_t, const char*) override { return 0; }
    int AddChatLine(uint32_t, const char*) override { return 0; }
    // The UserInfo pointer is left as the caller had it, here and in the lookups below, so a
    // caller that ignores the 0 must have set it beforehand.
    int FindUserByFilter(int, int, int, UserInfo**) override { return 0; }
    int FindUser(int, int, UserInfo**) override { return 0; }
    int GetSelfUser(UserInfo**) override { return 0; }
    int FindUserBySeat(int, UserInfo**) override { return 0; }
    // An int[2] parameter is really a pointer: the caller's two ints keep their old values.
    int GetSelfId(int[2]) override { return 0; }
    int GetSeatUserId(int, int[2]) override { return 0; }
    int SendReady() override { return 0; }
    int SetTimer(int, int) override { return 0; }
    // Only the return value is 0; the int behind the pointer isn't cleared.
    int GetTimer(int, int*) override { return 0; }
    int Quit(int) override { return 0; }
    int UseProp(int, int, int, int, const char*) override { return 0; }
    int GetFrameworkGroup() override { return 0; }
    // Nothing is stored: after SetFrameworkGroup(5), GetFrameworkGroup() still answers 0.
    int SetFrameworkGroup(int) override { return 0; }
    GUI* FindPanelControl(std::string, int, std::string) override { return nullptr; }
    int SetControlUrl(int, std::string, std::string) override { return 0; }
    uiVideoPanel* GetUserSeatEntry(int, int) override { return nullptr; }
    int SetUserSeatText(int, int, std::string) override { return 0; }
    int SetUserSeatText2(int, int, std::string) override { return 0; }
    int SendGift(int, int, int) override { return 0; }
    int SendUserEventA(int, int, int, int, int, int) override { return 0; }
    int SendUserEventB(int, int, int, int, int, int) override { return 0; }
    int SendUserEventC(int, int) override { return 0; }
    int SetChatTarget(int, int) override { return 0; }
    int IsMaximized() override { return 0; }
    int GetTableOption() override { return 0; }
    int GetGameMode() override { return 0; }
    int RequestSeatChange() override { return 0; }
    uint32_t GetPlayerScore(int, int) override { return 0; }
    int GetSelfName(std::string*) override { return 0; }
    int IsVideoEnabled() override { return 0; }
    int RequestFaceFrame(int, int, int) override { return 0; }
};

// Shares no code with the frame stub, though both have an OnControlEvent with the same signature.
class StubGameInterface : public GameInterface {
public:
    int OnGameMessage(uint16_t, const void*, int) override { return 0; }
    int OnControlEvent(ControlEvent) override { return 0; }
    int OnSendChat(uint32_t, const char*) override { return 0; }
    int OnAddChatLine(uint32_t, const char*) override { return 0; }
    int MatchUser(int, int, int, UserInfo*) override { return 0; }
    int OnUserUpdate(int, int, int) override { return 0; }
    int OnUserEnter(int, int, int) override { return 0; }
    int OnUserLeave(int, int, const char*) override { return 0; }
    int OnUserReady(int, int, int) override { return 0; }
    int OnUserEvent10(int, int, int, int) override { return 0; }
    int OnTimer(int, int) override { return 0; }
    // The SeatLayout isn't filled in, so a test that reads one needs its own override.
    int GetSeatLayout(int, int, SeatLayout*) override { return 0; }
    int OnGift(int, int, int) override { return 0; }
    int GetClientVersion(uint32_t*) override { return 0; }
    int OnUserListChanged() override { return 0; }
    int OnLeaveTable() override { return 0; }
    int OnMatchHint(const MatchHint*, int) override { return 0; }
    // The one answer here that isn't 0; a test with another table size overrides it.
    int GetSeatCount() override { return 4; }
    int OnPlayerFace(const char*, uint32_t, uint32_t) override { return 0; }
};

}  // namespace testsupport
