/*
 * The helpers here let a game table run against a fake frame and single-colour pictures instead of
 * the real client data. TableFixture fills the picture library, then installs FrameSource, which
 * hands out whatever frame CurrentFrame() points to at the moment of the call. A table built by
 * MakeTable sends its requests to that frame, which answers from its own user list and notes some
 * of the calls as text for tests to compare. Teardown deletes the table first, while the frame and
 * the folder it worked with are still in place.
 */
#pragma once
// The table suites' fixture: every game animation the table builds as solid
// frames, a recording frame interface with its room of users, and a working
// folder of the test's own for Config.ini.

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "GameTestKit.h"
#include "engine/core/Environment.h"
#include "framework/base/FrameInterface.h"
#include "framework/browser/WebBrowserHost.h"
#include "framework/net/UserInfo.h"
#include "game/GameArea.h"
#include "platform/files/TempFolder.h"
#include "tests/support/InterfaceStubs.h"

namespace tabletest {

// A room user with the record fields the table reads.
inline std::unique_ptr<UserInfo> MakeUser(uint32_t numId, uint32_t areaId, int16_t seat,
                                          int16_t status = 3, char gender = '1') {
    // The record is filled by byte offset, so these offsets must stay in step with the getters of
    // UserInfo. Status and seat start at the odd offsets 163 and 165, which is why they are copied
    // with memcpy and not written through an int16_t pointer.
    auto user = std::make_unique<UserInfo>();
    std::memcpy(user->m_record + 0, &areaId, 4);
    std::memcpy(user->m_record + 4, &numId, 4);
    // The name follows from the number: 2001 gives "user2001", which a test can put in a message
    // to refer to this user.
    std::snprintf(user->GetName(), 64, "user%u", numId);
    user->m_record[72] = static_cast<uint8_t>(gender);
    std::memcpy(user->m_record + 163, &status, 2);
    std::memcpy(user->m_record + 165, &seat, 2);
    return user;
}

// The frame as the table sees it: its width picks the size class; the
// services record what the table asked for.
class RecordingFrame : public testsupport::StubFrameInterface {
public:
    // Entries are the call's name and its main values, in call order: SetTimer(3, 15) leaves
    // "SetTimer 3 15". For a game message only the id is kept, not its data.
    std::vector<std::string> calls;
    std::vector<ControlEvent> events;
    // The list owns the users. Each is allocated separately, so pointers given out by AddUser stay
    // valid when the vector grows.
    std::vector<std::unique_ptr<UserInfo>> users;
    // The number id comes first, then the area id. GetSelfUser finds somebody only if a user with
    // this same pair was added.
    int self[2] = {0, 0};
    int video = 0;
    int gameMode = 0;
    // Borrowed, not owned: the fixtures set it when they build a table and clear it when they
    // delete it.
    GameInterface* game = nullptr;

    UserInfo* AddUser(uint32_t numId, uint32_t areaId, int16_t seat, int16_t status = 3) {
        users.push_back(MakeUser(numId, areaId, seat, status));
        return users.back().get();
    }

