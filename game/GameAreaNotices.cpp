// What the server and the framework tell the table about the room: notices,
// floating texts, the advertisement, the reward box and the prize egg, match
// hints, looker-ons and their see-cards requests, players arriving, getting
// ready and leaving, face pictures, and whether the window may close.
#include <strings.h>

#include <cstring>
#include <string>

#include "engine/core/ClampInt.h"
#include "engine/core/Log.h"
#include "engine/gui/uiButton.h"
#include "engine/gui/uiTextCtrl.h"
#include "engine/res/ResourceManager.h"
#include "framework/net/UserInfo.h"
#include "game/CardSprite.h"
#include "game/Dialogs.h"
#include "game/GameArea.h"
#include "game/HtmlViewPanel.h"
#include "game/ResultPanels.h"
#include "game/SeatPanels.h"
#include "game/TextWidgets.h"
#include "game/wire/GameMessages.h"
#include "platform/files/Files.h"

namespace {

constexpr uint32_t kNoticeColour = 0xFFD45399;
constexpr uint32_t kEchoColour = 0xFFAB1717;
constexpr uint32_t kPlainColour = 0xFF000000;

constexpr const char* kPenaltyText = "    游戏还没有结束，现在退出\n将会扣分，你真的要退出吗？";

// The length must match exactly, neither shorter nor longer. On a mismatch the record is left as
// constructed, and the handlers answer 0 before using it.
template <typename R>
bool ReadExact(const void* data, int length, R* record) {
    if (!data || length != R::kSize) return false;
    record->Read(data);
    return true;
}

void ChatLine(uint32_t colour, const std::string& text) {
    if (FrameInterface* frame = GetTableFrame()) frame->AddChatLine(colour, text.c_str());
}

void StartTimer(int id, int seconds) {
    if (FrameInterface* frame = GetTableFrame()) frame->SetTimer(id, seconds);
}

// Without a frame the mode counts as 0, so callers take their mode 0 branch.
int GameMode() {
    FrameInterface* frame = GetTableFrame();
    return frame ? frame->GetGameMode() : 0;
}

// The user's name within its 64-byte field.
std::string UserName(const UserInfo* user) {
    // The count stops at 64, so a name that fills its field without a terminator is not read past
    // its end.
    return std::string(user->GetName(), strnlen(user->GetName(), 64));
}

bool IsLookerOn(const UserInfo* user) {
    return user->GetStatus() == UserInfo::kStatusLookerOn;
}

UserInfo* FindRoomUser(int numId, int areaId) {
    UserInfo* user = nullptr;
    // The result starts as null, so callers get null when there is no frame to ask.
    if (FrameInterface* frame = GetTableFrame()) frame->FindUser(numId, areaId, &user);
    return user;
}

// A see-cards dialog is keyed by its looker-on's (number id, area id).
uintptr_t RequestKey(int numId) {
    // Going through 32 unsigned bits keeps a negative id from being sign-extended where pointers
    // are 64 bits wide: -1 becomes 0xFFFFFFFF. Opening, finding and closing a dialog must all use
    // this same key.
    return static_cast<uintptr_t>(static_cast<uint32_t>(numId));
}

// The prize page is only ever a web address: the view shows it and the
// user's browser opens it through the shell.
bool IsWebAddress(const std::string& url) {
    // The scheme is compared without regard to case and includes the slashes, so a bare "http:" is
    // refused.
    return strncasecmp(url.c_str(), "http://", 7) == 0 ||
           strncasecmp(url.c_str(), "https://", 8) == 0;
}

// Where the last path separator (either kind) stands; npos without one.
size_t LastSeparator(const char* path) {
    size_t last = std::string::npos;
    for (size_t i = 0; path[i];) {
        if (path[i] == '\\' || path[i] == '/') last = i;
        // Stepping by whole characters keeps a byte inside a multi-byte character from being taken
        // for a separator.
        i += platform::files::PathCharSize(path + i);
    }
    return last;
}

// Default faces (under "Face\default") are not shown at a seat; neither is a
// path without a folder.
bool IsDefaultFace(const char* path) {
    const size_t separator = LastSeparator(path);
    if (separator == std::string::npos) return true;
    // The 12 is the length of "Face", one separator and "default". For "Face\default\a.bmp" the
    // last separator is at 12, so the comparison starts at the beginning of the path. A shorter
    // folder part cannot be the default one.
    if (separator < 12) return false;
    const char* folder = path + separator - 12;
    return std::memcmp(folder, "Face", 4) == 0 && (folder[4] == '\\' || folder[4] == '/') &&
           std::memcmp(folder + 5, "default", 7) == 0;
}

// A face path names a picture under the program's folder: relative, and
// never climbing out of it.
bool IsFolderRelative(const char* path) {
    // Refuses a path that starts at a root, or that has a colon as its second character, as a
    // drive letter would give.
    if (path[0] == '\\' || path[0] == '/' || (path[0] && path[1] == ':')) return false;
    const char* component = path;
    for (size_t i = 0;; i += platform::files::PathCharSize(path + i)) {
        const char c = path[i];
        // The end of the string closes a component just like a separator, so a trailing ".." is
        // caught too. In "a\..\b" the second component starts at 2 and ends at 4, which makes it
        // two dots and refuses the path. A name such as "..." is three long and passes.
        if (c == '\\' || c == '/' || c == '\0') {
            if (path + i - component == 2 && component[0] == '.' && component[1] == '.')
                return false;
            // This return has to stay behind the test for two dots, and it also keeps the loop
            // from stepping past the terminator.
            if (c == '\0') return true;
            component = path + i + 1;
        }
    }
}

}  // namespace

