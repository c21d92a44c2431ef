// UserList in a headless window: its children and their layout, the column
// sets of both tables, every cell text of a room user and a match player,
// the rows by key, the scroll bars, the wheel and the presses it passes on.
#include <cstring>

#include "LayoutTestKit.h"
#include "PanelsTestKit.h"
#include "engine/core/IniParser.h"
#include "engine/gui/uiScrollBar.h"
#include "framework/base/FrameAccess.h"
#include "framework/base/LayoutConfig.h"
#include "framework/base/UserTitles.h"
#include "framework/net/PlayerRecord.h"
#include "framework/panels/UserList.h"

namespace {

using namespace panelstest;

// The list hangs at this offset in owner, which sits at 0,0 of the root, so kX and kY are also the
// list's top left corner in the window points that the mouse and pixel checks use.
constexpr int kX = 10;
constexpr int kY = 10;
// These colours carry no alpha byte: SetUp ors in 0xFF000000 for the configuration, while PixelAt
// results are compared with the bare 24-bit values.
constexpr uint32_t kItemText = 0x0000C0;
constexpr uint32_t kSelectText = 0xC00000;
constexpr uint32_t kSelectBack = 0xE8BA1C;

// A room user's record, written field by field at its wire offsets.
class UserRecord {
public:
    UserInfo info;

    // Copies sizeof(T) bytes, so the type at the call decides how much of the record is
    // overwritten: a plain 2 at offset 163 would be a four-byte int and spill into the field at
    // 165. memcpy copes with unaligned offsets such as 73. The caller keeps offset plus size
    // inside m_record.
    template <class T>
    UserRecord& Put(int offset, T value) {
        std::memcpy(info.m_record + offset, &value, sizeof value);
        return *this;
    }
    // Copies the characters without their terminator. The text ends where the record already holds
    // a zero byte, so a shorter text written over a longer one would leave the old tail behind.
    UserRecord& Text(int offset, const char* text) {
        std::memcpy(info.m_record + offset, text, std::strlen(text));
        return *this;
    }
    // The state lies in m_tail, apart from the wire record, so Put, which counts from m_record, is
    // not the way to set it.
    UserRecord& State(uint16_t state) {
        std::memcpy(info.m_tail + 8, &state, sizeof state);
        return *this;
    }
};

// SetUp prepares skins, configuration and both widgets but stops short of SetConfig and the
// panel's own Create. A test can therefore change config, or probe the unconfigured panel, before
// it calls Build. Columns comes after Build, because the list it fills is made there.
class UserListFixture : public PanelFixture {
protected:
    // The widgets go before the record they read, as the layout list
    // outlives every panel.
    ~UserListFixture() override { delete owner; }
    void SetUp() override {
        PanelFixture::SetUp();
        AddHeadSkin("Test.HeadL");
        AddHeadSkin("Test.HeadM");
        AddHeadSkin("Test.HeadR");
        AddBarSkin("Test.BarH", false, 10, 0x404080);
        AddBarSkin("Test.BarV", true, 12, 0x408040);
        config.m_strHeadLeft = "Test.HeadL";
        config.m_strHeadMiddle = "Test.HeadM";
        config.m_strHeadRight = "Test.HeadR";
        config.m_crHeadText = 0xFFFFFF00;
        config.m_strBarHor = "Test.BarH";
        config.m_strBarVer = "Test.BarV";
        // The four start and distance settings all differ, so two of them swapped would show in
        // the geometry checks.
        config.m_nStartXHor = 5;
        config.m_nStartYVer = 3;
        config.m_nDisHor = 2;
        config.m_nDisVer = 4;
        config.m_crItem = 0xFF000000 | kItemText;
        config.m_crSelect = 0xFF000000 | kSelectText;
        config.m_crSelectBk = 0xFF000000 | kSelectBack;
        owner = new ListOwner;
        ASSERT_EQ(1, owner->Create("owner", 400, 300, nullptr, 0));
        ASSERT_EQ(1, root.AppendChild(owner, 0, 0));
        users = new UserList;
        // The qualified call picks the base class's Create, which makes the bare widget of 192 by
        // 168. The Create without arguments, called in Build, is the one that makes the bars and
        // the list.
        ASSERT_EQ(1, users->GUI::Create("userlist", 192, 168, nullptr, 0));
        ASSERT_EQ(1, owner->AppendChild(users, kX, kY));
    }
    void Build() {
        // ASSERT_EQ leaves through a plain return, which is why these helpers return void. A
        // failure ends the helper, and the calling test carries on with its next statement.
        ASSERT_EQ(1, users->SetConfig(&config));
        ASSERT_EQ(1, users->Create());
    }
    // Copies both lists into zeroed arrays of 64, the size SetColumns reads at most. Each list may
    // hold up to 64 entries; the count comes from kinds, so a shorter widths list would give the
    // remaining columns a width of 0.
    void Columns(std::initializer_list<int> kinds, std::initializer_list<int> widths) {
        uint8_t k[64] = {};
        int32_t w[64] = {};
        int i = 0;
        for (int kind : kinds) k[i++] = static_cast<uint8_t>(kind);
        i = 0;
        for (int width : widths) w[i++] = width;
        ASSERT_EQ(1, users->SetColumns(k, w, static_cast<int>(kinds.size())));
    }
    // Writes each column as title@x+width in list order, so one string checks titles, order and
    // positions together: widths 80 and 50 come out as "@0+80" and "@80+50".
    std::string Titles() const {
        std::string out;
        uiListCtrl* list = users->GetList();
        for (int i = 0; i < list->GetColumnCount(); ++i) {
            const GUI* item = list->GetColumn(i)->item;
            out += Format("%s%s@%d+%d", out.empty() ? "" : " ", item->GetName(), item->GetX(),
                          item->GetWidth());
        }
        return out;
    }
    // The texts of a row's cells, joined by '|'.
    std::string Cells(ListRow* row) const {
        std::string out;
        uiListCtrl* list = users->GetList();
        for (int i = 0; i < list->GetColumnCount(); ++i) {
            const ListCell* cell = list->GetCell(row, i);
            // A missing cell shows as "?", which keeps it apart from a cell whose text is empty.
            out += std::string(i ? "|" : "") + (cell ? cell->text : "?");
        }
        return out;
    }
    // The row shown at row index i (row tops at kY + header + 18 i).
    ListRow* RowAt(int i) const {
        // The probe point lies 5 pixels inside the row, whose height is 18. GetScrollY is zero or
        // negative, so adding it follows the rows as they move up. Unscrolled, with a header of
        // 20, row 1 is probed at y = 10 + 20 + 18 + 5 = 53.
        uiListCtrl* list = users->GetList();
        return list->HitTestRow(
            Point{kX + 5, kY + list->GetHeaderHeight() + list->GetScrollY() + 18 * i + 5});
    }
    // Positions are relative to the parent: the list reads 0,0 although its panel stands at 10,10.
    std::string Geometry(const GUI* w) const {
        return Format("%d,%d %dx%d", w->GetX(), w->GetY(), w->GetWidth(), w->GetHeight());
    }

