// The framework's inner messages: chat with emotion pictures, relative seat
// names, users entering and leaving, the kick, the media user, the routing
// of ids, and the match player list.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "FrameTestKit.h"
#include "engine/gui/uiEditCtrl.h"
#include "engine/gui/uiTextCtrl.h"
#include "framework/browser/recording/RecordingBrowserHost.h"
#include "framework/net/BiosStream.h"
#include "framework/panels/CfgFramework.h"
#include "framework/panels/LayoutKeywords.h"
#include "framework/panels/RichView.h"
#include "framework/panels/UserList.h"
#include "framework/panels/uiListCtrl.h"
#include "framework/video/MediaWindow.h"
#include "framework/video/VideoCanvas.h"
#include "framework/video/uiVideoPanel.h"
#include "engine/gfx/Texture.h"
#include "platform/media/fake/FakeMedia.h"
#include "framework/shell/FrameworkMessages.h"
#include "platform/dataservice/StartupRecord.h"

namespace {

namespace pd = platform::dataservice;
using frametest::FrameFixture;

// A payload in the zero-filled area the protocol client hands over.
struct Payload {
    uint8_t bytes[3072] = {};
    // The length the frame is told. Writes only raise it, while Size sets it outright, so bytes
    // past it may still hold data.
    int length = 0;
    Payload& U8(size_t at, uint8_t v) {
        bytes[at] = v;
        Grow(at + 1);
        return *this;
    }
    Payload& U16(size_t at, uint16_t v) { return Put(at, &v, 2); }
    Payload& U32(size_t at, uint32_t v) { return Put(at, &v, 4); }
    Payload& Text(size_t at, const std::string& t) { return Put(at, t.data(), t.size()); }
    // Copies through memcpy, so odd offsets such as 163 need no alignment, and integers land in
    // the host's byte order. There is no bounds check: a caller must keep at + n within the 3072
    // bytes. Text goes in without a terminator and relies on the zeros around it.
    Payload& Put(size_t at, const void* p, size_t n) {
        std::memcpy(bytes + at, p, n);
        Grow(at + n);
        return *this;
    }
    // Goes last in a chain, since a later write past n would raise the length again. It pads a
    // record up to its full size or cuts one short.
    Payload& Size(int n) {
        length = n;
        return *this;
    }
    void Grow(size_t end) { length = std::max(length, static_cast<int>(end)); }
};

// Builds a user record: area id at 0, number at 4, name at 8, status at 163 and seat at 165. The
// writes end at byte 167, and Size then brings the record to 258 with zeros behind it.
Payload UserRecord(uint32_t areaId, uint32_t numId, const std::string& name, int16_t seat,
                   int16_t status = 0) {
    Payload p;
    p.U32(0, areaId).U32(4, numId).Text(8, name).Put(163, &status, 2).Put(165, &seat, 2);
    return p.Size(258);
}

// Fixture that starts the frame as user 12 of area 7 and feeds it server packets directly. The key
// 7/12 in the start-up record is what makes that user "oneself" in the tests below.
class FrameworkMessagesTest : public FrameFixture {
protected:
    void SetUp() override {
        FrameFixture::SetUp();
        pd::StartupRecordFields f;
        f.host = "127.0.0.1";
        f.port = "1";
        f.areaId = 7;
        f.numId = 12;
        f.login = "me";
        WriteRecord("k", pd::BuildStartupRecord(f));
    }
    // Starts and connects the frame, then empties the game's call log so that a later Take sees
    // only what the test caused. A failed ASSERT leaves this helper only, not the test that called
    // it.
    void StartIn(std::vector<std::string> args) {
        SetArgs(args);
        ASSERT_EQ(1, Start());
        Connect();
        module.game->calls.clear();
    }
    void Receive(uint16_t id, const Payload& p) { frame->PacketFromServer(id, p.bytes, p.length); }
    void SeatUser(uint32_t areaId, uint32_t numId, const std::string& name, int16_t seat,
                  int16_t status = 0) {
        Receive(FW_USER_DATA, UserRecord(areaId, numId, name, seat, status));
    }
    // The test layout with a user list beside the table.
    static constexpr const char* kListLayout = R"(<Layout>
<GUI Type="CfgFramework" ID="0" Caption="框架">
  <GUI Type="GameArea" ID="10" Caption="游戏区" Offset="0,0" Size="300,300"/>
  <GUI Type="UserList" ID="520" Keyword="KW_USER_LIST" Caption="用户" Offset="300,0" Size="100,100">
    <Header ResLeft="Test.Head" ResMiddle="Test.Head" ResRight="Test.Head"/>
    <ScrollBar ResHor="Test.BarH" ResVer="Test.BarV"/>
  </GUI>
  <GUI Type="UserList" ID="521" Keyword="KW_USER_LIST_MATCH" Caption="名单" Offset="300,100" Size="100,100">
    <Header ResLeft="Test.Head" ResMiddle="Test.Head" ResRight="Test.Head"/>
    <ScrollBar ResHor="Test.BarH" ResVer="Test.BarV"/>
  </GUI>
  <GUI Type="TextCtrl" ID="544" Keyword="KW_CHAT_PANEL_TEXT_CHAT_TO" Caption="对象" Offset="300,285" Size="100,12"/>
</GUI>
</Layout>)";
    // Starts with the list layout in place of the fixture's own. It is written under both config
    // names, so a normal start and a GTMATCH start find the same panels, and the pictures it names
    // are added before the start.
    void StartWithLists(std::vector<std::string> args) {
        for (const char* file : {"FConfigNormal.xml", "FConfigMatch.xml"})
            folder.WriteFile(file, kListLayout);
        AddFrames("Test.Head", 9, 4, 18);
        AddFrames("Test.BarH", 13, 10, 8);  // a scroll bar's thirteen frames
        AddFrames("Test.BarV", 13, 8, 10);
        StartIn(args);
    }
    // Looks a user up by number and area, and gives "(none)" for an unknown one, so a missing user
    // fails a comparison instead of crashing it.
    std::string NameOf(int numId, int areaId) {
        UserInfo* user = nullptr;
        return frame->FindUser(numId, areaId, &user) ? user->GetName() : "(none)";
    }
};