// ---- notices ----

int GameArea::OnPeekBottom(const void* data, int length) {
    PeekBottomMsg m;
    // The message handlers return 0 for data of the wrong size and 1 once the message is dealt
    // with, even when it leads to nothing.
    if (!ReadExact(data, length, &m)) return 0;
    if (m.flag != 1 || !IsTableSeat(m.seat)) return 1;
    if (UserInfo* user = UserAtServerSeat(m.seat))
        ChatLine(kPlainColour, FormatText("玩家 %s 瞄了眼底牌", UserName(user).c_str()));
    return 1;
}

int GameArea::OnShowRoomName(const void* data, int length) {
    // Only the length of the message is checked, as its content is not used. The label shows the
    // name the frame gives for the user himself, and is shown empty without a frame.
    if (!data || length != ReceivedGameMessageSize(GAME_SHOW_ROOM_NAME)) return 0;
    std::string name;
    if (FrameInterface* frame = GetTableFrame()) frame->GetSelfName(&name);
    m_pRoomName->SetText(name.c_str(), 0);
    m_pRoomName->Show(1);
    return 1;
}

int GameArea::OnFloatText(const void* data, int length) {
    FloatTextMsg m;
    if (!ReadExact(data, length, &m)) return 0;
    ShowFloatText(m);
    return 1;
}

// Shared by the server's floating texts and the type 5 match hints. The same text also goes to the
// chat, so it can still be read once it has floated away.
void GameArea::ShowFloatText(const FloatTextMsg& m) {
    uiFloatText* text = GetFloatText();
    if (!text) {
        WriteLog(LOG_INFO, "不能获取浮动文本单元。");
        return;
    }
    text->SetOwner(this);
    if (!AppendChild(text, 0, 0)) {
        // A text that could not be attached is handed back here, since no later step would reach
        // it.
        ReleaseFloatText(text);
        return;
    }
    text->EnableMouse(0);
    text->SetFont(m_hFloatFont);
    text->SetColor(m.colour);
    std::string wrapped;
    // Only the floating copy is wrapped, while the chat line below takes the text as it came.
    WrapText(&wrapped, m.text, 34);
    text->SetText(wrapped.c_str(), 0);
    text->BringToFront();
    int x = m.x;
    int y = m.y;
    if (m.absolute) {
        text->SetPos(x, y);
    } else {
        // Here x and y are offsets from the centre. The resulting position is read back because
        // FloatTo takes a destination, not a distance.
        text->CenterIn(this, x, y);
        x = text->GetX();
        y = text->GetY();
    }
    // The sums are made in 64 bits because position and distance both come from the message and
    // could overflow an int. The clamp then brings them back into range.
    text->FloatTo(ClampToInt(int64_t(x) + m.dx), ClampToInt(int64_t(y) + m.dy),
                  static_cast<unsigned>(m.steps));
    ChatLine(kEchoColour, FormatText("【系统提示】%s", m.text.c_str()));
}