    // The panel goes on reading this object after SetConfig, so it has to outlive users, and a
    // change made after Build still counts at the next Create.
    UserListConfig config;
    ListOwner* owner = nullptr;
    UserList* users = nullptr;
};

TEST_F(UserListFixture, CreateBuildsTheBarsAndTheListAndLaysThemOut) {
    EXPECT_EQ(0, users->SetConfig(nullptr));
    EXPECT_EQ(0, users->Create()) << "no configuration";
    Build();
    ASSERT_NE(nullptr, users->GetHorBar());
    ASSERT_NE(nullptr, users->GetVerBar());
    ASSERT_NE(nullptr, users->GetList());
    EXPECT_STREQ("横向滚动", users->GetHorBar()->GetName());
    EXPECT_STREQ("纵向滚动", users->GetVerBar()->GetName());
    EXPECT_STREQ("uiListCtrl", users->GetList()->GetName());
    // Bars of 10 and 12 thick; start and distance settings 5, 3, 2 and 4.
    EXPECT_EQ("5,158 175x10", Geometry(users->GetHorBar()));
    // The vertical bar sits at 192 - 12 = 180 and ends where the horizontal bar begins: 168 - 10 -
    // 3 = 155 high. The horizontal one likewise gets 192 - 12 - 5 = 175 of width.
    EXPECT_EQ("180,3 12x155", Geometry(users->GetVerBar()));
    // The list keeps the distance settings free beside the bars: 192 - 12 - 4 = 176 wide and 168 -
    // 10 - 2 = 156 high. Later scroll ranges are worked out from these two numbers.
    EXPECT_EQ("0,0 176x156", Geometry(users->GetList()));
    // SetSize alone must lay the children out again; Create is not called in between.
    users->SetSize(300, 200);
    EXPECT_EQ("5,190 283x10", Geometry(users->GetHorBar()));
    EXPECT_EQ("288,3 12x187", Geometry(users->GetVerBar()));
    EXPECT_EQ("0,0 284x188", Geometry(users->GetList()));

    // Created again, the children are new; a missing bar animation fails.
    EXPECT_EQ(1, users->Create());
    // No second SetConfig follows, so the failure also shows that Create looks the name up in the
    // fixture's own config.
    config.m_strBarVer = "Test.NoSuchBar";
    EXPECT_EQ(0, users->Create());
}

TEST_F(UserListFixture, ColumnSetsMakeTitledHeaderItems) {
    Build();
    Columns({2, 3, 36}, {80, 50, 50});
    EXPECT_EQ("昵称@0+80 性别@80+50 游戏状态@130+50", Titles());
    uiListCtrl* list = users->GetList();
    // The skin goes by position and not by kind: the first column takes the left one, the last the
    // right one, and a column between them the middle one.
    const char* skins[] = {"Test.HeadL", "Test.HeadM", "Test.HeadR"};
    for (int i = 0; i < 3; ++i) {
        auto* item = static_cast<ListHeadItem*>(list->GetColumn(i)->item);
        EXPECT_STREQ(skins[i], item->GetContentRecord().name) << i;
        EXPECT_STREQ(list->GetColumn(i)->item->GetName(), item->GetLabel()->GetText());
    }
    // A single column is the first one; the match table has titles of its own.
    Columns({1}, {60});
    EXPECT_EQ("数字帐号@0+60", Titles());
    EXPECT_STREQ("Test.HeadL", list->GetColumn(0)->item->GetContentRecord().name);
    // The mode picks the table that the next SetColumns reads, so the same number means another
    // column: kind 2 is 昵称 in the normal table and 积分 in the match table.
    users->SetMatchMode(true);
    Columns({0, 1, 2, 3}, {40, 40, 40, 40});
    EXPECT_EQ("昵称@0+40 名次@40+40 积分@80+40 状态@120+40", Titles());
    // Kinds outside the table make no column; widths from the wire are bounded.
    users->SetMatchMode(false);
    // Kinds 99 and 37 are skipped together with their widths, so 性别 still gets the third width.
    // The -5 is raised to 4 and the 100000 cut to 32767, which puts the second column at x = 4.
    Columns({2, 99, 3, 37}, {-5, 50, 100000, 10});
    EXPECT_EQ("昵称@0+4 性别@4+32767", Titles());
    uint8_t kinds[64] = {};
    int32_t widths[64] = {};
    EXPECT_EQ(0, users->SetColumns(kinds, widths, 0));
    EXPECT_EQ(2, list->GetColumnCount()) << "an empty set changes nothing";
    // A count above the 64 entries is taken as 64.
    for (int i = 0; i < 64; ++i) widths[i] = 1;
    // The arrays end at 64, so the count has to be cut before anything is read. Every kind here is
    // 0, and all 64 columns are still made: repeated kinds are not merged.
    EXPECT_EQ(1, users->SetColumns(kinds, widths, 200));
    EXPECT_EQ(64, list->GetColumnCount());
}

TEST_F(UserListFixture, EveryKindOfTheNormalTableHasItsText) {
    Build();
    uint8_t kinds[64] = {};
    int32_t widths[64] = {};
    // Column i gets kind i, so the checks below can use the kind as the column index.
    for (int i = 0; i < UserList::kNormalKinds; ++i) {
        kinds[i] = static_cast<uint8_t>(i);
        widths[i] = 10;
    }
    ASSERT_EQ(1, users->SetColumns(kinds, widths, UserList::kNormalKinds));
    ASSERT_EQ(UserList::kNormalKinds, users->GetList()->GetColumnCount());
    UserRecord u;
    // The fields are packed: the name fills bytes 8 to 71, one byte follows at 72, and the next
    // field starts at 73. The values are picked to expose wrong widths and signs: 4294967301 is
    // 2^32 + 5 and would read as 5 if cut to 32 bits, and the negative ones would turn huge if
    // read as unsigned.
    u.Put<uint32_t>(0, 7)
        .Put<uint32_t>(4, 123456)
        .Text(8, "玩家甲")
        .Put<char>(72, '0')
        .Put<uint32_t>(73, 1)
        .Put<uint64_t>(77, 4294967301ull)
        .Put<uint32_t>(85, 3)
        .Put<uint32_t>(89, 4)
        .Put<int32_t>(101, -2)
        .Put<int16_t>(105, -7)
        .Put<int32_t>(107, 12)
        .Put<uint64_t>(119, 1ull << 40)
        .Put<int64_t>(127, -5)
        .Put<int32_t>(143, 1000)
        .Put<int32_t>(147, 5)
        .Put<int32_t>(151, 3)
        .Put<int32_t>(155, 2)
        .Put<int32_t>(159, 1)
        .Put<int16_t>(163, 2)
        .Put<int16_t>(165, 3)
        .Put<int32_t>(167, 9)
        .Put<int32_t>(171, 0x0100007F)
        .Text(175, "127.0.0.1")
        .Put<int16_t>(239, 80)
        .Put<int32_t>(253, 1)
        .Put<uint8_t>(257, 0)
        .State(2);
    // The row is filed under the key given here, not under one read from the record; other tests
    // leave the record's number fields at zero and still get separate rows.
    ASSERT_EQ(1, users->FillRow(UserKey{123456, 7}, &u.info));
    ListRow* row = RowAt(0);
    ASSERT_NE(nullptr, row);
    // An empty string means the cell must be empty, while nullptr means the kind is not checked
    // here. 0x0100007F is expected as "100007F", in hexadecimal without its leading zero.
    const char* expected[UserList::kNormalKinds] = {
        "7",          "123456",    "玩家甲", "女",    "会员",
        "4294967301", "3",         "4",      "",      "",
        "-2",         "-7",        "12",     "",      "1099511627776",
        "-5",         "",          "1000",   "5",     "3",
        "2",          "1",         "2",      "3",     "9",
        "100007F",    "127.0.0.1", "80",     "",      "",
        "机器人",     "认证",      nullptr,  nullptr, nullptr,
        "10",         "准备"};
    uiListCtrl* list = users->GetList();
    for (int kind = 0; kind < UserList::kNormalKinds; ++kind) {
        // The three titles are left to the title test below.
        if (!expected[kind]) continue;
        EXPECT_STREQ(expected[kind], list->GetCell(row, kind)->text) << "kind " << kind;
        EXPECT_EQ(0xFF000000u | kItemText, list->GetCell(row, kind)->colour) << "kind " << kind;
    }
}

TEST_F(UserListFixture, GenderStatesAndLookersOn) {
    Build();
    // The expected strings follow this order of kinds, so "甲|女|准备||认证||" is name, gender, state,
    // an empty kind 4, kind 31, then empty kinds 30 and 8.
    Columns({2, 3, 36, 4, 31, 30, 8}, {40, 40, 40, 40, 40, 40, 40});
    struct Case {
        char gender;
        // Status 5 shows as 旁观 when the state is 0; with state 3 the same status gives 游戏, so the
        // state goes first.
        int16_t status;
        // States 1 to 4 give 等待, 准备, 游戏 and 逃跑. A value outside them, such as 9, leaves the cell
        // empty.
        uint16_t state;
        uint8_t anonymous;
        const char* cells;
    } cases[] = {
        {'0', 2, 2, 0, "甲|女|准备||认证||"}, {'1', 2, 1, 1, "甲|男|等待||匿名||"},
        {'1', 5, 0, 0, "甲|男|旁观||认证||"}, {'1', 2, 0, 0, "甲|男|||认证||"},
        {'1', 5, 3, 0, "甲|男|游戏||认证||"}, {'1', 2, 4, 0, "甲|男|逃跑||认证||"},
        {'1', 2, 9, 0, "甲|男|||认证||"},
    };
    // Each case takes a fresh key and so adds a row instead of updating one, which makes numId - 1
    // its row index.
    uint32_t numId = 1;
    for (const Case& c : cases) {
        UserRecord u;
        u.Text(8, "甲").Put<char>(72, c.gender).Put<int16_t>(163, c.status).State(c.state);
        u.Put<uint8_t>(257, c.anonymous);
        ASSERT_EQ(1, users->FillRow(UserKey{numId, 1}, &u.info));
        EXPECT_EQ(c.cells, Cells(RowAt(static_cast<int>(numId) - 1))) << c.cells;
        ++numId;
    }
    // A name that fills its 64 bytes without a terminator stops at the field.
    UserRecord full;
    std::memset(full.info.m_record + 8, 'n', 64);
    // Byte 72 directly follows the name, so a reader that ran past the field would show this '1'
    // after the 64 letters.
    full.Put<char>(72, '1');
    ASSERT_EQ(1, users->FillRow(UserKey{99, 1}, &full.info));
    // Seven cases came before, so this is row 7. Its probe point is 20 + 126 + 5 = 151 down the
    // list, still inside the height of 156; one more row would lie below it.
    EXPECT_EQ(std::string(64, 'n') + "|男|||认证||", Cells(RowAt(7)));
}

// A game whose gender byte 'F' means female: the list asks the game.
class GenderGame : public panelstest::TableArea {
public:
    int IsFemale(char gender) override { return gender == 'F'; }
};

TEST_F(UserListFixture, TitlesFromTheTablesAndTheGamesGenderRule) {
    // Each grade is a limit and a title, and '+' takes whatever lies above the earlier limits:
    // 5000 passes the 100 and becomes 地主, while 50 becomes 贫农.
    const char* ini =
        "[RICHTITLE]\ncount=2\ngrade0=100,贫农\ngrade1=+,地主\n"
        "[SCORETITLE]\ncount=1\ngrade0=0,负分\n[EXPTITLE]\ncount=1\ngrade0=+,老手\n";
    IIniParser* doc = CreateIniParser();
    doc->LoadData(ini, std::strlen(ini), 0);
    LoadTitleTables(doc);
    // The document can go at once, since the titles are still found after its release.
    doc->Release();
    GenderGame game;
    SetGameAreaInterface(&game);
    Build();
    Columns({3, 32, 33, 34}, {40, 40, 40, 40});
    UserRecord u;
    u.Put<char>(72, 'F').Put<uint64_t>(119, 5000).Put<int64_t>(127, -5).Put<int32_t>(143, 7);
    ASSERT_EQ(1, users->FillRow(UserKey{1, 1}, &u.info));
    EXPECT_EQ("女|地主|负分|老手", Cells(RowAt(0)));
    // Just the two changed fields move their cells: bytes 119 onward feed the first title, while
    // the score and experience titles stay.
    u.Put<char>(72, '0').Put<uint64_t>(119, 50);  // '0' is not female to this game
    ASSERT_EQ(1, users->FillRow(UserKey{1, 1}, &u.info));
    EXPECT_EQ("男|贫农|负分|老手", Cells(RowAt(0)));
    // The game lives on this function's stack, so the pointer handed over must be taken back
    // before the function ends.
    SetGameAreaInterface(nullptr);
    LoadTitleTables(nullptr);
}

TEST_F(UserListFixture, RowsByKeyAreAddedUpdatedAndRemoved) {
    UserRecord u;
    u.Text(8, "A");
    EXPECT_EQ(0, users->FillRow(UserKey{1, 1}, &u.info)) << "no configuration, no list";
    Build();
    Columns({2}, {80});
    // A null record means removal, and 0 reports that the key has no row.
    EXPECT_EQ(0, users->FillRow(UserKey{1, 1}, nullptr)) << "no row to remove";
    ASSERT_EQ(1, users->FillRow(UserKey{1, 1}, &u.info));
    UserRecord v;
    v.Text(8, "B");
    ASSERT_EQ(1, users->FillRow(UserKey{2, 1}, &v.info));
    u.Text(8, "C");
    ASSERT_EQ(1, users->FillRow(UserKey{1, 1}, &u.info));
    uiListCtrl* list = users->GetList();
    EXPECT_EQ(2, list->GetRowCount()) << "the same key updates its row";
    // An update keeps the row's place: "A" was added first, and its new text "C" still stands
    // above "B".
    EXPECT_EQ("C", Cells(RowAt(0)));
    EXPECT_EQ("B", Cells(RowAt(1)));
    EXPECT_EQ((UserKey{2, 1}), users->GetRowKey(RowAt(1)));
    EXPECT_EQ((UserKey{}), users->GetRowKey(nullptr));

    // A removed user's row never stays selected for the next one.
    list->SelectRow(RowAt(0));
    EXPECT_EQ(1, users->FillRow(UserKey{1, 1}, nullptr));
    EXPECT_EQ(1, list->GetRowCount());
    EXPECT_EQ(nullptr, list->GetSelectedRow());
    // A new row could get the memory of the one just removed, so a selection kept as a stale
    // pointer would seem to select it.
    ASSERT_EQ(1, users->FillRow(UserKey{3, 1}, &u.info));
    EXPECT_EQ(nullptr, list->GetSelectedRow());
    EXPECT_EQ("B", Cells(RowAt(0)));
    EXPECT_EQ("C", Cells(RowAt(1)));

    // A new column set clears the rows.
    Columns({2, 3}, {80, 40});
    EXPECT_EQ(0, list->GetRowCount());
    EXPECT_EQ((UserKey{}), users->GetRowKey(RowAt(0)));
}

TEST_F(UserListFixture, MatchRowsShowThePlayersStanding) {
    Build();
    users->SetMatchMode(true);
    Columns({0, 1, 2, 3, 4, 5, 6}, {40, 20, 20, 20, 20, 20, 20});
    struct Case {
        // An eliminated or finished player shows the same word in the score and state columns,
        // hiding the 1200. An unknown state such as 7 keeps the score and leaves the state cell
        // empty.
        int32_t state;
        const char* cells;
    } cases[] = {
        {PlayerRecord::kEliminated, "玩家1号|3|淘汰|淘汰|4|5|6"},
        {PlayerRecord::kPlaying, "玩家1号|3|1200|比赛中|4|5|6"},
        {PlayerRecord::kFinished, "玩家1号|3|结束|结束|4|5|6"},
        {7, "玩家1号|3|1200||4|5|6"},
    };
    // All cases share the key 5,6, so each one rewrites the same row and is read back at index 0.
    for (const Case& c : cases) {
        PlayerRecord p;
        std::strcpy(p.name, "玩家1号");
        p.rank = 3;
        p.score = 1200;
        p.state = c.state;
        p.wins = 4;
        p.losses = 5;
        p.draws = 6;
        ASSERT_EQ(1, users->FillMatchRow(UserKey{5, 6}, &p));
        EXPECT_EQ(c.cells, Cells(RowAt(0))) << c.state;
    }
    EXPECT_EQ(1, users->FillMatchRow(UserKey{5, 6}, nullptr));
    EXPECT_EQ(0, users->GetList()->GetRowCount());
}

TEST_F(UserListFixture, BarsFollowTheListAndTheWheelScrollsTheRows) {
    config.m_bAutoHideVer = true;
    config.m_bAutoHideHor = true;
    Build();
    // Together 160 wide, the columns fit the list's 176, so the horizontal bar has nothing to
    // scroll yet.
    Columns({1, 2}, {80, 80});
    uiListCtrl* list = users->GetList();
    uiScrollBar* vbar = users->GetVerBar();
    uiScrollBar* hbar = users->GetHorBar();
    for (uint32_t i = 0; i < 3; ++i) {
        UserRecord u;
        u.Put<uint32_t>(4, i);
        users->FillRow(UserKey{i, 0}, &u.info);
    }
    EXPECT_FALSE(vbar->IsVisible()) << "fewer rows than fit";
    EXPECT_FALSE(hbar->IsVisible());
    for (uint32_t i = 3; i < 20; ++i) {
        UserRecord u;
        u.Put<uint32_t>(4, i);
        users->FillRow(UserKey{i, 0}, &u.info);
    }
    EXPECT_TRUE(vbar->IsVisible());
    // 20 rows of 18 under a header of 20, in a list 156 high.
    EXPECT_EQ(20 * 18 + kHeadHeight - 156, vbar->GetRange());

    // Down two notches, then up three: never above the top.
    const int x = kX + 50;
    const int y = kY + 60;
    Wheel(x, y, -120);
    // A notch of 120 moves the rows by 10 pixels. The list counts its scroll downwards as
    // negative, the bar as positive, so -20 here matches position 20 there.
    EXPECT_EQ(-10, list->GetScrollY());
    Wheel(x, y, -120);
    EXPECT_EQ(-20, list->GetScrollY());
    EXPECT_EQ(20, vbar->GetPos());
    // Three notches up would be 30 pixels from -20, so the last one has to stop at 0.
    for (int i = 0; i < 3; ++i) Wheel(x, y, 120);
    EXPECT_EQ(0, list->GetScrollY());

    // The bar's own movement scrolls the list too.
    vbar->SetPos(50);
    vbar->NotifyPos();
    EXPECT_EQ(-50, list->GetScrollY());
    // Far past the end, the position is held at the range, and the list stops with its last row at
    // the bottom.
    vbar->SetPos(100000);
    vbar->NotifyPos();
    EXPECT_EQ(-vbar->GetRange(), list->GetScrollY());

    // Wider columns than the list show the horizontal bar.
    list->SetColumnWidth(1, 200);
    EXPECT_TRUE(hbar->IsVisible());
    // The width is changed on the list itself, and the bar has to follow: 280 - 176 = 104.
    EXPECT_EQ(80 + 200 - 176, hbar->GetRange());
    hbar->SetPos(30);
    hbar->NotifyPos();
    EXPECT_EQ(-30, list->GetScrollX());
    // The header items move along with the cells, so column 0 now starts left of the list.
    EXPECT_EQ(-30, list->GetColumn(0)->item->GetX());

    users->ClearRows();
    EXPECT_EQ(0, list->GetRowCount());
    EXPECT_EQ(0, list->GetScrollY());
    EXPECT_EQ(0, list->GetScrollX());
    EXPECT_EQ(0, vbar->GetPos());
    EXPECT_FALSE(vbar->IsVisible());
}

TEST_F(UserListFixture, PressesReachTheOwnerAndTheRowsAreDrawn) {
    Build();
    Columns({2, 3, 36}, {80, 50, 50});
    const char* names[] = {"A", "B", "C"};
    for (uint32_t i = 0; i < 3; ++i) {
        UserRecord u;
        u.Text(8, names[i]).Put<char>(72, '0').State(2);
        users->FillRow(UserKey{i, 0}, &u.info);
        // The owner names a pressed row by its index in this vector, so the rows go in by their
        // order on screen.
        owner->rows.push_back(RowAt(static_cast<int>(i)));
    }
    const int top = kY + kHeadHeight;  // row 0's top
    // 5 pixels into row 1: y = 30 + 18 + 5 = 53. The move comes first so that the press finds the
    // pointer already over the row.
    Mouse(pw::WM_MOUSEMOVE, kX + 20, top + 18 + 5);
    Mouse(pw::WM_LBUTTONDOWN, kX + 20, top + 18 + 5);
    Mouse(pw::WM_LBUTTONUP, kX + 20, top + 18 + 5);
    EXPECT_EQ("press(1,r1)", owner->Take());
    EXPECT_EQ(owner->rows[1], users->GetList()->GetSelectedRow());
    // The pointer leaves before the frame is drawn, so hovering has no part in the pixels read
    // below.
    MoveCursorOff();
    Frame();
    // Row 0 in the item colour, row 1 selected: its outline in the
    // selection background colour, its text in the selection colour.
    EXPECT_EQ(kItemText, PixelAt(kX + 8 + 2, top + 4 + 5));
    EXPECT_EQ(kSelectText, PixelAt(kX + 8 + 2, top + 18 + 4 + 5));
    EXPECT_EQ(kSelectBack, PixelAt(kX, top + 18 + 9));
    // The top edge is read at x = 100, inside the second column, which starts at 80: the outline
    // runs across the whole row and not round one cell.
    EXPECT_EQ(kSelectBack, PixelAt(kX + 100, top + 18));
    EXPECT_EQ(kItemText, PixelAt(kX + 80 + 8 + 2, top + 2 * 18 + 4 + 5)) << "女 of row 2";
    // Header titles in the configured colour; bars in their skins.
    EXPECT_TRUE(AnyColour(kX + 8, kY, kX + 40, kY + kHeadHeight, 0xFFFF00));
    // Both points lie within the bars laid out earlier: x = 185 falls in 180 to 191, and y = 162
    // in 158 to 167.
    EXPECT_EQ(0x408040u, PixelAt(kX + 185, kY + 20));
    EXPECT_EQ(0x404080u, PixelAt(kX + 20, kY + 162));
    SavePicture("UserList.png");

    // Below the rows: no row, and the selection goes.
    Mouse(pw::WM_MOUSEMOVE, kX + 20, top + 100);
    // Three rows end 54 below the first row's top, so 100 is beneath them yet still inside the
    // list.
    Mouse(pw::WM_LBUTTONDOWN, kX + 20, top + 100);
    Mouse(pw::WM_LBUTTONUP, kX + 20, top + 100);
    EXPECT_EQ("press(1,-)", owner->Take());
    EXPECT_EQ(nullptr, users->GetList()->GetSelectedRow());
}

}  // namespace