TEST_F(FrameworkMessagesTest, ChatLinesAndTheirEmotionPictures) {
    StartIn({"client", "k"});
    // Drops the last character of the work folder, because the expected path below puts in its own
    // backslash.
    const std::string folder =
        std::string(GetWorkFolder()).substr(0, std::strlen(GetWorkFolder()) - 1);
    const std::string img01 = "<img src='" + folder + "\\Emotion\\01.gif' width=20 height=20 />";
    struct Case {
        uint8_t flags;
        const char* prefix;
        const char* text;
        std::string line;
    };
    // Flags 4 has only bit 2 set and turns "/01e" into a picture; 5 adds bit 0 and the text stays
    // as sent. A code needs two digits and the final "e", so "/1e" and "/01x" stay text. An empty
    // prefix gives a line without the colon.
    const Case cases[] = {
        {4, "P", "hi/01e", "P:hi" + img01},
        {5, "P", "hi/01e", "P:hi/01e"},
        {4, "", "/1e and /01x", "/1e and /01x"},
        {4, "P", "ab/01", "P:ab/01"},      // fewer than four characters left
        {4, "P", "x/01e", "P:x" + img01},  // the code at the very end
        {0, "P", "/01e", "P:/01e"},        // bit 2 clear
    };
    for (const Case& c : cases) {
        Payload p;
        // The chat record: flags at 0, colour at 7, a 64-byte speaker prefix at 11 and a 256-byte
        // text at 75, which ends at 331.
        p.U8(0, c.flags).U32(7, 0xFF112233).Text(11, c.prefix).Text(75, c.text).Size(331);
        Receive(FW_CHAT, p);
        EXPECT_EQ(std::vector<std::string>{"OnAddChatLine(FF112233," + c.line + ")"},
                  module.game->Take("OnAddChatLine"))
            << c.text;
    }
    // Unterminated fields end at their last byte, and a long converted text is
    // cut at 904 bytes without splitting a tag.
    Payload full;
    // Fills all 64 prefix bytes, so no terminator separates the prefix from the text at 75. The
    // line must then show 63 of them.
    full.U8(0, 4).Text(11, std::string(64, 'p')).Size(331);
    std::string codes;
    // 64 codes of four bytes make exactly 256, which fills the text field and leaves no room for a
    // terminator either.
    for (int i = 0; i < 64; ++i) codes += "/01e";
    full.Text(75, codes.substr(0, 256));
    Receive(FW_CHAT, full);
    std::vector<std::string> line = module.game->Take("OnAddChatLine");
    ASSERT_EQ(1u, line.size());
    // Skips the call's name and colour, the 63 prefix characters and the colon. What remains is
    // the converted text and the closing bracket of the log entry, hence the size less one below.
    // The colour was left zero in the payload and is logged as FF000000.
    const std::string body = line[0].substr(std::strlen("OnAddChatLine(FF000000,") + 63 + 1);
    EXPECT_LE(body.size() - 1, 904u);
    EXPECT_EQ("/>)", body.substr(body.size() - 3));
}

