// Every resource the framework and the game look up by name, loaded through
// the resource manager from the generated data: once from the sealed packs
// and once from the folder lists. Then the files beside the executable.
#include <gif_lib.h>
#include <gmock/gmock.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/IniParser.h"
#include "engine/core/XmlParser.h"
#include "engine/gfx/ImageCodecs.h"
#include "engine/gfx/TextureHandles.h"
#include "framework/base/LayoutConfig.h"
#include "tests/tools/assetgen/ClientData.h"

namespace {

using clientdata::ClientDataTest;
using clientdata::Source;

// Selects the size checks ExpectAnimation makes. kSized wants a positive size that every frame
// repeats, kUnsized wants a width of 0, and kPlain makes no claim about the animation's own size,
// so its frames only get the checks common to all.
enum Shape {
    kPlain,    // frames of their own sizes
    kSized,    // one size for all frames, written as the animation's size
    kUnsized,  // frames of different sizes: no size attribute
};

// One expected animation, looked up by name. A row may stop after the shape; the size then stays 0
// by 0, which for a kSized row means that any positive size will do.
struct Needed {
    const char* name;
    // A lower bound: {"game.bombani", 2, kPlain} passes with two frames or with ten, and all ten
    // would be checked.
    int frames;  // at least
    Shape shape;
    // The width decides for both: while it is 0, the height is not compared either.
    int width = 0, height = 0;  // the size, where it is given
};

// What the widgets and the table need of each animation.
const Needed kAnimations[] = {
    {"Framework.EmotionAll", 24, kSized, 24, 24},
    {"Framework.EmotionBack", 9, kPlain},
    {"Framework.EmotionSelect", 1, kSized, 24, 24},
    {"Framework.BackItemList", 9, kPlain},
    {"Framework.FrameBack", 9, kPlain},
    {"Framework.TableFelt", 1, kSized, 64, 64},
    {"Framework.TitleBarBack", 3, kPlain},
    {"Framework.TitleBtnClose", 4, kSized, 22, 20},
    {"Framework.TitleBtnMax", 4, kSized, 22, 20},
    {"Framework.TitleBtnRestore", 4, kSized, 22, 20},
    {"Framework.TitleBtnMin", 4, kSized, 22, 20},
    {"Framework.TitleBtnSetup", 4, kSized, 22, 20},
    {"Framework.PanelBack", 9, kPlain},
    {"Framework.ListHeadLeft", 9, kPlain},
    {"Framework.ListHeadMiddle", 9, kPlain},
    {"Framework.ListHeadRight", 9, kPlain},
    {"Framework.ScrollBarV", 13, kUnsized},
    {"Framework.ScrollBarH", 13, kUnsized},
    {"Framework.BtnEmotion", 4, kSized, 22, 22},
    {"Framework.BtnSend", 4, kSized, 36, 22},
    {"Framework.ItemBtnPrev", 4, kSized, 16, 40},
    {"Framework.ItemBtnNext", 4, kSized, 16, 40},
    {"Framework.ItemBtnUpdate", 4, kSized, 40, 18},
    {"Framework.ItemCaseBack", 1, kSized, 38, 38},
    {"Framework.EditBack", 3, kPlain},
    {"Framework.RankDigits", 11, kSized},
    {"Video.VideoBack", 9, kPlain},
    {"Video.VideoLogo", 3, kUnsized},
    {"Video.VideoButtonPhoto", 4, kSized},
    {"Video.VideoButtonZoom", 4, kSized},
    {"Video.VideoButtonOpen", 4, kSized},
    {"Video.VideoButtonClose", 4, kSized},
    {"Video.VideoButtonRose", 4, kSized},
    {"Video.VideoButtonDiamond", 4, kSized},
    {"game.cardface", 55, kSized},
    {"game.cardface86", 55, kSized},
    {"game.cardfaces0", 55, kSized},
    {"game.buttonstart", 4, kSized},
    {"game.buttonout", 4, kSized},
    {"game.buttonhint", 4, kSized},
    {"game.buttonpass", 4, kSized},
    {"game.buttonrequestseecard", 4, kSized},
    {"game.ButtonOneSheet", 4, kSized},
    {"game.ButtonTwoSheet", 4, kSized},
    {"game.ButtonThreeSheet", 4, kSized},
    {"game.ButtonBomb", 4, kSized},
    {"game.ButtonMarlovek", 4, kSized},
    {"game.buttonshoudong", 4, kSized},
    {"game.buttonsortcard", 4, kSized},
    {"game.buttonchangeseat", 4, kSized},
    {"game.ButtonSpeak", 4, kSized},
    {"game.buttontrust", 4, kSized},
    {"game.buttonclose", 4, kSized, 20, 20},
    {"game.SubPanelButtonOK", 4, kSized},
    {"game.SubPanelButtonCancel", 4, kSized},
    {"game.SubPanelButtonClose", 4, kSized},
    {"game.SubPanelButtonReward", 4, kSized},
    {"game.SetUpPanelPushButton", 2, kSized},
    {"game.startsign", 1, kPlain},
    {"game.passsign", 1, kPlain},
    {"game.endoutrank", 4, kPlain},
    {"game.bombani", 2, kPlain},
    {"game.squencetwoani", 2, kPlain},
    {"game.PlaneAni", 2, kPlain},
    {"game.MarlovekAni", 2, kPlain},
    {"game.twolatchani", 2, kPlain},
    {"game.anilucky", 2, kPlain},
    {"game.aniluckyplay", 2, kPlain},
    {"game.hentscorenumber", 11, kSized},
    {"game.playerhentscorenumber", 11, kSized},
    {"game.numbercardleft", 11, kSized},
    {"game.matchranknumber", 11, kSized},
    {"game.clocknumber", 10, kSized},
    {"game.clockback", 1, kPlain},
    {"game.endpanel", 1, kPlain},
    {"game.localinforback", 1, kPlain},
    {"game.headportraitback", 2, kPlain},
    {"game.TextHintBack", 9, kPlain},
    {"game.ToolMenuBack", 9, kPlain},
    {"game.ToolMenuSelect", 9, kPlain},
    {"game.htmlviewback", 9, kPlain},
    {"game.matchhintnormal", 9, kPlain},
    {"game.matchhintdiploma", 1, kPlain},
    {"game.matchbadgelogo", 1, kPlain},
    {"game.matchhintfailure", 1, kPlain},
    {"game.MsgBoxBack", 1, kPlain},
    {"game.SetUpPanelBack", 1, kPlain},
};

// The play names of both voices, the effects and one pair per phrase.
std::vector<std::string> FixedSoundNames() {
    // These twelve are played without a voice, so they stay outside the loops below and carry no W
    // or M.
    std::vector<std::string> names = {"snd_start", "snd_cards",    "snd_pass",  "snd_over",
                                      "snd_clock", "snd_selected", "snd_out",   "snd_bomb5",
                                      "snd_bomb",  "snd_bomb6",    "snd_bomb7", "snd_bomb8up"};
    // The order matters: the two entries that have no "Three" sound, SJ and BJ, sit last, so the
    // index test in the loop can leave them out.
    const char* ranks[] = {"2",  "3", "4", "5", "6", "7",  "8", "9",
                           "10", "J", "Q", "K", "A", "SJ", "BJ"};
    // Each voice adds 15 x 3 names for the first three plays, 13 for "Three" and 3 without a rank,
    // 61 in all.
    for (const char* v : {"W", "M"}) {
        // The bound must match the length of ranks; a rank added to the array without raising it
        // would go unchecked.
        for (int r = 0; r < 15; ++r) {
            for (const char* play : {"Single", "Double", "Dravik"})
                names.push_back(std::string("snd_") + v + play + ranks[r]);
            // Indexes 0 to 12 run from "2" to "A", so snd_WThreeA is made and snd_WThreeSJ is not.
            if (r < 13) names.push_back(std::string("snd_") + v + "Three" + ranks[r]);
        }
        for (const char* play : {"ThreeAndTwo", "SquenceTwo", "Plane"})
            names.push_back(std::string("snd_") + v + play);
    }
    return names;
}

// Returns the file's bytes unchanged, as binary mode does no line-end translation. A file that
// can't be opened gives an empty string and not an error, so callers have to check the content or
// what they decode from it.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Collects the cmdid of each movie element directly under the root of SpeakList.xml, in file order
// and with duplicates kept. The path is relative, so the suite's change of working folder must
// have happened first.
std::vector<int> SpeakCommandIds() {
    XmlParserPtr xml(CreateXmlParser());
    std::vector<int> ids;
    // A list that fails to load comes back as no ids; the caller expects a non-empty result, so
    // this can't pass as a list without phrases.
    if (!xml->LoadFile("SpeakList.xml", 0)) return ids;
    XmlHandle root = xml->GetRootElement(nullptr, 0);
    // The handles are used only while xml is alive; just the plain integers leave the function.
    for (XmlHandle m = xml->GetFirstChild(root, "movie", 0); m;
         m = xml->GetNextSibling(m, "movie", 0))
        ids.push_back(xml->GetAttributeInt(m, "cmdid", -1, 0));
    return ids;
}

// Adds the data source as a parameter to the shared fixture. It takes WithParamInterface and not
// TestWithParam because ClientDataTest already derives from ::testing::Test, and a second such
// base would make the fixture ambiguous.
class DataLoadTest : public ClientDataTest, public ::testing::WithParamInterface<Source> {
protected:
    // Each frame names a loaded texture and a rectangle inside it, drawn
    // opaque; a sized animation's frames are all of its size.
    void ExpectAnimation(const Needed& need) {
        // Puts the animation's name into each failure below. An ASSERT in this helper leaves only
        // the helper, so the test goes on to the next animation and one run reports all the bad
        // ones.
        SCOPED_TRACE(need.name);
        ResEntry* entry = manager.FindEntry(RESTYPE_ANIMATION, need.name);
        ASSERT_NE(nullptr, entry);
        // For an animation entry the resource field holds a pointer to the object. The entry
        // belongs to the manager, so the pointer must not be used after the FreeAll in TearDown.
        const Animation* ani = reinterpret_cast<const Animation*>(entry->resource);
        ASSERT_GE(ani->GetFrameCount(), need.frames);
        if (need.shape == kSized) {
            EXPECT_GT(ani->GetWidth(), 0);
            EXPECT_GT(ani->GetHeight(), 0);
            // Rows without a width, such as Framework.RankDigits, have passed with the two checks
            // above.
            if (need.width) {
                EXPECT_EQ(need.width, ani->GetWidth());
                EXPECT_EQ(need.height, ani->GetHeight());
            }
        } else if (need.shape == kUnsized) {
            EXPECT_EQ(0, ani->GetWidth());
        }
        // Runs over the frames the animation really has, not over need.frames, so frames beyond
        // the required number must be valid too.
        for (int i = 0; i < ani->GetFrameCount(); ++i) {
            const IAniFrame* frame = ani->GetFrame(i);
            SCOPED_TRACE("frame " + std::to_string(i));
            EXPECT_EQ(255, frame->GetAlpha());
            // A frame refers to its texture by name, so the texture has to be registered in the
            // same manager. Without it there is no handle to measure, and the check of this
            // animation stops here.
            ResEntry* texture = manager.FindEntry(RESTYPE_TEXTURE, frame->GetTexture());
            ASSERT_NE(nullptr, texture) << frame->GetTexture();
            // Here the resource field is the handle itself, converted by value, where an animation
            // entry holds a pointer.
            const auto handle = static_cast<TextureHandle>(texture->resource);
            EXPECT_GT(frame->GetRectW(), 0);
            EXPECT_GT(frame->GetRectH(), 0);
            // The far edge may touch the texture's edge but not pass it: a frame 24 wide at x 40
            // fits a texture 64 wide, since 40 + 24 = 64, while at x 41 it fails.
            EXPECT_LE(frame->GetRectX() + frame->GetRectW(), GetTextureWidth(handle, 1));
            EXPECT_LE(frame->GetRectY() + frame->GetRectH(), GetTextureHeight(handle));
            if (need.shape == kSized) {
                // Compares against the animation's own size, so frames must agree with each other
                // even where the table gives no numbers.
                EXPECT_EQ(ani->GetWidth(), frame->GetRectW());
                EXPECT_EQ(ani->GetHeight(), frame->GetRectH());
            }
        }
    }
};

TEST_P(DataLoadTest, EveryNamedAnimationTextureAndSoundLoads) {
    // The lookups below mean nothing after a failed load, so the test stops here instead of
    // reporting every name as missing.
    ASSERT_TRUE(clientdata::LoadClientData(manager, GetParam()));
    for (const Needed& need : kAnimations) ExpectAnimation(need);

    // The score digits' back is a texture, not an animation.
    ResEntry* back = manager.FindEntry(RESTYPE_TEXTURE, "game.gamebutton");
    // Must stop the test on null, because the next line reads the entry.
    ASSERT_NE(nullptr, back);
    EXPECT_GE(GetTextureWidth(static_cast<TextureHandle>(back->resource), 1), 100);

    std::vector<std::string> sounds = FixedSoundNames();
    // 12 shared names plus 2 voices x 61 makes 134. The count catches a name dropped from or added
    // to the lists by accident; change it together with them.
    EXPECT_EQ(134u, sounds.size());
    const std::vector<int> phrases = SpeakCommandIds();
    EXPECT_FALSE(phrases.empty());
    // Each phrase needs both voices: an id of 7 adds snd_W_Speak7 and snd_M_Speak7.
    for (int id : phrases)
        for (const char* v : {"W", "M"})
            sounds.push_back(std::string("snd_") + v + "_Speak" + std::to_string(id));
    for (const std::string& name : sounds) {
        // The names are kept without the "sound." prefix under which the manager registers them,
        // so it is added for the lookup.
        ResEntry* effect = manager.FindEntry(RESTYPE_EFFECT, ("sound." + name).c_str());
        // An entry may exist without a loaded effect, so both are tested; the null test comes
        // first because the second reads the entry. Being an EXPECT, it lets one run list each
        // missing sound.
        EXPECT_TRUE(effect && effect->resource != 0) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Sources, DataLoadTest, ::testing::Values(Source::Packs, Source::Folders),
                         [](const auto& info) {
                             // Becomes the end of the test's name, so it has to be unique among
                             // the parameters and made of letters, digits or underscores.
                             return info.param == Source::Packs ? "Packs" : "Folders";
                         });

// The sealed packs open only with the setting's password, so the packs
// and the client agree on it; a wrong one reads nothing.
TEST_F(ClientDataTest, SealedPacksNeedThePassword) {
    // Attaching succeeds even with the wrong password; the refusal shows only when an entry is
    // read, which is why this line expects 1.
    ASSERT_EQ(1, AttachPack("Game.Dat", "not-the-password", false));
    size_t size = 0;
    EXPECT_EQ(nullptr, LoadFromPacks("Game.xml", &size, ""));
    // The pack attached with the wrong password has to go first, so that the next read can only be
    // answered by the one attached with the right password.
    DetachAllPacks();
    ASSERT_EQ(1, AttachPack("Game.Dat", clientdata::PackPassword().c_str(), false));
    void* list = LoadFromPacks("Game.xml", &size, "");
    ASSERT_NE(nullptr, list);
    // The caller owns the buffer a pack read returns and frees it with FreeFileBuffer.
    FreeFileBuffer(list);
    // The folder holds no loose list at its root: packs are read first.
    EXPECT_FALSE(std::ifstream("Game.xml").good());
    EXPECT_FALSE(std::ifstream("Sound.xml").good());
    EXPECT_FALSE(std::ifstream("Framework.xml").good());
}

// ---- layout scripts ----

struct Control {
    // Type and keyword together are the search key for a wanted control.
    int type;
    const char* keyword;
    // Not part of the search: it is compared with the id of the control found, so a wrong id is
    // reported as such and not as a missing control.
    int id;
};

// The scripts read by the framework's own parser, as the main frame reads
// them: every control the code looks up is found where it must sit, and
// every resource a control names is loaded.
class LayoutScriptTest : public ClientDataTest, public ::testing::WithParamInterface<const char*> {
protected:
    // The parser is filled before it is handed over, and both happen before a test body calls
    // LoadControlConfigs.
    void SetUp() override {
        ClientDataTest::SetUp();
        ASSERT_TRUE(layout->LoadFile("Layout.ini", 0));
        // Hands over a bare pointer while the fixture keeps ownership, so TearDown has to take it
        // back before the member is destroyed.
        SetLayoutIni(layout.get());
    }
    // Undoes the set-up in reverse: the control records go first, then the pointer to the parser,
    // and last the base class frees the resources, packs and sound module.
    void TearDown() override {
        ClearControlConfigs();
        SetLayoutIni(nullptr);
        ClientDataTest::TearDown();
    }
    // Finds the first direct child with both this type and this keyword, or null; deeper
    // descendants don't count, which is what lets the tests check where a control sits. The parent
    // must not be null. The result is still owned by the parent's list.
    static ControlConfig* Child(ControlConfig* parent, int type, const char* keyword) {
        for (const auto& child : parent->m_lstChildren)
            if (child->m_nType == type && child->m_strKeyword == keyword) return child.get();
        return nullptr;
    }

    // A member and not a local of SetUp, so it outlives the test body and TearDown, during which
    // the layout code may hold its address.
    IniParserPtr layout{CreateIniParser()};
};

// Visits a record and then its whole subtree, each parent before its children. The visitor is
// passed on by reference, so what it gathers builds up over the entire walk. The starting record
// must not be null.
template <typename Visit>
void Walk(ControlConfig* record, Visit&& visit) {
    visit(record);
    for (const auto& child : record->m_lstChildren) Walk(child.get(), visit);
}

TEST_P(LayoutScriptTest, ControlsTheCodeLooksUpAndTheirResources) {
    // The resources come first because the walk below looks up every animation the controls name.
    ASSERT_TRUE(clientdata::LoadClientData(manager, Source::Packs));
    ASSERT_TRUE(LoadControlConfigs(GetParam()));
    // Parameters are C strings, so the text is compared and not the pointers.
    const bool match = std::strcmp(GetParam(), "CfgFileMatch") == 0;

    // The root of the tree the walk covers.
    ControlConfig* framework = FindControlConfig(GetFrameworkGroupId());
    ASSERT_NE(nullptr, framework);
    EXPECT_EQ(CT_CFGFRAMEWORK, framework->m_nType);
    // No size: the framework panel reaches the main frame's far corner.
    EXPECT_TRUE(framework->m_bHasEnd);
    EXPECT_EQ(ALIGN_RIGHT, framework->m_nEndHorAlign);
    EXPECT_EQ(ALIGN_BOTTOM, framework->m_nEndVerAlign);
    // Together with the right and bottom alignment, a zero offset puts the end exactly on the
    // corner.
    EXPECT_EQ(0, framework->m_ptEndOffset.x);
    EXPECT_EQ(0, framework->m_ptEndOffset.y);
    EXPECT_TRUE(std::any_of(framework->m_lstChildren.begin(), framework->m_lstChildren.end(),
                            [](const auto& c) { return c->m_nType == CT_GAMEAREA; }));

    // Faults are gathered as text and judged once after the walk, so a single run shows all of
    // them.
    std::vector<std::string> problems;
    Walk(framework, [&](ControlConfig* n) {
        // Labels a record as type number/id, so the restore button's label ends in "/503".
        const std::string what = std::to_string(n->m_nType) + "/" + std::to_string(n->m_nID);
        std::vector<std::string> names;
        if (!n->m_strRes.empty()) names.push_back(n->m_strRes);
        // The cast gives null for every other kind of record. The five names of a user list are
        // added without the empty test that m_strRes gets, so one left unset is looked up as well.
        if (auto* list = dynamic_cast<UserListConfig*>(n))
            names.insert(names.end(), {list->m_strHeadLeft, list->m_strHeadMiddle,
                                       list->m_strHeadRight, list->m_strBarHor, list->m_strBarVer});
        for (const std::string& name : names)
            if (!manager.FindEntry(RESTYPE_ANIMATION, name.c_str()))
                problems.push_back(what + " names a missing animation '" + name + "'");
        // Without a size these would stretch to their parent's corner.
        const int t = n->m_nType;
        // These four kinds need a positive width and height and no end anchor; failing any one of
        // the three is reported.
        if ((t == CT_BUTTON || t == CT_TEXTCTRL || t == CT_USERLIST || t == CT_NUMBER) &&
            (n->m_bHasEnd || n->m_szSize.cx <= 0 || n->m_szSize.cy <= 0))
            problems.push_back(what + " has no size");
        // Decorations let presses through to the title bar and the table.
        if ((t == CT_STYLECTRL || (t == CT_GUI && !n->m_strRes.empty())) && n->m_bCapture)
            problems.push_back(what + " takes presses");
        // A second control of one kind and id in a panel is never placed.
        std::set<std::pair<int, int>> seen;
        // The set is new for each parent, so the same type and id may occur again in another
        // panel. insert reports false for a pair already present: ids 1, 1, 2 of one type give one
        // problem.
        for (const auto& c : n->m_lstChildren)
            if (!seen.insert({c->m_nType, c->m_nID}).second)
                problems.push_back(what + " holds " + std::to_string(c->m_nType) + "/" +
                                   std::to_string(c->m_nID) + " twice");
    });
    // On failure the matcher prints the gathered lines.
    EXPECT_THAT(problems, ::testing::IsEmpty());

    // The controls all three scripts share. The title bar's close button and the item view's
    // scroll buttons are left out, as they are checked further down as direct children of their
    // panels.
    std::vector<Control> wanted = {
        {CT_CFGTITLEBAR, "KW_TITLE_BAR", 501},
        {CT_BUTTON, "KW_TITLE_BAR_BTN_RESTORE", 503},
        {CT_BUTTON, "KW_TITLE_BAR_BTN_MAXIMIZE", 504},
        {CT_BUTTON, "KW_TITLE_BAR_BTN_MINIMIZE", 505},
        {CT_BUTTON, "TitleBarBtnSetup", 0},
        {CT_CFGITEMVIEW, "KW_ITEM_VIEW", 530},
        {CT_BUTTON, "KW_ITEM_VIEW_BTN_UPDATE", 533},
        {CT_TEXTCTRL, "KW_ITEM_VIEW_TEXT", 534},
        {CT_RICHVIEW, "KW_CHAT_PANEL_RICH_VIEW", 541},
        {CT_EDITCTRL, "KW_CHAT_PANEL_EDIT_CTRL", 542},
        {CT_BUTTON, "KW_CHAT_PANEL_BTN_SEND", 543},
        {CT_TEXTCTRL, "KW_CHAT_PANEL_TEXT_CHAT_TO", 544},
        {CT_BUTTON, "KW_CHAT_PANEL_BTN_EMOTION", 545},
        {CT_HTMLVIEW, "Ad", 2},
    };
    // The match script has its own user list, 521 in place of 520, and adds the player's name,
    // rank, total and time fields.
    if (match)
        wanted.insert(wanted.end(), {{CT_USERLIST, "KW_USER_LIST_MATCH", 521},
                                     {CT_TEXTCTRL, "KW_SELF_NAME", 524},
                                     {CT_NUMBER, "KW_SELF_RANK", 525},
                                     {CT_NUMBER, "KW_TOTAL_NUM", 526},
                                     {CT_TEXTCTRL, "KW_TIME_HOUR", 527},
                                     {CT_TEXTCTRL, "KW_TIME_MINUTE", 528},
                                     {CT_TEXTCTRL, "KW_TIME_SECOND", 529}});
    else
        wanted.push_back({CT_USERLIST, "KW_USER_LIST", 520});
    for (const Control& c : wanted) {
        // The flags select type and keyword only; the 0 fills the id's place and is not matched.
        ControlConfig* found =
            FindControlConfigByKeyword(MATCH_TYPE | MATCH_KEYWORD, c.type, 0, c.keyword, nullptr);
        ASSERT_NE(nullptr, found) << c.keyword;
        EXPECT_EQ(c.id, found->m_nID) << c.keyword;
    }

    // Can't be null here: the loop above has already stopped the test if this control was missing.
    // Child relies on that.
    ControlConfig* bar = FindControlConfigByKeyword(MATCH_TYPE | MATCH_KEYWORD, CT_CFGTITLEBAR, 0,
                                                    "KW_TITLE_BAR", nullptr);
    ASSERT_NE(nullptr, Child(bar, CT_BUTTON, "KW_TITLE_BAR_BTN_CLOSE"));
    // The assertion above must come first, as this line reads the result of the same search.
    EXPECT_EQ(502, Child(bar, CT_BUTTON, "KW_TITLE_BAR_BTN_CLOSE")->m_nID);

    // The item view: its scroll buttons and four cases as direct children,
    // each case with its icon and count.
    ControlConfig* items = FindControlConfigByKeyword(MATCH_TYPE | MATCH_KEYWORD, CT_CFGITEMVIEW, 0,
                                                      "KW_ITEM_VIEW", nullptr);
    ASSERT_NE(nullptr, Child(items, CT_BUTTON, "KW_ITEM_VIEW_BTN_PREV"));
    ASSERT_NE(nullptr, Child(items, CT_BUTTON, "KW_ITEM_VIEW_BTN_NEXT"));
    EXPECT_EQ(531, Child(items, CT_BUTTON, "KW_ITEM_VIEW_BTN_PREV")->m_nID);
    EXPECT_EQ(532, Child(items, CT_BUTTON, "KW_ITEM_VIEW_BTN_NEXT")->m_nID);
    int cases = 0;
    for (const auto& c : items->m_lstChildren) {
        // The view's other children, such as the scroll buttons, are passed over and not counted.
        if (c->m_nType != CT_CFGITEMCASE) continue;
        ++cases;
        ControlConfig* icon = Child(c.get(), CT_GUI, "KW_ITEM_CASE_IMG");
        ASSERT_NE(nullptr, icon);
        EXPECT_EQ(535, icon->m_nID);
        // Since it names no resource, the icon is also exempt from the walk's rule about
        // decorations that take presses.
        EXPECT_TRUE(icon->m_strRes.empty());
        ControlConfig* count = Child(c.get(), CT_TEXTCTRL, "KW_ITEM_CASE_COUNT");
        ASSERT_NE(nullptr, count);
        EXPECT_EQ(536, count->m_nID);
        // The count stays clear of the picture (drawn at the icon's own size)
        // and inside the case.
        const std::string png = ReadFile("Res/Items/50.png");
        // One item picture stands for the icon's size, as the script itself gives none.
        auto picture = DecodeImage(reinterpret_cast<const uint8_t*>(png.data()), png.size());
        ASSERT_NE(nullptr, picture);
        // Both offsets are measured from the case's corner, so they can be compared with each
        // other and with the case's size.
        const Point at = icon->m_ptOffset, text = count->m_ptOffset;
        const GuiSize textSize = count->m_szSize;
        // Two rectangles are apart as soon as one lies wholly to the right, left, below or above
        // the other; touching edges count as apart. With a picture 32 wide at x 0, a count at x 32
        // passes, while at x 31 it must be clear vertically.
        const bool apart = text.x >= at.x + picture->GetWidth() || at.x >= text.x + textSize.cx ||
                           text.y >= at.y + picture->GetHeight() || at.y >= text.y + textSize.cy;
        EXPECT_TRUE(apart) << "count at " << text.x << "," << text.y;
        EXPECT_LE(at.y + picture->GetHeight(), c->m_szSize.cy);
        EXPECT_LE(text.y + textSize.cy, c->m_szSize.cy);
        EXPECT_LE(text.x + textSize.cx, c->m_szSize.cx);
    }
    // Also fails when the loop found no case at all and so checked nothing.
    EXPECT_EQ(4, cases);

    // Sent chat lines show in their own colour on the light transcript.
    auto* edit = dynamic_cast<EditCtrlConfig*>(FindControlConfigByKeyword(
        MATCH_TYPE | MATCH_KEYWORD, CT_EDITCTRL, 0, "KW_CHAT_PANEL_EDIT_CTRL", nullptr));
    // A missing control and a record of another class both end as null here, since a dynamic_cast
    // of null is null.
    ASSERT_NE(nullptr, edit);
    EXPECT_NE(0xFFFFFFFFu, edit->m_crChat);
    // The top byte must not be zero: 0xFF102030 gives 255 and passes, 0x00102030 gives 0 and
    // fails.
    EXPECT_NE(0u, edit->m_crChat >> 24);
}

// Each parameter is a key in the FRAMEWORKCONFIG section of Layout.ini and serves unchanged as the
// test's name.
INSTANTIATE_TEST_SUITE_P(Scripts, LayoutScriptTest,
                         ::testing::Values("CfgFileNormal", "CfgFilePreventCheat", "CfgFileMatch"),
                         [](const auto& info) { return std::string(info.param); });

// ---- files beside the executable ----

// The INI files name files that are there, and the game's lists.
TEST_F(ClientDataTest, IniFilesNameWhatIsThere) {
    IniParserPtr layout(CreateIniParser());
    ASSERT_TRUE(layout->LoadFile("Layout.ini", 0));
    // The fallback differs from the expected 0, so a missing key can't pass for a correct one.
    EXPECT_EQ(0, layout->GetLongValue("FRAMEWORKCONFIG", "FWGroupID", -1));
    // The value is a path, opened relative to the data folder.
    for (const char* key : {"CfgFileNormal", "CfgFilePreventCheat", "CfgFileMatch"})
        EXPECT_TRUE(std::ifstream(layout->GetValue("FRAMEWORKCONFIG", key, "")).good()) << key;
    EXPECT_STREQ("Res\\Loading.bmp", layout->GetValue("LOADWND", "RESLOADING", ""));
    for (const char* section : {"RICHTITLE", "SCORETITLE", "EXPTITLE"}) {
        // Grades are numbered from 0: with a count of 5 the last key is grade4.
        const long count = layout->GetLongValue(section, "count", 0);
        EXPECT_GT(count, 0) << section;
        // The last grade is the one above every bound.
        const std::string last =
            layout->GetValue(section, ("grade" + std::to_string(count - 1)).c_str(), "");
        // Searching backwards from position 0 can only match at the start, so this tests for the
        // prefix "+,".
        EXPECT_EQ(0u, last.rfind("+,", 0)) << section;
    }
    EXPECT_STREQ("10,8,10,47", layout->GetValue("VIDEO", "Canvas.Border", ""));

    IniParserPtr config(CreateIniParser());
    ASSERT_TRUE(config->LoadFile("Config.ini", 0));
    // These four values are the same list names that LoadClientData uses for its two sources, so a
    // change here has to be made there too.
    EXPECT_STREQ("Game.xml", config->GetValue("GAME", "DataGameFrom", ""));
    EXPECT_STREQ("resource\\Game.xml", config->GetValue("GAME", "ResGameFrom", ""));
    EXPECT_STREQ("Sound.xml", config->GetValue("GAME", "DataSoundFrom", ""));
    EXPECT_STREQ("resource\\Sound.xml", config->GetValue("GAME", "ResSoundFrom", ""));
    EXPECT_EQ(0, config->GetLongValue("GAME", "SCREEN", -1));
}

// Pictures the client reads from disk decode at the sizes it draws them.
TEST_F(ClientDataTest, PicturesBesideTheExecutable) {
    const std::string bmp = ReadFile("Res/Loading.bmp");
    // A missing file reads as empty and stops here, before anything is decoded.
    ASSERT_GE(bmp.size(), 54u);
    auto loading = DecodeImage(reinterpret_cast<const uint8_t*>(bmp.data()), bmp.size());
    ASSERT_NE(nullptr, loading);
    EXPECT_EQ(136, loading->GetWidth());
    EXPECT_EQ(130, loading->GetHeight());

    // One emotion image per frame of the picker's animation, 20 x 20 GIFs.
    ASSERT_TRUE(clientdata::LoadClientData(manager, Source::Packs));
    ResEntry* entry = manager.FindEntry(RESTYPE_ANIMATION, "Framework.EmotionAll");
    ASSERT_NE(nullptr, entry);
    const Animation* emotions = reinterpret_cast<const Animation*>(entry->resource);
    const int count = emotions->GetFrameCount();
    EXPECT_NE(0, count % 15);
    // Goes one step past the last frame on purpose: with 24 frames, 00.gif to 23.gif must open and
    // 24.gif must not.
    for (int i = 0; i < count + 1; ++i) {
        char path[32];
        std::snprintf(path, sizeof path, "Emotion/%02d.gif", i);
        int error = 0;
        GifFileType* gif = DGifOpenFileName(path, &error);
        // One comparison covers both cases: a file is there exactly when its index has a frame.
        EXPECT_EQ(i < count, gif != nullptr) << path;
        // Nothing to read or close, either for the extra index or for a missing file that was just
        // reported.
        if (!gif) continue;
        EXPECT_EQ(GIF_OK, DGifSlurp(gif));
        EXPECT_EQ(20, gif->SWidth);
        EXPECT_EQ(20, gif->SHeight);
        // Also frees the frames DGifSlurp read, so gif is not used after this.
        DGifCloseFile(gif, &error);
    }

    // Every catalogue item has its icon; the gifts are priced.
    XmlParserPtr props(CreateXmlParser());
    ASSERT_TRUE(props->LoadFile("Props.zip", 0));
    XmlHandle root = props->GetRootElement(nullptr, 0);
    std::set<std::string> keys;
    for (XmlHandle list = props->GetFirstChild(root, "propslist", 0); list;
         list = props->GetNextSibling(list, "propslist", 0))
        for (XmlHandle p = props->GetFirstChild(list, "props", 0); p;
             p = props->GetNextSibling(p, "props", 0)) {
            const std::string id = props->GetAttribute(p, "id", "", 0);
            // An item carries its id twice, and the two must agree.
            EXPECT_EQ(id, props->GetAttribute(p, "propsid", "", 0));
            keys.insert(id);
            if (id == "50" || id == "51") {
                // The fallback of 0 makes a missing price fail like a price of zero.
                EXPECT_GT(props->GetAttributeInt(p, "price", 0, 0), 0);
            }
            const std::string png = ReadFile("Res/Items/" + id + ".png");
            auto icon = DecodeImage(reinterpret_cast<const uint8_t*>(png.data()), png.size());
            EXPECT_NE(nullptr, icon) << id;
        }
    // The loops pass without a single check when the catalogue is empty; this line makes sure that
    // both gifts were really seen.
    EXPECT_TRUE(keys.count("50") && keys.count("51"));

    const std::string page = ReadFile("ChatView.html");
    // An unreadable page is an empty string and fails here; the next check alone would accept it.
    // The body tag has to be opened and left unclosed.
    EXPECT_NE(std::string::npos, page.find("<body"));
    EXPECT_EQ(std::string::npos, page.find("</body>"));
}

}  // namespace