void GameArea::OnBaseSysMsg(std::string text) {
    ChatLine(kNoticeColour, FormatText("【系统提示】%s", text.c_str()));
}

int GameArea::OnAdUrl(const void* data, int length) {
    AdUrlMsg m;
    if (!ReadExact(data, length, &m)) return 0;
    if (!SelfUser()) return 1;
    // Only flag 0 sets the address, and other values are accepted without effect.
    if (m.flag == 0) GetTableFrame()->SetControlUrl(2, "Ad", m.url);
    return 1;
}

int GameArea::OnReward(const void* data, int length) {
    RewardMsg m;
    if (!ReadExact(data, length, &m)) return 0;
    m_pRewardBox->ShowReward(m.text, m.link);
    return 1;
}

int GameArea::OnSeriesProgress(const void* data, int length) {
    IntPairMsg m;
    if (!ReadExact(data, length, &m)) return 0;
    // OnControlEvent reads these two to decide whether leaving in the middle of a series needs a
    // question.
    m_nGamesPlayed = m.first;
    m_nGamesTotal = m.second;
    return 1;
}

int GameArea::OnChangeSeatButton(const void* data, int length) {
    ByteMsg m;
    if (!ReadExact(data, length, &m)) return 0;
    m_pChangeSeatButton->Show(m.value != 0);
    m_pChangeSeatButton->BringToFront();
    // Placed again because the position depends on the button's own width and the table's current
    // size.
    PlaceChangeSeatButton();
    return 1;
}

// ---- prize egg ----

int GameArea::OnPrizeBase(const void* data, int length) {
    PrizeBaseMsg m;
    if (!ReadExact(data, length, &m)) return 0;
    // Has to arrive before a web page message, which OnWebPage ignores while the base is empty.
    m_strPrizeBase = m.base;
    return 1;
}

int GameArea::OnWebPage(const void* data, int length) {
    WebPageMsg m;
    if (!ReadExact(data, length, &m)) return 0;
    // A message that comes while an egg is still visible changes nothing, so the egg on the table
    // keeps the address it was shown with.
    if (m_pPrizeEggAni->IsVisible() || m_strPrizeBase.empty()) return 1;
    m_pPrizeEggAni->Show(1);
    m_pPrizeEggAni->PlayContent(-1, 1, 0);
    // The flag pairs with the timer: OnNoticeTimer hides the egg after 8 seconds only if it is
    // still set.
    m_bPrizeEggShown = true;
    StartTimer(kPrizeEggTimer, 8);
    // Cleared first, so that without a user of our own no address from an earlier egg remains.
    m_strPrizeUrl.clear();
    if (UserInfo* self = SelfUser()) {
        // The key is appended with '&', so the base itself has to contain the '?' that starts the
        // query.
        m_strPrizeUrl = FormatText("%s&key=%s&sessionid=%s&uid=%s&numid=%d", m_strPrizeBase.c_str(),
                                   m.key.c_str(), m.sessionid.c_str(), UserName(self).c_str(),
                                   static_cast<int>(self->GetNumId()));
        // The check is made on the finished address, and a failed one leaves it empty while the
        // egg is still shown.
        if (!IsWebAddress(m_strPrizeUrl)) m_strPrizeUrl.clear();
    }
    return 1;
}

// ---- match hints ----