TEST_F(FrameworkMessagesTest, SentChatNamesTheSpeakerAndTheTarget) {
    StartIn({"client", "k"});
    SeatUser(7, 12, "我", 0);
    SeatUser(7, 13, "你", 1);
    // Drops the frames sent during the start, so that lastChat finds only chat.
    Sent();
    // Returns the record of the first CMDT_GAME_TOSERVER frame since the last Sent call, without
    // its four-byte header, or an empty string. It uses up the sent frames, so it must be called
    // once after each SendChat.
    auto lastChat = [&]() -> std::string {
        for (const OpenFrame& f : Sent()) {
            if (f.id != CMDT_GAME_TOSERVER) continue;
            // {u16 id, u16 length, record}
            return std::string(f.body.begin() + 4, f.body.end());
        }
        return "";
    };
    EXPECT_EQ(1, frame->SendChat(0xFF00FF00, "hello"));
    std::string r = lastChat();
    ASSERT_EQ(331u, r.size());
    // Flags 4 sets the same bit that makes the receiving side turn emotion codes into pictures.
    EXPECT_EQ(4, r[0]);
    EXPECT_STREQ("我说", r.c_str() + 11);
    EXPECT_STREQ("hello", r.c_str() + 75);
    frame->SetChatTarget(13, 7);
    frame->SendChat(0xFF00FF00, std::string(300, 'x').c_str());
    r = lastChat();
    EXPECT_STREQ("我对你说", r.c_str() + 11);
    // 300 characters are cut to 255, which leaves the last byte of the 256-byte field for the
    // terminator.
    EXPECT_EQ(255u, std::strlen(r.c_str() + 75));
}

TEST_F(FrameworkMessagesTest, RelativeSeatNamesInTheHiddenModes) {
    struct Case {
        std::vector<std::string> args;
        const char* shown;
    };
    // The own seat is 1, so going round the four seats 2 is the next player, 3 the opposite one
    // and 0 the previous one: (0 - 1 + 4) % 4 = 3. Without a mode argument the real name shows.
    const Case cases[] = {
        {{"client", "k"}, "张三"},
        {{"client", "k", "GTPREVENTCHEAT"}, "下家"},
        {{"client", "k", "GTMATCH"}, "下家"},
    };
    for (const Case& c : cases) {
        StartIn(c.args);
        SeatUser(7, 12, "我", 1);
        SeatUser(7, 30, "张三", 2);
        SeatUser(7, 31, "李四", 3);
        SeatUser(7, 32, "王五", 0);
        EXPECT_EQ(c.shown, NameOf(30, 7)) << c.args.size();
        // Three arguments mean a mode that hides names; the normal case has only two.
        if (c.args.size() == 3) {
            EXPECT_EQ("对家", NameOf(31, 7));
            EXPECT_EQ("上家", NameOf(32, 7));
        }
        // Each case starts a frame of its own, so the last one is deleted first, and the pointer
        // is cleared so that nothing uses it afterwards.
        delete frame;
        frame = nullptr;
    }
}

TEST_F(FrameworkMessagesTest, UsersComeAndGoWithTheirSeatEntries) {
    StartIn({"client", "k"});
    SeatUser(7, 12, "我", 0);
    SeatUser(7, 13, "甲", 1);
    SeatUser(7, 14, "看客", 2, UserInfo::kStatusLookerOn);
    EXPECT_EQ(3, frame->GetUserCount());
    EXPECT_EQ(2, frame->GetSeatEntryCount());  // the looker-on has none
    EXPECT_NE(nullptr, frame->GetUserSeatEntry(13, 7));

    Payload leave;
    leave.U32(0, 7).U32(4, 13).Text(8, "逃跑");
    Receive(FW_USER_LEAVE, leave);
    EXPECT_EQ(2, frame->GetUserCount());
    EXPECT_EQ(nullptr, frame->GetUserSeatEntry(13, 7));

    // The own key leaving empties the room.
    Payload own;
    // Only 12 leaves here, yet the looker-on 14 must go too: the user count drops from 2 to 0.
    own.U32(0, 7).U32(4, 12).Size(8);
    Receive(FW_USER_LEAVE, own);
    EXPECT_EQ(0, frame->GetUserCount());
    EXPECT_EQ(0, frame->GetSeatEntryCount());
}

// The keys of the seat entries, "numId@seat" in key order.
std::string Entries(MainFrame* frame) {
    // Walks the numbers 1 to 39 of area 7, which gives the key order; entries with higher numbers
    // do not show. A seat of -9 marks an entry whose user is gone, so an entry that outlives its
    // user fails the comparison.
    std::string out;
    for (int num = 1; num < 40; ++num) {
        if (frame->GetUserSeatEntry(num, 7)) {
            UserInfo* user = nullptr;
            frame->FindUser(num, 7, &user);
            out += (out.empty() ? "" : " ") + std::to_string(num) + "@" +
                   std::to_string(user ? user->GetSeat() : -9);
        }
    }
    return out;
}

