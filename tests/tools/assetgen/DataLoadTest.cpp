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
#include "tests/tools/assetgen/ClientData.h"

namespace {

using clientdata::ClientDataTest;
using clientdata::Source;

enum Shape {
    kPlain,    // frames of their own sizes
    kSized,    // one size for all frames, written as the animation's size
    kUnsized,  // frames of different sizes: no size attribute
};

struct Needed {
    const char* name;
    int frames;  // at least
    Shape shape;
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
    std::vector<std::string> names = {"snd_start", "snd_cards",    "snd_pass",  "snd_over",
                                      "snd_clock", "snd_selected", "snd_out",   "snd_bomb5",
                                      "snd_bomb",  "snd_bomb6",    "snd_bomb7", "snd_bomb8up"};
    const char* ranks[] = {"2",  "3", "4", "5", "6", "7",  "8", "9",
                           "10", "J", "Q", "K", "A", "SJ", "BJ"};
    for (const char* v : {"W", "M"}) {
        for (int r = 0; r < 15; ++r) {
            for (const char* play : {"Single", "Double", "Dravik"})
                names.push_back(std::string("snd_") + v + play + ranks[r]);
            if (r < 13) names.push_back(std::string("snd_") + v + "Three" + ranks[r]);
        }
        for (const char* play : {"ThreeAndTwo", "SquenceTwo", "Plane"})
            names.push_back(std::string("snd_") + v + play);
    }
    return names;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<int> SpeakCommandIds() {
    XmlParserPtr xml(CreateXmlParser());
    std::vector<int> ids;
    if (!xml->LoadFile("SpeakList.xml", 0)) return ids;
    XmlHandle root = xml->GetRootElement(nullptr, 0);
    for (XmlHandle m = xml->GetFirstChild(root, "movie", 0); m;
         m = xml->GetNextSibling(m, "movie", 0))
        ids.push_back(xml->GetAttributeInt(m, "cmdid", -1, 0));
    return ids;
}

class DataLoadTest : public ClientDataTest, public ::testing::WithParamInterface<Source> {
protected:
    // Each frame names a loaded texture and a rectangle inside it, drawn
    // opaque; a sized animation's frames are all of its size.
    void ExpectAnimation(const Needed& need) {
        SCOPED_TRACE(need.name);
        ResEntry* entry = manager.FindEntry(RESTYPE_ANIMATION, need.name);
        ASSERT_NE(nullptr, entry);
        const Animation* ani = reinterpret_cast<const Animation*>(entry->resource);
        ASSERT_GE(ani->GetFrameCount(), need.frames);
        if (need.shape == kSized) {
            EXPECT_GT(ani->GetWidth(), 0);
            EXPECT_GT(ani->GetHeight(), 0);
            if (need.width) {
                EXPECT_EQ(need.width, ani->GetWidth());
                EXPECT_EQ(need.height, ani->GetHeight());
            }
        } else if (need.shape == kUnsized) {
            EXPECT_EQ(0, ani->GetWidth());
        }
        for (int i = 0; i < ani->GetFrameCount(); ++i) {
            const IAniFrame* frame = ani->GetFrame(i);
            SCOPED_TRACE("frame " + std::to_string(i));
            EXPECT_EQ(255, frame->GetAlpha());
            ResEntry* texture = manager.FindEntry(RESTYPE_TEXTURE, frame->GetTexture());
            ASSERT_NE(nullptr, texture) << frame->GetTexture();
            const auto handle = static_cast<TextureHandle>(texture->resource);
            EXPECT_GT(frame->GetRectW(), 0);
            EXPECT_GT(frame->GetRectH(), 0);
            EXPECT_LE(frame->GetRectX() + frame->GetRectW(), GetTextureWidth(handle, 1));
            EXPECT_LE(frame->GetRectY() + frame->GetRectH(), GetTextureHeight(handle));
            if (need.shape == kSized) {
                EXPECT_EQ(ani->GetWidth(), frame->GetRectW());
                EXPECT_EQ(ani->GetHeight(), frame->GetRectH());
            }
        }
    }
};

TEST_P(DataLoadTest, EveryNamedAnimationTextureAndSoundLoads) {
    ASSERT_TRUE(clientdata::LoadClientData(manager, GetParam()));
    for (const Needed& need : kAnimations) ExpectAnimation(need);

    // The score digits' back is a texture, not an animation.
    ResEntry* back = manager.FindEntry(RESTYPE_TEXTURE, "game.gamebutton");
    ASSERT_NE(nullptr, back);
    EXPECT_GE(GetTextureWidth(static_cast<TextureHandle>(back->resource), 1), 100);

    std::vector<std::string> sounds = FixedSoundNames();
    EXPECT_EQ(134u, sounds.size());
    const std::vector<int> phrases = SpeakCommandIds();
    EXPECT_FALSE(phrases.empty());
    for (int id : phrases)
        for (const char* v : {"W", "M"})
            sounds.push_back(std::string("snd_") + v + "_Speak" + std::to_string(id));
    for (const std::string& name : sounds) {
        ResEntry* effect = manager.FindEntry(RESTYPE_EFFECT, ("sound." + name).c_str());
        EXPECT_TRUE(effect && effect->resource != 0) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Sources, DataLoadTest, ::testing::Values(Source::Packs, Source::Folders),
                         [](const auto& info) {
                             return info.param == Source::Packs ? "Packs" : "Folders";
                         });

// The sealed packs open only with the setting's password, so the packs
// and the client agree on it; a wrong one reads nothing.
TEST_F(ClientDataTest, SealedPacksNeedThePassword) {
    ASSERT_EQ(1, AttachPack("Game.Dat", "not-the-password", false));
    size_t size = 0;
    EXPECT_EQ(nullptr, LoadFromPacks("Game.xml", &size, ""));
    DetachAllPacks();
    ASSERT_EQ(1, AttachPack("Game.Dat", clientdata::PackPassword().c_str(), false));
    void* list = LoadFromPacks("Game.xml", &size, "");
    ASSERT_NE(nullptr, list);
    FreeFileBuffer(list);
    // The folder holds no loose list at its root: packs are read first.
    EXPECT_FALSE(std::ifstream("Game.xml").good());
    EXPECT_FALSE(std::ifstream("Sound.xml").good());
    EXPECT_FALSE(std::ifstream("Framework.xml").good());
}

// ---- layout scripts ----

struct Control {
    std::string type, keyword;
    int id;
};

// Walks a script: every control with its path of ancestors' types.
struct Script {
    struct Node {
        std::string type, keyword, res;
        int id = 0;
        bool sized = false;
        std::vector<Node> children;
        std::map<std::string, std::string> inner;  // UserList Header/ScrollBar resources
    };
    std::vector<Node> top;

    static Node Read(IXmlParser* xml, XmlHandle element) {
        Node n;
        n.type = xml->GetAttribute(element, "Type", "", 1);
        n.keyword = xml->GetAttribute(element, "Keyword", "", 1);
        n.res = xml->GetAttribute(element, "Res", "", 1);
        n.id = xml->GetAttributeInt(element, "ID", 0, 1);
        n.sized = *xml->GetAttribute(element, "Size", "", 1) != 0;
        for (const char* part : {"Header", "ScrollBar"}) {
            XmlHandle child = xml->GetFirstChild(element, part, 1);
            for (const char* attr : {"ResLeft", "ResMiddle", "ResRight", "ResHor", "ResVer"})
                if (child && *xml->GetAttribute(child, attr, "", 1))
                    n.inner[attr] = xml->GetAttribute(child, attr, "", 1);
        }
        for (XmlHandle c = xml->GetFirstChild(element, "GUI", 1); c;
             c = xml->GetNextSibling(c, "GUI", 1))
            n.children.push_back(Read(xml, c));
        return n;
    }
    bool Load(const char* path) {
        XmlParserPtr xml(CreateXmlParser());
        if (!xml->LoadFile(path, 0)) return false;
        XmlHandle root = xml->GetRootElement(nullptr, 0);
        for (XmlHandle c = xml->GetFirstChild(root, "GUI", 1); c;
             c = xml->GetNextSibling(c, "GUI", 1))
            top.push_back(Read(xml.get(), c));
        return !top.empty();
    }
    template <typename Visit>
    static void Walk(const Node& n, const Node* parent, Visit&& visit) {
        visit(n, parent);
        for (const Node& c : n.children) Walk(c, &n, visit);
    }
};

class LayoutScriptTest : public ClientDataTest,
                         public ::testing::WithParamInterface<const char*> {};

TEST_P(LayoutScriptTest, ControlsTheCodeLooksUpAndTheirResources) {
    ASSERT_TRUE(clientdata::LoadClientData(manager, Source::Packs));
    Script script;
    ASSERT_TRUE(script.Load(GetParam()));
    const bool match = std::strcmp(GetParam(), "FConfigMatch.xml") == 0;

    ASSERT_EQ("CfgFramework", script.top[0].type);
    ASSERT_EQ(0, script.top[0].id);
    const Script::Node& framework = script.top[0];
    // The table is a direct child of the framework panel.
    EXPECT_TRUE(std::any_of(framework.children.begin(), framework.children.end(),
                            [](const Script::Node& n) { return n.type == "GameArea"; }));

    std::multiset<std::string> found;  // "type keyword id"
    std::vector<std::string> problems;
    Script::Walk(framework, nullptr, [&](const Script::Node& n, const Script::Node* parent) {
        found.insert(n.type + " " + n.keyword + " " + std::to_string(n.id));
        // Every resource names a loaded animation.
        std::vector<std::string> names;
        if (!n.res.empty()) names.push_back(n.res);
        for (const auto& [attr, name] : n.inner) names.push_back(name);
        for (const std::string& name : names)
            if (!manager.FindEntry(RESTYPE_ANIMATION, name.c_str()))
                problems.push_back("missing animation " + name);
        // Buttons, texts and lists stretch to their parent's corner without a size.
        if ((n.type == "Button" || n.type == "TextCtrl" || n.type == "UserList" ||
             n.type == "Number") &&
            !n.sized)
            problems.push_back("no Size: " + n.type + " " + std::to_string(n.id));
        // One kind and id once per panel, or the second is never placed.
        std::set<std::string> seen;
        for (const Script::Node& c : n.children)
            if (!seen.insert(c.type + std::to_string(c.id)).second)
                problems.push_back("twice in a panel: " + c.type + " " + std::to_string(c.id));
        (void)parent;
    });
    EXPECT_THAT(problems, ::testing::IsEmpty());

    std::vector<Control> wanted = {
        {"CfgTitleBar", "KW_TITLE_BAR", 501},
        {"Button", "KW_TITLE_BAR_BTN_CLOSE", 502},
        {"Button", "KW_TITLE_BAR_BTN_RESTORE", 503},
        {"Button", "KW_TITLE_BAR_BTN_MAXIMIZE", 504},
        {"Button", "KW_TITLE_BAR_BTN_MINIMIZE", 505},
        {"Button", "TitleBarBtnSetup", 0},
        {"CfgItemView", "KW_ITEM_VIEW", 530},
        {"Button", "KW_ITEM_VIEW_BTN_PREV", 531},
        {"Button", "KW_ITEM_VIEW_BTN_NEXT", 532},
        {"Button", "KW_ITEM_VIEW_BTN_UPDATE", 533},
        {"TextCtrl", "KW_ITEM_VIEW_TEXT", 534},
        {"RichView", "KW_CHAT_PANEL_RICH_VIEW", 541},
        {"EditCtrl", "KW_CHAT_PANEL_EDIT_CTRL", 542},
        {"Button", "KW_CHAT_PANEL_BTN_SEND", 543},
        {"Button", "KW_CHAT_PANEL_BTN_EMOTION", 545},
        {"TextCtrl", "KW_CHAT_PANEL_TEXT_CHAT_TO", 544},
        {"HtmlView", "Ad", 2},
    };
    if (match) {
        wanted.insert(wanted.end(), {{"UserList", "KW_USER_LIST_MATCH", 521},
                                     {"TextCtrl", "KW_SELF_NAME", 524},
                                     {"Number", "KW_SELF_RANK", 525},
                                     {"Number", "KW_TOTAL_NUM", 526},
                                     {"TextCtrl", "KW_TIME_HOUR", 527},
                                     {"TextCtrl", "KW_TIME_MINUTE", 528},
                                     {"TextCtrl", "KW_TIME_SECOND", 529}});
    } else {
        wanted.push_back({"UserList", "KW_USER_LIST", 520});
    }
    for (const Control& c : wanted)
        EXPECT_EQ(1u, found.count(c.type + " " + c.keyword + " " + std::to_string(c.id)))
            << c.keyword;
    // Four item cases, each with its icon and count.
    EXPECT_EQ(4u, found.count("Gui KW_ITEM_CASE_IMG 535"));
    EXPECT_EQ(4u, found.count("TextCtrl KW_ITEM_CASE_COUNT 536"));
    for (int id = 537; id <= 540; ++id)
        EXPECT_EQ(1u, found.count("CfgItemCase  " + std::to_string(id)));
}

INSTANTIATE_TEST_SUITE_P(Scripts, LayoutScriptTest,
                         ::testing::Values("FConfigNormal.xml", "FConfigPreventCheat.xml",
                                           "FConfigMatch.xml"),
                         [](const auto& info) {
                             std::string name = info.param;
                             return name.substr(0, name.find('.'));
                         });

// ---- files beside the executable ----

// The INI files name files that are there, and the game's lists.
TEST_F(ClientDataTest, IniFilesNameWhatIsThere) {
    IniParserPtr layout(CreateIniParser());
    ASSERT_TRUE(layout->LoadFile("Layout.ini", 0));
    EXPECT_EQ(0, layout->GetLongValue("FRAMEWORKCONFIG", "FWGroupID", -1));
    for (const char* key : {"CfgFileNormal", "CfgFilePreventCheat", "CfgFileMatch"})
        EXPECT_TRUE(std::ifstream(layout->GetValue("FRAMEWORKCONFIG", key, "")).good()) << key;
    EXPECT_STREQ("Res\\Loading.bmp", layout->GetValue("LOADWND", "RESLOADING", ""));
    for (const char* section : {"RICHTITLE", "SCORETITLE", "EXPTITLE"}) {
        const long count = layout->GetLongValue(section, "count", 0);
        EXPECT_GT(count, 0) << section;
        // The last grade is the one above every bound.
        const std::string last =
            layout->GetValue(section, ("grade" + std::to_string(count - 1)).c_str(), "");
        EXPECT_EQ(0u, last.rfind("+,", 0)) << section;
    }
    EXPECT_STREQ("10,8,10,47", layout->GetValue("VIDEO", "Canvas.Border", ""));

    IniParserPtr config(CreateIniParser());
    ASSERT_TRUE(config->LoadFile("Config.ini", 0));
    EXPECT_STREQ("Game.xml", config->GetValue("GAME", "DataGameFrom", ""));
    EXPECT_STREQ("resource\\Game.xml", config->GetValue("GAME", "ResGameFrom", ""));
    EXPECT_STREQ("Sound.xml", config->GetValue("GAME", "DataSoundFrom", ""));
    EXPECT_STREQ("resource\\Sound.xml", config->GetValue("GAME", "ResSoundFrom", ""));
    EXPECT_EQ(0, config->GetLongValue("GAME", "SCREEN", -1));
}

// Pictures the client reads from disk decode at the sizes it draws them.
TEST_F(ClientDataTest, PicturesBesideTheExecutable) {
    const std::string bmp = ReadFile("Res/Loading.bmp");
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
    for (int i = 0; i < count + 1; ++i) {
        char path[32];
        std::snprintf(path, sizeof path, "Emotion/%02d.gif", i);
        int error = 0;
        GifFileType* gif = DGifOpenFileName(path, &error);
        EXPECT_EQ(i < count, gif != nullptr) << path;
        if (!gif) continue;
        EXPECT_EQ(GIF_OK, DGifSlurp(gif));
        EXPECT_EQ(20, gif->SWidth);
        EXPECT_EQ(20, gif->SHeight);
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
            EXPECT_EQ(id, props->GetAttribute(p, "propsid", "", 0));
            keys.insert(id);
            if (id == "50" || id == "51") {
                EXPECT_GT(props->GetAttributeInt(p, "price", 0, 0), 0);
            }
            const std::string png = ReadFile("Res/Items/" + id + ".png");
            auto icon = DecodeImage(reinterpret_cast<const uint8_t*>(png.data()), png.size());
            EXPECT_NE(nullptr, icon) << id;
        }
    EXPECT_TRUE(keys.count("50") && keys.count("51"));

    const std::string page = ReadFile("ChatView.html");
    EXPECT_NE(std::string::npos, page.find("<body"));
    EXPECT_EQ(std::string::npos, page.find("</body>"));
}

}  // namespace