    int SendGameMessage(uint16_t id, const void* data, int length) override {
        calls.push_back("SendGameMessage " + std::to_string(id));
        return 1;
    }
    int OnControlEvent(ControlEvent event) override {
        events.push_back(event);
        return 1;
    }
    int SendChat(uint32_t colour, const char* text) override { return 1; }
    int AddChatLine(uint32_t colour, const char* text) override {
        calls.push_back(std::string("AddChatLine ") + text);
        return 1;
    }
    // The first match in the order of adding wins, and MatchUser signals a match with 0. With no
    // game set, the filter is skipped and the first user is returned whatever the arguments.
    int FindUserByFilter(int a, int b, int c, UserInfo** out) override {
        for (auto& user : users) {
            if (!game || game->MatchUser(a, b, c, user.get()) == 0) {
                *out = user.get();
                return 1;
            }
        }
        *out = nullptr;
        return 0;
    }
    int FindUser(int numId, int areaId, UserInfo** out) override {
        for (auto& user : users) {
            if (static_cast<int>(user->GetNumId()) == numId &&
                static_cast<int>(user->GetAreaId()) == areaId) {
                *out = user.get();
                return 1;
            }
        }
        *out = nullptr;
        return 0;
    }
    int GetSelfUser(UserInfo** out) override { return FindUser(self[0], self[1], out); }
    // The answer is nobody for each seat, even when a user was added with that seat.
    int FindUserBySeat(int seat, UserInfo** out) override {
        *out = nullptr;
        return 0;
    }
    int GetSelfId(int out[2]) override {
        out[0] = self[0];
        out[1] = self[1];
        return 1;
    }
    int SendReady() override { return 1; }
    int SetTimer(int id, int seconds) override {
        calls.push_back("SetTimer " + std::to_string(id) + " " + std::to_string(seconds));
        return 1;
    }
    int Quit(int delaySeconds) override { return 1; }
    GUI* FindPanelControl(std::string keyword, int id, std::string type) override {
        return nullptr;
    }
    int GetGameMode() override { return gameMode; }
    int IsVideoEnabled() override { return video; }
};

inline RecordingFrame*& CurrentFrame() {
    // A static inside an inline function is one object for the whole program, so every source file
    // that includes this header shares the pointer. Returning a reference lets fixtures assign to
    // it.
    static RecordingFrame* frame = nullptr;
    return frame;
}
inline int FrameSource(FrameInterface** out) {
    *out = CurrentFrame();
    // Success is 0 here, the reverse of the frame's own methods, which return 1.
    return CurrentFrame() ? 0 : 1;
}

// Sizes of the stand-in pictures.
struct Skin {
    const char* name;
    // The size is that of a single frame, not of a strip: "game.buttonstart" becomes four pictures
    // of 80 x 32 each.
    int frames, w, h;
};
inline const std::vector<Skin>& TableSkins() {
    static const std::vector<Skin> skins = {
        {"game.clockback", 1, 40, 30},
        {"game.buttontrust", 4, 50, 20},
        {"game.TextHintBack", 9, 8, 8},
        {"game.headportraitback", 2, 60, 70},
        {"game.localinforback", 1, 120, 30},
        {"game.startsign", 1, 56, 28},
        {"game.passsign", 1, 56, 28},
        {"game.endoutrank", 4, 48, 32},
        {"game.bombani", 1, 150, 150},
        {"game.squencetwoani", 1, 100, 60},
        {"game.PlaneAni", 1, 100, 60},
        {"game.MarlovekAni", 1, 100, 60},
        {"game.buttonstart", 4, 80, 32},
        {"game.buttonout", 4, 64, 28},
        {"game.buttonhint", 4, 60, 28},
        {"game.buttonpass", 4, 62, 28},
        {"game.buttonrequestseecard", 4, 60, 24},
        {"game.twolatchani", 1, 120, 80},
        {"game.hentscorenumber", 11, 12, 18},
        {"game.endpanel", 1, 400, 200},
        {"game.anilucky", 1, 100, 100},
        {"game.aniluckyplay", 1, 100, 100},
        {"game.ButtonOneSheet", 4, 40, 22},
        {"game.ButtonTwoSheet", 4, 40, 22},
        {"game.ButtonThreeSheet", 4, 40, 22},
        {"game.ButtonBomb", 4, 40, 22},
        {"game.ButtonMarlovek", 4, 40, 22},
        {"game.buttonshoudong", 4, 64, 28},
        {"game.buttonsortcard", 4, 48, 24},
        {"game.buttonchangeseat", 4, 64, 28},
        {"game.ButtonSpeak", 4, 60, 24},
        {"game.matchhintnormal", 9, 8, 8},
        {"game.matchhintdiploma", 1, 380, 260},
        {"game.matchbadgelogo", 1, 64, 64},
        {"game.matchhintfailure", 1, 300, 190},
        {"game.matchranknumber", 11, 16, 22},
        {"game.MsgBoxBack", 1, 260, 140},
        {"game.SubPanelButtonOK", 4, 60, 24},
        {"game.SubPanelButtonCancel", 4, 60, 24},
        {"game.SubPanelButtonClose", 4, 24, 24},
        {"game.SubPanelButtonReward", 4, 70, 24},
        {"game.SetUpPanelBack", 1, 260, 145},
        {"game.SetUpPanelPushButton", 2, 15, 15},
        {"game.ToolMenuBack", 9, 8, 8},
        {"game.ToolMenuSelect", 9, 8, 8},
        {"game.htmlviewback", 9, 8, 8},
        {"game.buttonclose", 4, 20, 20},
    };
    return skins;
}

class TableFixture : public gametest::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        for (const Skin& s : TableSkins()) {
            guitest::FakeLibrary::Animation a;
            // The colours repeat after nine: in an 11-frame number picture, frames 9 and 10 look
            // like frames 0 and 1.
            for (int i = 0; i < s.frames; ++i)
                a.frames.push_back(guitest::FakeLibrary::Frame(
                    guitest::SolidTexture(s.w, s.h, guitest::kFrame[i % 9]), s.w, s.h));
            library.animations[s.name] = a;
        }
        guitest::AddTexture("game.gamebutton", 120, 28, 0x806040);
        ASSERT_EQ(1, SetWorkFolder(folder.Path().c_str()));
        CurrentFrame() = &frame;
        SetFrameInterfaceSource(FrameSource);
        // The earlier backend is remembered so that TearDown can put it back for later suites.
        previousBrowser = SelectBrowserBackend(BrowserBackend::Recording);
    }
    void TearDown() override {
        DeleteTable();
        SelectBrowserBackend(previousBrowser);
        SetFrameInterfaceSource(nullptr);
        CurrentFrame() = nullptr;
        SetWorkFolder("");
        GameFixture::TearDown();
    }
    // The frame of `frameWidth` under the root, the table of w x h in it.
    GameArea* MakeTable(int frameWidth = 800, int w = 800, int h = 600) {
        // The frame is created once per test; later calls only resize it. Call DeleteTable before
        // making a second table, because the pointer is overwritten below.
        if (!frame.IsCreated()) frame.Create("frame", frameWidth, h, nullptr, 0);
        frame.SetSize(frameWidth, h);
        EXPECT_EQ(1, root.AppendChild(&frame, 0, 0));
        table = new GameArea;
        // Set before Create, so user lookups made during creation already go through the new
        // table's MatchUser.
        frame.game = table;
        EXPECT_EQ(1, table->Create("GameArea", w, h, &frame, 0));
        if (!frame.AppendChild(table, 0, 0)) {
            delete table;
            table = nullptr;
        }
        return table;
    }
    void DeleteTable() {
        // A test may call this itself; when TearDown runs it again the pointer is null and the
        // delete does nothing.
        delete table;
        table = nullptr;
        frame.game = nullptr;
        frame.Detach(0);
    }
    // "x,y,w,h" of a child of the table.
    static std::string Box(const GUI* w) {
        return guitest::Format("%d,%d,%d,%d", w->GetX(), w->GetY(), w->GetWidth(), w->GetHeight());
    }

    platform::files::TempFolder folder;
    RecordingFrame frame;
    GameArea* table = nullptr;
    BrowserBackend previousBrowser{};
};

// A table in a frame of the suite's own recorder, which the table fetches.
template <typename RoomT>
class OwnFrameFixture : public TableFixture {
protected:
    void SetUp() override {
        TableFixture::SetUp();
        // This must follow the base SetUp, which points CurrentFrame() at its own frame.
        CurrentFrame() = &room;
    }
    void TearDown() override {
        // The table goes before its room is detached, and the null pointer keeps the base TearDown
        // from deleting it a second time.
        delete table;
        table = nullptr;
        room.game = nullptr;
        room.Detach(0);
        TableFixture::TearDown();
    }
    // The table of 800 x 600 in the frame, with the room's users as they are.
    GameArea* MakeRoomTable() {
        room.Create("frame", 800, 600, nullptr, 0);
        EXPECT_EQ(1, root.AppendChild(&room, 0, 0));
        table = new GameArea;
        room.game = table;
        EXPECT_EQ(1, table->Create("GameArea", 800, 600, &room, 0));
        EXPECT_EQ(1, room.AppendChild(table, 0, 0));
        return table;
    }

    // RoomT has to derive from RecordingFrame, since SetUp stores its address in CurrentFrame().
    RoomT room;
};

}  // namespace tabletest