TEST_F(FrameworkMessagesTest, SeatEntriesBelongToTheSeatedUsersOnly) {
    StartIn({"client", "k"});
    // A media user record: area, number and the media id 77 at offset 8. In the steps it arrives
    // while 14 is a looker-on, and it must not give him an entry.
    Payload media14;
    media14.U32(0, 7).U32(4, 14).U32(8, 77).Size(13);
    Payload leave14, leave17;
    leave14.U32(0, 7).U32(4, 14).Size(8);
    leave17.U32(0, 7).U32(4, 17).Size(8);
    const int16_t kLooker = UserInfo::kStatusLookerOn;
    struct Step {
        const char* what;
        std::function<void()> act;
        const char* entries;
    } steps[] = {
        {"self on seat 0", [&] { SeatUser(7, 12, "我", 0); }, "12@0"},
        {"a player on seat 1", [&] { SeatUser(7, 13, "甲", 1); }, "12@0 13@1"},
        {"a looker-on", [&] { SeatUser(7, 14, "看", 2, kLooker); }, "12@0 13@1"},
        {"a seat outside 0..3", [&] { SeatUser(7, 15, "远", 9); }, "12@0 13@1"},
        {"the player becomes a looker-on", [&] { SeatUser(7, 13, "甲", 1, kLooker); }, "12@0"},
        {"another sits on seat 1", [&] { SeatUser(7, 16, "乙", 1); }, "12@0 16@1"},
        {"a newer record for seat 1", [&] { SeatUser(7, 17, "丙", 1); }, "12@0 17@1"},
        {"the looker-on's media user", [&] { Receive(FW_MEDIA_USER, media14); }, "12@0 17@1"},
        {"the looker-on sits down", [&] { SeatUser(7, 14, "看", 2); }, "12@0 14@2 17@1"},
        {"and leaves", [&] { Receive(FW_USER_LEAVE, leave14); }, "12@0 17@1"},
        {"a player moves to seat 3", [&] { SeatUser(7, 17, "丙", 3); }, "12@0 17@3"},
        {"becomes a looker-on and leaves",
         [&] {
             SeatUser(7, 17, "丙", 3, kLooker);
             Receive(FW_USER_LEAVE, leave17);
         },
         "12@0"},
    };
    // The steps share one room, each starting from what the last one left, so their order matters.
    // For example, 17 takes seat 1 while 16 is still in the room: the newer record wins and 16
    // loses his entry without leaving.
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(step.entries, Entries(frame)) << step.what;
    }
    // The looker-on who sat down kept the media user he was bound to.
    SeatUser(7, 14, "看", 2);
    // Sent after 14 is seated again, so his entry exists when the media id arrives.
    Receive(FW_MEDIA_USER, media14);
    ASSERT_NE(nullptr, frame->GetUserSeatEntry(14, 7));
    EXPECT_EQ(77u, frame->GetUserSeatEntry(14, 7)->GetMediaUser());
    // Nothing acts on a departed user.
    EXPECT_EQ(0, frame->SendGift(3, 17, 7));
    EXPECT_EQ(0, frame->SetUserSeatText(17, 7, "x"));
}

// A room of thousands: each record costs a bounded amount of work, at most
// four entries exist at any time, and everything goes when they leave.
TEST_F(FrameworkMessagesTest, AThousandsStrongRoomKeepsFourEntriesAndEmptiesWhenItLeaves) {
    StartWithLists({"client", "k"});
    UserList* list = frame->FindUserList();
    ASSERT_NE(nullptr, list);
    Payload columns;
    // A column set: the count at 0, one kind byte for each column from 1, and four-byte widths
    // from 65. The record has room for 64 columns, 1 + 64 = 65 and 64 * 4 = 256, though only two
    // are used.
    columns.U8(0, 2).U8(1, 2).U8(2, 15).U32(65, 80).U32(69, 40).Size(65 + 256);
    Receive(FW_USER_COLUMNS, columns);
    SeatUser(7, 12, "我", 0);
    constexpr uint32_t kUsers = 5000;
    size_t mostEntries = 0;
    for (uint32_t i = 0; i < kUsers; ++i) {
        // Seats 1 to 5: three of them real, beside the own seat 0.
        SeatUser(7, 100 + i, "客" + std::to_string(i), static_cast<int16_t>(i % 5 + 1));
        // Taken after each record, as a limit that was passed only for a moment would not show in
        // the final count.
        mostEntries = std::max(mostEntries, static_cast<size_t>(frame->GetSeatEntryCount()));
    }
    EXPECT_EQ(static_cast<int>(kUsers) + 1, frame->GetUserCount());
    EXPECT_EQ(4u, mostEntries);
    // The list has a row for each user, also for those on seats 4 and 5 and those who lost their
    // seat to a newer record.
    EXPECT_EQ(static_cast<int>(kUsers) + 1, list->GetList()->GetRowCount());
    // Counts the panels that are children of the frame. 3000 of the 5000 records name a seat from
    // 1 to 3, so an entry that is replaced must take its panel off the frame as well, or thousands
    // would pile up here.
    int panels = 0;
    for (int i = 0; i < frame->GetChildCount(); ++i)
        panels += dynamic_cast<uiVideoPanel*>(frame->GetChildAt(i)) != nullptr;
    EXPECT_EQ(4, panels);

    // They leave in the order they came. By now only the last holders of seats 1 to 3, numbers
    // 5095 to 5097, still have entries, so most of these packets are for users without one.
    for (uint32_t i = 0; i < kUsers; ++i) {
        Payload leave;
        leave.U32(0, 7).U32(4, 100 + i).Size(8);
        Receive(FW_USER_LEAVE, leave);
    }
    EXPECT_EQ(1, frame->GetUserCount());
    EXPECT_EQ(1, list->GetList()->GetRowCount());
    // Released rows beyond a small reserve are freed, not kept for a room
    // that may never fill again.
    EXPECT_LE(list->GetList()->GetFreeRowCount(), static_cast<int>(uiListCtrl::kFreeRowsKept));
    EXPECT_EQ("12@0", Entries(frame));
}