int GameArea::OnMatchHint(const MatchHint* hint, int deferred) {
    if (!hint) return 0;
    const uint32_t type = hint->values[0];
    // A deferred type 3 hint is saved whole and repeated by OnNoticeTimer after 3 seconds. There
    // is one slot, so a second one arriving meanwhile replaces the first and starts the wait
    // again.
    if (deferred != 0 && type == 3) {
        std::memcpy(&m_savedMatchHint, hint, sizeof m_savedMatchHint);
        StartTimer(kDeferredHintTimer, 3);
        return 1;
    }
    // The text is bounded by its field, so it may fill it without a terminator.
    const std::string text(hint->text, strnlen(hint->text, sizeof hint->text));
    // Type 5 only floats over the table. It returns before the timer code, so a running countdown
    // goes on and its panel stays visible.
    if (type == 5) {
        if (!m_bMatchTimer) m_pMatchHintPanel->Show(0);
        FloatTextMsg f;
        f.dy = -360;
        f.steps = 180;
        f.colour = 0xFFFFFF00;
        f.text = text;
        ShowFloatText(f);
        return 1;
    }
    // A type 3 hint brings no new text: it only places the panel again and sets the countdown.
    if (type != 3) {
        m_pMatchHintPanel->ShowNormalHint(text);
        ChatLine(kPlainColour, FormatText("【系统提示】%s", text.c_str()));
    }
    m_pEndPanel->BringToFront();
    PlaceMatchHintPanel();
    // With values[2] equal to 1, values[3] is the countdown in seconds. Any other value resets
    // timer, flag and seconds together, so that they never disagree.
    if (hint->values[2] == 1) {
        const int seconds = static_cast<int>(hint->values[3]);
        StartTimer(kMatchHintTimer, seconds);
        m_bMatchTimer = true;
        m_nMatchSeconds = seconds;
    } else {
        StartTimer(kMatchHintTimer, 0);
        m_bMatchTimer = false;
        m_nMatchSeconds = 0;
    }
    return 1;
}

// Called with the seconds left, so most of the work waits for 0. The match timer also records each
// value on the way down.
int GameArea::OnNoticeTimer(int id, int secondsLeft) {
    switch (id) {
        case kMatchHintTimer:
            m_nMatchSeconds = secondsLeft;
            if (secondsLeft == 0) {
                m_pMatchHintPanel->Show(0);
                m_bMatchTimer = false;
            }
            return 0;
        case kDeferredHintTimer:
            if (secondsLeft == 0) {
                const MatchHint saved = m_savedMatchHint;
                // Passing 0 for deferred is what ends the wait: any other value would save the
                // type 3 hint and start the timer again.
                OnMatchHint(&saved, 0);
            }
            return 0;
        case kPrizeEggTimer:
            // The flag is cleared along with the egg, so a further call at 0 does nothing.
            if (secondsLeft == 0 && m_bPrizeEggShown) {
                m_bPrizeEggShown = false;
                m_pPrizeEggAni->Show(0);
                m_pPrizeEggAni->StopContent();
            }
            return 0;
        default:
            return 0;
    }
}

// ---- looker-ons and seeing cards ----

int GameArea::OnSeeCardsRequest(const void* data, int length) {
    SeeCardsRequestMsg m;
    if (!ReadExact(data, length, &m)) return 0;
    if (m.name.empty()) return 1;
    // One dialog per looker-on: asking again brings his open one forward.
    RequestDialog* dialog = FindRequestDialog(RequestKey(m.idA), m.idB);
    // Opened only when none was found, so a looker-on's repeated requests do not pile up dialogs.
    if (!dialog) dialog = OpenRequestDialog(this, m.name.c_str(), RequestKey(m.idA), m.idB);
    if (!dialog) return 1;
    // A dialog that was already open has its parent, so only a new one is attached. If that fails
    // it is closed again, since otherwise the next request would find a dialog that is not on the
    // table.
    if (!dialog->GetParent() && !AppendChild(dialog, 0, 0)) {
        CloseRequestDialog(m.name.c_str(), RequestKey(m.idA), m.idB);
        return 1;
    }
    dialog->CenterIn(this, 0, 0);
    dialog->ShowRequest(FormatText("    玩家 %s  \n申请看你的牌，是否允许？", m.name.c_str()));
    return 1;
}

int GameArea::OnSeeCardsAnswer(const void* data, int length) {
    SeeCardsAnswerMsg m;
    if (!ReadExact(data, length, &m)) return 0;
    // Only a refusal is announced, and permission passes without a message.
    if (m.allowed != 0) return 1;
    // This wording without a name serves when nobody is known at the watched seat.
    std::string text = "拒绝你看牌的要求";
    if (UserInfo* watched = UserAtLocalSeat(SEAT_OWN))
        text = FormatText("玩家 %s  \n拒绝你看牌的要求", UserName(watched).c_str());
    m_pRefusalBox->ShowMessage(text.c_str(), 1);
    m_pRefusalBox->CenterIn(this, 0, 0);
    m_pRefusalBox->BringToFront();
    return 1;
}