// A right press on a user row moves the highlight, and "To:" goes with it.
TEST_F(FrameworkMessagesTest, ARightPressOnAUserRowMakesHimTheChatTarget) {
    StartWithLists({"client", "k"});
    Payload columns;
    columns.U8(0, 1).U8(1, 2).U32(65, 90).Size(65 + 256);
    Receive(FW_USER_COLUMNS, columns);
    SeatUser(7, 12, "我", 0);
    SeatUser(7, 13, "甲", 1);
    SeatUser(7, 14, "乙", 2);
    auto* to = static_cast<uiTextCtrl*>(frame->GetFrameworkPanel()->FindChild(
        kKeywordSearch, CT_TEXTCTRL, 544, "KW_CHAT_PANEL_TEXT_CHAT_TO", ""));
    ASSERT_NE(nullptr, to);
    uiListCtrl* list = frame->FindUserList()->GetList();
    // Five pixels into the first row, which is the own user's. Rows are 18 pixels high and stand
    // in order of arrival, so +18 hits 甲 and +36 hits 乙.
    const int rowY = list->GetAbsY() + list->GetHeaderHeight() + 5;
    const int x = list->GetAbsX() + 10;
    Mouse(platform::window::WM_LBUTTONDOWN, x, rowY + 18, platform::window::MK_LBUTTON);
    Mouse(platform::window::WM_LBUTTONUP, x, rowY + 18);
    EXPECT_STREQ("To:甲", to->GetText());
    Mouse(platform::window::WM_RBUTTONDOWN, x, rowY + 36, platform::window::MK_RBUTTON);
    Mouse(platform::window::WM_RBUTTONUP, x, rowY + 36);
    EXPECT_STREQ("To:乙", to->GetText());
    ASSERT_NE(nullptr, list->GetSelectedRow());
    EXPECT_EQ((UserKey{14, 7}), frame->FindUserList()->GetRowKey(list->GetSelectedRow()));
    // Draws a frame, so that the picture saved below shows the highlight after the right press.
    // Its 400 by 300 pixels cover the whole layout, and the alpha is forced to full to make the
    // picture opaque.
    Frame();
    Texture picture(400, 300, 0);
    for (int y = 0; y < 300; ++y) {
        for (int px = 0; px < 400; ++px) picture.Row(y)[px] = sink.Pixel(px, y) | 0xFF000000u;
    }
    EXPECT_TRUE(picture.SavePng("UserListRightPress.png"));
}

TEST_F(FrameworkMessagesTest, TheSeatEntrysTwoTexts) {
    StartIn({"client", "k"});
    SeatUser(7, 13, "甲", 1);
    uiVideoPanel* entry = frame->GetUserSeatEntry(13, 7);
    ASSERT_NE(nullptr, entry);
    // The two texts are set one after the other to show that neither call touches the other's
    // line: the first line keeps the user's name until SetUserSeatText replaces it.
    EXPECT_EQ(1, frame->SetUserSeatText2(13, 7, "第二行"));
    EXPECT_EQ("甲", entry->GetUserName());
    EXPECT_EQ("第二行", entry->GetSecondText());
    EXPECT_EQ(1, frame->SetUserSeatText(13, 7, "第一行"));
    EXPECT_EQ("第一行", entry->GetUserName());
    EXPECT_EQ("第二行", entry->GetSecondText());
    EXPECT_EQ(0, frame->SetUserSeatText2(99, 7, "无人"));
}

// Adds a fake media backend that logs the calls made to it, so the tests can see which user's
// camera would be switched.
class CameraStateTest : public FrameworkMessagesTest {
protected:
    void SetUp() override {
        FrameworkMessagesTest::SetUp();
        fake = platform::media::InstallFakeMedia();
    }
    void TearDown() override {
        // The media window goes first, while the backend it was made with is still installed; only
        // then is the backend taken out and the frame torn down.
        DestroyMediaWindow();
        platform::media::InstallMediaBackend(nullptr);
        FrameworkMessagesTest::TearDown();
    }
    // Dispatches the queued window messages until none is left. There is no message loop in the
    // test, so a notification injected into the fake takes effect only after this.
    static void Pump() {
        platform::window::MSG m;
        while (platform::window::PeekMessage(&m, nullptr, 0, 0, platform::window::PM_REMOVE))
            platform::window::DispatchMessage(&m);
    }
    std::vector<std::string> CameraCalls() {
        std::vector<std::string> calls = fake->TakeCalls();
        // rfind with position 0 gives 0 for a call that starts with the prefix and a nonzero value
        // otherwise, so this erases everything but the camera calls. TakeCalls has already emptied
        // the log, which makes each check see only new calls.
        std::erase_if(calls, [](const std::string& c) { return c.rfind("UserCameraControl", 0); });
        return calls;
    }
    platform::media::FakeMedia* fake = nullptr;
};

// Before a remote user's first frame his canvas still holds the stand-in
// for the own picture: his camera states must reach his media user only.
TEST_F(CameraStateTest, AnotherUsersCameraStateNeverActsOnTheOwnCamera) {
    StartIn({"client", "k"});
    SeatUser(7, 12, "我", 0);
    SeatUser(7, 13, "甲", 1);
    SeatUser(7, 14, "乙", 2);  // never bound to a media user
    Receive(FW_MEDIA_WINDOW, Payload().Text(0, "127.0.0.1").U32(32, 8906).Size(110));
    ASSERT_NE(nullptr, GetMediaWindow());
    // The login makes 9 the own media id, the one that must never appear on the remote panel.
    ASSERT_TRUE(fake->Inject(platform::media::MEDIA_NOTIFY_LOGIN, 9, 0));
    Pump();
    ASSERT_EQ(9u, GetMediaWindow()->GetOwnId());
    Receive(FW_MEDIA_USER, Payload().U32(0, 7).U32(4, 13).U32(8, 5).Size(13));
    // Throws away the camera calls made while setting up, so the first case starts from an empty
    // log.
    CameraCalls();

    uiVideoPanel* remote = frame->GetUserSeatEntry(13, 7);
    ASSERT_NE(nullptr, remote);
    ASSERT_NE(nullptr, remote->GetCanvas());
    // State 2 expects the user's camera to be switched on, and states 0 and 1 to be switched off.
    // The cases run on one panel, so their order matters: the fourth expects no call only because
    // the third has already set state 0.
    const struct {
        WPARAM user;
        LPARAM state;
        std::vector<std::string> calls;
    } cases[] = {
        {5, 1, {"UserCameraControl(5,0)"}},
        {5, 2, {"UserCameraControl(5,1)"}},
        {5, 0, {"UserCameraControl(5,0)"}},
        {5, 0, {}},  // the same state again: nothing to do
        {5, 2, {"UserCameraControl(5,1)"}},
        {5, 2, {}},  // as the media layer repeats it once the camera opened
        {0xFFFFFFFFu, 2, {}},  // no entry stands for "no media user"
        {6, 2, {}},            // nobody's
    };
    for (const auto& c : cases) {
        // Calls the window procedure directly, so the state takes effect at once and no Pump is
        // needed.
        frame->WindowProc(WM_MEDIA_CAMERA_STATE, c.user, c.state);
        EXPECT_EQ(c.calls, CameraCalls()) << c.user << " state " << c.state;
        // The remote panel never shows the own picture.
        EXPECT_NE(9u, remote->GetCanvas()->GetUserId());
        EXPECT_NE(0xFFFFFFFFu, remote->GetCanvas()->GetUserId());
    }
    // A panel without a media user has nobody whose camera it could open.
    ASSERT_NE(nullptr, frame->GetUserSeatEntry(14, 7));
    // The call still returns 1 for a seated user, but without a media id it must not reach any
    // camera.
    EXPECT_EQ(1, frame->SendGift(1, 14, 7));
    EXPECT_TRUE(CameraCalls().empty());
}

TEST_F(FrameworkMessagesTest, CloseLockKickAndRouting) {
    StartIn({"client", "k"});
    Payload none;
    // The id alone carries the meaning of these two packets; the payload is empty.
    Receive(FW_FLAG_SET, none);
    EXPECT_EQ(1, frame->GetCloseLock());
    Receive(FW_FLAG_CLEAR, none);
    EXPECT_EQ(0, frame->GetCloseLock());

    Payload other;
    // A kick that names someone else must send nothing. Only the own key 7/12 makes the frame send
    // CMDT_PLAYERLEAVE.
    other.U32(0, 7).U32(4, 99);
    Receive(FW_KICK, other);
    EXPECT_TRUE(Sent().empty());
    Payload self;
    self.U32(0, 7).U32(4, 12);
    Receive(FW_KICK, self);
    std::vector<OpenFrame> sent = Sent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(CMDT_PLAYERLEAVE, sent[0].id);

    Payload game;
    game.Size(5);
    // 1024 and 0 are passed on to the game with their lengths, while 15 stays in the frame and
    // leaves no entry in the log.
    frame->PacketFromServer(1024, game.bytes, game.length);
    frame->PacketFromServer(15, game.bytes, game.length);
    frame->PacketFromServer(0, game.bytes, 0);
    EXPECT_EQ((std::vector<std::string>{"OnGameMessage(1024,5)", "OnGameMessage(0,0)"}),
              module.game->Take("OnGameMessage"));
}