// ---- users ----

int GameArea::OnUserUpdate(int numId, int areaId, int /*zero*/) {
    UserInfo* user = FindRoomUser(numId, areaId);
    // Looker-ons carry the seat number of the player they watch, so without this test one of them
    // would overwrite that player's name and portrait.
    if (!user || IsLookerOn(user)) return 0;
    const int s = ServerToLocal(user->GetSeat());
    if (!IsTableSeat(s)) return 0;
    m_pSeatInfo[s]->SetName(UserName(user).c_str());
    m_pSeatInfo[s]->Show(1);
    FrameInterface* frame = GetTableFrame();
    if (frame && frame->IsVideoEnabled()) {
        m_pPortrait[s]->SetGenderFrame(user->GetGender() == '0');
        // The portrait follows the same wide-frame rule as OnSize, though the face is requested at
        // either width so that it is there when the frame grows.
        m_pPortrait[s]->Show(IsWide());
        frame->RequestFaceFrame(static_cast<int>(user->GetAreaId()),
                                static_cast<int>(user->GetNumId()), 4);
    }
    LayoutSeat(GetWidth(), GetHeight(), s);
    m_pStartSign[s]->Show(user->GetState() == 2);
    return 0;
}

int GameArea::OnUserEnter(int numId, int areaId, int /*x*/) {
    UserInfo* user = FindRoomUser(numId, areaId);
    if (!user || !IsLookerOn(user)) return 0;
    // When the user himself is the looker-on, he gets the button to ask for cards and the hand in
    // front of him stops taking the mouse. The chat line is for others, and only a seated player
    // sees it.
    if (user == SelfUser()) {
        m_pSeeCardsButton->Show(1);
        m_pSeeCardsButton->BringToFront();
        m_pHandArea[SEAT_OWN]->EnableMouse(0);
    } else if (IsSelfPlayer()) {
        ChatLine(kNoticeColour, FormatText("%s 进来旁观了。", UserName(user).c_str()));
    }
    return 0;
}

int GameArea::OnUserReady(int numId, int areaId, int /*x*/) {
    UserInfo* user = FindRoomUser(numId, areaId);
    if (!user) return 0;
    const int s = ServerToLocal(user->GetSeat());
    if (!IsTableSeat(s)) return 0;
    m_pStartSign[s]->Show(1);
    // Once the user himself is ready, he can neither start again nor change his seat.
    if (s == SEAT_OWN) {
        m_pStartButton->Show(0);
        m_pChangeSeatButton->Show(0);
    }
    return 0;
}

int GameArea::OnUserEvent10(int numId, int areaId, int /*y*/, int /*x*/) {
    FindRoomUser(numId, areaId);
    return 0;
}

int GameArea::OnLeaveTable() {
    ShowActionButtons(0, 0);
    m_pStartButton->Show(0);
    return 0;
}

int GameArea::OnUserLeave(int numId, int areaId, const char* reason) {
    UserInfo* user = FindRoomUser(numId, areaId);
    if (!user) return 0;
    UserInfo* self = SelfUser();
    const std::string name = UserName(user);
    if (IsLookerOn(user)) {
        if (IsSelfPlayer()) ChatLine(kNoticeColour, FormatText("%s 退出旁观了。", name.c_str()));
        // Whatever seat he watched: an answer must never go out for a user
        // who is gone.
        CloseRequestDialog(name.c_str(), RequestKey(numId), areaId);
        return 0;
    }
    // Both numberings are needed: the local one finds the seat's controls, and the server's is
    // compared with the seat a looker-on watches.
    const int seat = user->GetSeat();
    const int s = ServerToLocal(seat);
    if (!IsTableSeat(s)) return 0;
    m_pSeatInfo[s]->Show(0);
    m_pStartSign[s]->Show(0);
    m_pPortrait[s]->Show(0);
    m_pPortrait[s]->SetPicture("", 0);
    m_pClock->Show(0);
    const int mode = GameMode();
    // Only mode 0 resets the seat's table state. In other modes just the controls above are
    // hidden.
    if (mode == 0) ResetSeat(s);
    // The reason is matched as a whole against these two texts. With any other, or with none, the
    // player leaves without a box.
    if (reason && (std::strcmp(reason, "逃跑") == 0 || std::strcmp(reason, "不符条件逃跑") == 0)) {
        m_pNoticeBox->ShowMessage(mode == 1 ? "有玩家退出, 本桌解散." : "有玩家退出, 游戏结束.", 1);
        m_pNoticeBox->CenterIn(this, 0, 0);
        m_pNoticeBox->BringToFront();
    }
    // If the user was watching the player who left, there is nothing more to see and his window is
    // closed. The test for self keeps this from running for his own departure.
    if (self && self != user && IsLookerOn(self) && self->GetSeat() == seat) {
        ChatLine(kNoticeColour, "您旁观的玩家已经离开,游戏窗口即将关闭.");
        if (FrameInterface* frame = GetTableFrame()) frame->Quit(10);
    }
    return 0;
}