TEST_F(FrameworkMessagesTest, MediaUserAsksForFourFacePictures) {
    StartIn({"client", "k"});
    SeatUser(7, 13, "甲", 1);
    Sent();
    Payload media;
    media.U32(0, 7).U32(4, 13).U32(8, 555).Size(13);
    Receive(FW_MEDIA_USER, media);
    std::vector<OpenFrame> sent = Sent();
    ASSERT_EQ(4u, sent.size());
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(CMDT_GAME_REQPLAYERFACE_FRAME, sent[i].id);
        // Each request holds the area, the number and one picture bit, all four bytes wide with
        // the low byte first. The bit runs 8, 4, 2, 1.
        EXPECT_EQ(ToHex(Bytes{7, 0, 0, 0, 13, 0, 0, 0, static_cast<uint8_t>(8 >> i), 0, 0, 0}),
                  ToHex(sent[i].body));
    }
}

TEST_F(FrameworkMessagesTest, ShortPayloadsReadAsZeroPadded) {
    StartIn({"client", "k"});
    Payload options;
    // 0x1234 is stored as 34 12, and the length of 13 keeps only the 34, so the option must read
    // 0x34. The cut bytes stay in the buffer, as do the ones at 14 and 15, so code that ignored
    // the length would read 0x1234 and find video enabled.
    options.U16(12, 0x1234).U8(14, 1).U8(15, 1).Size(13);  // cut inside the option
    Receive(FW_TABLE_OPTIONS, options);
    EXPECT_EQ(0x34, frame->GetTableOption());
    EXPECT_EQ(0, frame->IsVideoEnabled());
    Payload ready;
    ready.U32(0, 7).U32(4, 13).Size(8);
    Receive(FW_USER_READY, ready);
    EXPECT_TRUE(module.game->Take("OnGameMessage").empty());
}

// One CMDT_PLAYERLIST body: entries numIds first..first+n-1, ranks falling.
std::vector<uint8_t> PlayerList(uint32_t first, uint32_t n, bool more, uint32_t total,
                                uint32_t selfNum) {
    // Larger than the record needs; after encoding it is cut to the bytes the stream really wrote,
    // since the receiver is given the body's size.
    std::vector<uint8_t> body(16384);
    BiosStream s = BiosStream::Writer(body.data(), body.size());
    auto data = std::make_unique<PlayerListData>();
    // Clears the whole structure first, so fields and unused entries that are not set below hold
    // zeros and not leftover memory.
    std::memset(data.get(), 0, sizeof *data);
    data->moreFollows = more;
    data->totalNumber = total;
    data->count = n;
    for (uint32_t i = 0; i < n; ++i) {
        PlayerListEntry& e = data->entries[i];
        e.areaId = 7;
        e.numId = first + i;
        std::snprintf(e.name, sizeof e.name, "n%u", first + i);
        // Higher numbers get lower ranks, which makes the sorted order the reverse of the order
        // sent. The score equals the number, so a lookup that finds the wrong player shows at
        // once.
        e.rank = 1000 - (first + i);
        e.score = first + i;
        e.state = 1;
    }
    (void)selfNum;
    Encode(s, *data);
    body.resize(s.Offset());
    return body;
}

TEST_F(FrameworkMessagesTest, MatchListCollectsSortsAndPutsTheOwnRecordFirst) {
    StartIn({"client", "k", "GTMATCH"});
    // The list of 35 comes in two parts, 30 and then 5. The first says that more follows, so its
    // scores must stay 0 to callers until the second part completes the list.
    std::vector<uint8_t> a = PlayerList(1, 30, true, 35, 12);
    frame->OnPacketPlayerList(a.data(), static_cast<int>(a.size()));
    EXPECT_EQ(0u, frame->GetPlayerScore(5, 7));  // not published yet
    std::vector<uint8_t> b = PlayerList(31, 5, false, 35, 12);
    frame->OnPacketPlayerList(b.data(), static_cast<int>(b.size()));
    EXPECT_EQ(35u, frame->GetPlayerScore(35, 7));
    EXPECT_EQ(12u, frame->GetPlayerScore(12, 7));
    EXPECT_EQ(0u, frame->GetPlayerScore(99, 7));
    const std::vector<PlayerRecord>& players = frame->GetPlayers();
    ASSERT_EQ(35u, players.size());
    EXPECT_EQ(12u, players[0].numId);  // own record first
    EXPECT_STREQ("n12", players[0].name);
    // Sorted by ascending rank: 35 has 965 and comes first after oneself, 1 has 999 and comes
    // last. In match mode the others get a name made from their number, while the own name stays
    // real.
    EXPECT_EQ(35u, players[1].numId);  // then by rank
    EXPECT_STREQ("玩家35号", players[1].name);
    EXPECT_STREQ("玩家1号", players.back().name);
}

TEST_F(FrameworkMessagesTest, AnEmptyMatchColumnSetDoesNotUseUpTheOnce) {
    StartWithLists({"client", "k", "GTMATCH"});
    UserList* match = frame->FindUserListMatch();
    ASSERT_NE(nullptr, match);
    std::vector<uint8_t> players = PlayerList(1, 3, false, 3, 12);
    frame->OnPacketPlayerList(players.data(), static_cast<int>(players.size()));
    ASSERT_FALSE(frame->GetPlayers().empty());
    // Sends a match column set with the given count. Its widths start at 8, not at 65 as in the
    // user list's set.
    auto columns = [&](uint8_t count) {
        Payload p;
        p.U8(0, count).U8(1, 0).U8(2, 2).U32(8, 60).U32(12, 40).Size(8 + 256);
        Receive(FW_MATCH_COLUMNS, p);
    };
    // An empty set must not count as the one that is applied. The set of two that follows still
    // takes effect, and after it the set of one is ignored.
    columns(0);
    EXPECT_EQ(0, match->GetList()->GetColumnCount());
    columns(2);
    EXPECT_EQ(2, match->GetList()->GetColumnCount());
    columns(1);  // applied once: the set stays
    EXPECT_EQ(2, match->GetList()->GetColumnCount());
}

}  // namespace

namespace {

class ChatInputTest : public FrameworkMessagesTest {};

TEST_F(ChatInputTest, EnterSendsTheEscapedInputAndClearsIt) {
    StartIn({"client", "k"});
    SeatUser(7, 12, "我", 0);
    CfgFramework* panel = frame->GetFrameworkPanel();
    ASSERT_NE(nullptr, panel);
    // Returns the text of the last chat frame since the previous Sent call, or "(nothing)". The
    // size check makes sure that the text field, 75 bytes into the record behind a four-byte
    // header, is there before it is read.
    auto chatText = [&]() -> std::string {
        std::string text = "(nothing)";
        for (const OpenFrame& f : Sent()) {
            if (f.id == CMDT_GAME_TOSERVER && f.body.size() > 4 + 75)
                text = std::string(reinterpret_cast<const char*>(f.body.data()) + 4 + 75);
        }
        return text;
    };
    Sent();
    // The event as the chat input would raise it on Enter. It is handed straight to the frame, so
    // no key press or focus is needed.
    ControlEvent enter;
    enter.code = UIN_EDIT_ENTER;
    enter.type = "EditCtrl";
    enter.id = 542;
    enter.keyword = "KW_CHAT_PANEL_EDIT_CTRL";

    panel->SetChatInput("a<b>c&d");
    EXPECT_EQ(1, frame->OnControlEvent(enter));
    EXPECT_EQ("a&lt;b&gt;c&amp;d", chatText());
    EXPECT_STREQ("", panel->FindChild<uiEditCtrl>(KW_CHAT_PANEL_EDIT_CTRL)->GetText());

    // Enter on an empty input sends no chat frame.
    panel->SetChatInput("");
    frame->OnControlEvent(enter);
    EXPECT_EQ("(nothing)", chatText());

    // Over 255 bytes: the first 254, never half a character.
    std::string longText = "a";
    for (int i = 0; i < 200; ++i) longText += "好";
    panel->SetChatInput(longText.c_str());
    frame->OnControlEvent(enter);
    // Each 好 takes three bytes, so 1 + 84 * 3 = 253 is the last whole character within 254; one
    // more would end at 256.
    EXPECT_EQ(longText.substr(0, 253), chatText());
}

TEST_F(ChatInputTest, TheChatTargetShowsWhoIsSpokenTo) {
    StartIn({"client", "k"});
    SeatUser(7, 12, "我", 0);
    SeatUser(7, 13, "你", 1);
    auto* to = static_cast<uiTextCtrl*>(frame->GetFrameworkPanel()->FindChild(
        kKeywordSearch, CT_TEXTCTRL, 544, "KW_CHAT_PANEL_TEXT_CHAT_TO", ""));
    ASSERT_NE(nullptr, to);
    frame->SetChatTarget(13, 7);
    EXPECT_STREQ("To:你", to->GetText());
    // Speaking to oneself is no target, so the "To:" text goes away, just as it does for the key
    // 0/0.
    frame->SetChatTarget(12, 7);  // oneself
    EXPECT_STREQ("", to->GetText());
    frame->SetChatTarget(0, 0);
    EXPECT_STREQ("", to->GetText());
}

TEST_F(ChatInputTest, ChatLinesReachTheChatView) {
    StartIn({"client", "k"});
    RichView* view = frame->GetFrameworkPanel()->FindChild<RichView>(KW_CHAT_PANEL_RICH_VIEW);
    ASSERT_NE(nullptr, view);
    // The cast relies on the tests running with the recording browser host, which logs what the
    // view is given.
    auto* host = static_cast<RecordingBrowserHost*>(view->GetHost());
    ASSERT_NE(nullptr, host);
    // Empties the log, so that the text found below can only come from the connect result. The 1
    // passed there reports a failed connection, and its notice must appear in red.
    host->TakeLog();
    frame->OnConnectResult(1);
    const std::string log = host->TakeLog();
    EXPECT_NE(std::string::npos, log.find("【系统提示】连接游戏服务器失败！")) << log;
    EXPECT_NE(std::string::npos, log.find("<FONT COLOR=\"#ff0000\">【系统提示】")) << log;
}

}  // namespace