int GameArea::OnPlayerFace(const char* path, uint32_t areaId, uint32_t numId) {
    // The path is checked before any seat is searched, so a default or unsuitable path leaves the
    // present picture as it is.
    if (!path || IsDefaultFace(path) || !IsFolderRelative(path)) return 0;
    for (int s = 0; s < kSeatCount; ++s) {
        UserInfo* user = UserAtLocalSeat(s);
        // Both ids have to match, since the same number may occur in different areas.
        if (!user || user->GetAreaId() != areaId || user->GetNumId() != numId) continue;
        char name[32];
        std::snprintf(name, sizeof name, "JPGM%d", static_cast<int>(numId));
        // The name depends only on the number, so 12345 gives "JPGM12345" each time. An earlier
        // picture under that name is unloaded first to make room for the new one.
        if (HasResource(RESTYPE_TEXTURE, name)) UnloadResource(RESTYPE_TEXTURE, name);
        if (AddResource(RESTYPE_TEXTURE, name, path, 0)) m_pPortrait[s]->SetPicture(name, 1);
        return 1;
    }
    return 0;
}

// ---- leaving the table, chat ----

int GameArea::OnControlEvent(ControlEvent event) {
    if (event.code != UIN_BUTTON_CLICK) return 0;
    if (event.keyword == "KW_TITLE_BAR_BTN_CLOSE") {
        UserInfo* self = SelfUser();
        // Returning 0 lets the close go ahead, and 1 holds it while the exit box asks. A looker-on
        // loses nothing by leaving and is not asked.
        if (!self || IsLookerOn(self)) return 0;
        std::string text;
        if (m_bLeavePenalty) {
            // The general penalty comes first, so the series is considered only when the flag is
            // not set.
            text = kPenaltyText;
        } else if (GameMode() == 1 && m_nGamesPlayed > 0 && m_nGamesPlayed < m_nGamesTotal) {
            bool full = true;
            for (int seat = 0; seat < kSeatCount; ++seat) full = full && UserAtServerSeat(seat);
            if (full)
                text = FormatText("    游戏还要打%d盘，现在退出\n将会扣分，你真的要退出吗？",
                                  m_nGamesTotal - m_nGamesPlayed);
        }
        if (text.empty()) return 0;
        m_pExitBox->ShowMessage(text.c_str(), 3);
        m_pExitBox->CenterIn(this, 0, 0);
        m_pExitBox->BringToFront();
        return 1;
    }
    if (event.keyword == "TitleBarBtnSetup" && event.id == 0) {
        // The panel receives plain numbers, so their order here must be the one Open expects.
        const int values[SetUpPanel::kValueCount] = {m_options.m_nSound, m_options.m_nNoAnimation,
                                                     m_options.m_nTopmost, m_options.m_nFlash};
        m_pSetUpPanel->Open(values);
        m_pSetUpPanel->CenterIn(this, 0, 0);
        m_pSetUpPanel->BringToFront();
        return 1;
    }
    return 0;
}

int GameArea::OnSendChat(uint32_t /*colour*/, const char* /*text*/) {
    // The game mode alone decides the answer, and neither the colour nor the text is looked at.
    return GameMode() != 0 ? 1 : 0;
}
