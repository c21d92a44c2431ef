// Scenes built from the generated data through the widgets and the headless
// window, saved beside the test program for people to look at:
// - CardScene.png: the frame, felt, title bar and right column, a hand of
//   cards, played and shown cards, the play buttons, score and clock digits;
//   every card must show its suit's colour in the strip a hand leaves
//   visible.
// - Room.png: the main frame as the normal layout script places it, each
//   control made as the widget of its kind (web panes and the table stay
//   empty); every control must lie inside its parent, and the title bar
//   must stay dark where the table writes the room name.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/IniParser.h"
#include "engine/gfx/Painter.h"
#include "engine/gui/GuiKernel.h"
#include "engine/gui/uiButton.h"
#include "engine/gui/uiStyleCtrl.h"
#include "engine/gui/uiTextCtrl.h"
#include "framework/base/LayoutConfig.h"
#include "framework/panels/UserList.h"
#include "platform/files/Files.h"
#include "platform/window/MessageQueue.h"
#include "platform/window/WindowManager.h"
#include "platform/window/headless/HeadlessPresentSink.h"
#include "platform/window/headless/HeadlessWindows.h"
#include "tests/support/SceneWindow.h"
#include "tests/tools/assetgen/ClientData.h"

namespace pw = platform::window;

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

// The felt under the table: its one frame tiled over the widget, as a
// filling layout control draws it.
class Tiled : public GUI {
public:
    int OnDraw(int x, int y, int width, int height) override {
        const AniPlayFrame* f = GetContentFrame(0);
        const Rect area{x, y, x + width, y + height};
        const Quad quad{f->texture, f->x, f->y, f->w, f->h, f->alpha};
        GetPainter()->DrawTexture(&area, x, y, width, height, 0, 0, &quad);
        return 1;
    }
};

enum class Suit { Diamonds = 1, Clubs, Hearts, Spades };

// The frame of a card: 1-13 diamonds 2..A, then clubs, hearts, spades.
int CardFrame(int value, Suit suit) {
    return value + 13 * static_cast<int>(suit) - 14;
}

struct Placed {
    int x, y;
    bool red;  // a red suit or the big joker
};

class CardSceneTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The scene's widgets draw from the process's manager.
        InitHandlePools();
        ASSERT_EQ(0, chdir(clientdata::kFolder.c_str()));
        setenv("CLIENT_AUDIO_BACKEND", "null", 1);
        ASSERT_EQ(1, LoadSoundModule("Sound.dll", 44100));
        ASSERT_TRUE(clientdata::LoadClientData(*GetResourceManager(), clientdata::Source::Packs));
    }
    void SetUp() override { scene.Open("CardScene"); }
    void TearDown() override { scene.Close(); }

    template <typename Widget = GUI>
    Widget* Picture(const char* animation, int frame, int x, int y, int w = 0, int h = 0) {
        auto* widget = new Widget;
        EXPECT_EQ(1, widget->CreateFromAnimation(animation, animation, frame, 1, w, h, nullptr, 0))
            << animation;
        EXPECT_EQ(1, root.AppendChild(widget, x, y));
        return widget;
    }
    uiStyleCtrl* Skin(const char* animation, int x, int y, int w, int h) {
        auto* skin = new uiStyleCtrl;
        EXPECT_EQ(1, skin->FromAnimation(animation, animation, w, h, nullptr, 0)) << animation;
        EXPECT_EQ(1, root.AppendChild(skin, x, y));
        return skin;
    }
    uiButton* Button(const char* animation, int x, int y) {
        auto* button = new uiButton;
        EXPECT_EQ(1, button->Create(animation, animation, nullptr)) << animation;
        EXPECT_EQ(1, root.AppendChild(button, x, y));
        return button;
    }
    // A number in digit frames, left to right from x.
    void Digits(const char* animation, const std::string& text, int x, int y, int step) {
        for (char c : text) {
            Picture(animation, c == '-' ? 10 : c - '0', x, y);
            x += step;
        }
    }
    // Cards of one style in a row `step` apart; remembers where each lies.
    void Cards(const char* style, const std::vector<std::pair<int, Suit>>& cards, int x, int y,
               int step, std::vector<Placed>* placed) {
        for (const auto& [value, suit] : cards) {
            const int frame = value == 53 || value == 54 ? value : CardFrame(value, suit);
            Picture(style, frame, x, y);
            placed->push_back(
                {x, y,
                 value == 54 || (value < 53 && (suit == Suit::Diamonds || suit == Suit::Hearts))});
            x += step;
        }
    }

    // Whether the strip a hand leaves visible of the card at (x, y) holds
    // ink of the card's colour: red, or near-black.
    bool ShowsInk(const Placed& card, int stripWidth) const {
        int red = 0, black = 0;
        for (int y = card.y + 2; y < card.y + 40; ++y)
            for (int x = card.x + 1; x < card.x + stripWidth; ++x) {
                const uint32_t p = sink.Pixel(x, y);
                const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
                red += r > 170 && g < 90 && b < 90;
                black += r < 70 && g < 70 && b < 70;
            }
        return card.red ? red > 12 && black < 4 : black > 12 && red < 4;
    }

    testsupport::SceneWindow scene{kWidth, kHeight};
    pw::HeadlessPresentSink& sink = scene.sink;
    Painter*& painter = scene.painter;
    GuiKernel& root = scene.root;
};

TEST_F(CardSceneTest, CardsButtonsAndDigitsOnTheTable) {
    // The room: frame, felt, title bar with its buttons, the right column.
    Skin("Framework.FrameBack", 0, 0, kWidth, kHeight);
    auto* felt = new Tiled;
    ASSERT_EQ(1, felt->FromAnimation("felt", "Framework.TableFelt", 600, 572, nullptr, 0));
    ASSERT_EQ(1, root.AppendChild(felt, 0, 28));
    Skin("Framework.TitleBarBack", 0, 0, kWidth, 28);
    const char* titleButtons[] = {"Framework.TitleBtnSetup", "Framework.TitleBtnMin",
                                  "Framework.TitleBtnMax", "Framework.TitleBtnClose"};
    for (int i = 0; i < 4; ++i) Button(titleButtons[i], kWidth - 98 + 24 * i, 4);
    Skin("Framework.PanelBack", 600, 28, 200, 572);
    Skin("Framework.ListHeadMiddle", 604, 32, 192, 20);
    Skin("Framework.ScrollBarV", 782, 52, 14, 148);
    Skin("Framework.PanelBack", 604, 204, 192, 80);
    for (int i = 0; i < 4; ++i) Picture("Framework.ItemCaseBack", 0, 624 + 38 * i, 207);
    Button("Framework.ItemBtnPrev", 606, 206);
    Button("Framework.ItemBtnNext", 778, 206);
    Skin("Framework.EditBack", 604, 572, 126, 22);
    Button("Framework.BtnEmotion", 734, 572);
    Button("Framework.BtnSend", 760, 572);

    std::vector<Placed> placed;
    // Seats: plates, portraits, cards left, signs.
    Picture("game.localinforback", 0, 235, 545);
    Picture("game.headportraitback", 1, 10, 250);
    Picture("game.headportraitback", 0, 520, 250);
    Picture("game.localinforback", 0, 10, 336);
    Digits("game.numbercardleft", "27", 110, 349, 10);
    Picture("game.startsign", 0, 530, 200);
    Picture("game.passsign", 0, 250, 80);
    Picture("game.endoutrank", 0, 20, 200);
    // The opponent across the table shows cards face up; the side seats'
    // backs.
    Cards("game.cardfaces0",
          {{3, Suit::Spades},
           {7, Suit::Hearts},
           {10, Suit::Clubs},
           {12, Suit::Diamonds},
           {14, Suit::Spades},
           {53, Suit::Spades}},
          200, 40, 15, &placed);
    for (int i = 0; i < 5; ++i) Picture("game.cardface86", 0, 90 + 4 * i, 120 + 6 * i);
    // The last play, in the large style.
    Cards("game.cardface",
          {{9, Suit::Hearts},
           {9, Suit::Clubs},
           {9, Suit::Diamonds},
           {5, Suit::Spades},
           {5, Suit::Hearts}},
          230, 200, 18, &placed);
    // Score plate and clock.
    auto* plate = new GUI;
    ASSERT_EQ(1, plate->CreateWithImage("plate", "game.gamebutton", 0, 0, 120, 28, nullptr, 0));
    ASSERT_EQ(1, root.AppendChild(plate, 10, 36));
    Digits("game.hentscorenumber", "125", 80, 41, 12);
    Picture("game.clockback", 0, 460, 210);
    Digits("game.clocknumber", "15", 470, 224, 14);
    // The own hand, one card raised, and the play buttons over it.
    const std::vector<std::pair<int, Suit>> hand = {
        {2, Suit::Diamonds},  {2, Suit::Spades},  {3, Suit::Hearts}, {4, Suit::Clubs},
        {5, Suit::Diamonds},  {6, Suit::Spades},  {7, Suit::Clubs},  {8, Suit::Hearts},
        {10, Suit::Spades},   {10, Suit::Hearts}, {11, Suit::Clubs}, {11, Suit::Diamonds},
        {12, Suit::Hearts},   {13, Suit::Spades}, {13, Suit::Clubs}, {14, Suit::Hearts},
        {14, Suit::Diamonds}, {53, Suit::Spades}, {54, Suit::Hearts}};
    Cards("game.cardface86", hand, 110, 440, 15, &placed);
    uiButton* out = Button("game.buttonout", 190, 398);
    Button("game.buttonhint", 264, 398)->SetState(1, 1);
    uiButton* pass = Button("game.buttonpass", 338, 398);
    pass->Enable(0);
    pass->SetState(3, 1);
    const char* quick[] = {"game.ButtonOneSheet", "game.ButtonTwoSheet", "game.ButtonThreeSheet",
                           "game.ButtonBomb", "game.ButtonMarlovek"};
    for (int i = 0; i < 5; ++i) Button(quick[i], 556, 330 + 24 * i);
    Button("game.buttonstart", 420, 140);
    Button("game.buttontrust", 10, 540);
    Button("game.buttonsortcard", 10, 566);
    ASSERT_NE(nullptr, out);

    painter->BeginScene(0);
    root.Draw();
    painter->EndScene(1);
    const std::string png = platform::files::ExecutableFolder() + "CardScene.png";
    ASSERT_TRUE(sink.SavePng(png)) << png;

    // Each card's colour shows in the strip the next card leaves uncovered:
    // 15 pixels of a hand, 18 of a play; the last card of a row is whole.
    for (size_t i = 0; i < placed.size(); ++i)
        EXPECT_TRUE(ShowsInk(placed[i], 15))
            << "card " << i << " at " << placed[i].x << "," << placed[i].y;
}

// Widgets for a layout record and its children, placed as the layout
// panels place them. Kinds whose widgets live above the widget layer (web
// panes, the chat transcript, the edit control, the table) are plain
// containers here.
class RoomBuilder {
public:
    std::vector<std::string> problems;

    GUI* Build(ControlConfig* record, GUI* parent) {
        GUI* widget = Make(record);
        if (!widget || parent->AppendChild(widget, 0, 0) != 1) {
            problems.push_back("can't make " + Name(record));
            delete widget;
            return nullptr;
        }
        PlaceControl(widget, record);
        Finish(record, widget);
        if (widget->GetX() < 0 || widget->GetY() < 0 ||
            widget->GetX() + widget->GetWidth() > parent->GetWidth() ||
            widget->GetY() + widget->GetHeight() > parent->GetHeight() || widget->GetWidth() <= 0 ||
            widget->GetHeight() <= 0)
            problems.push_back(Name(record) + " lies outside its parent");
        for (const auto& child : record->m_lstChildren) Build(child.get(), widget);
        return widget;
    }

private:
    static std::string Name(const ControlConfig* r) {
        return std::to_string(r->m_nType) + "/" + std::to_string(r->m_nID) + " " + r->m_strKeyword;
    }
    static const char* Sample(const std::string& keyword) {
        static const std::pair<const char*, const char*> samples[] = {
            {"KW_CHAT_PANEL_TEXT_CHAT_TO", "To:所有人"},
            {"KW_ITEM_VIEW_TEXT", "元宝：120\n魅力：35"},
            {"KW_ITEM_CASE_COUNT", "3"},
        };
        for (const auto& [k, text] : samples)
            if (keyword == k) return text;
        return nullptr;
    }

    GUI* Make(ControlConfig* r) {
        const char* res = r->m_strRes.c_str();
        switch (r->m_nType) {
            case CT_STYLECTRL: {
                auto* skin = new uiStyleCtrl;
                if (skin->FromAnimation("skin", res, 1, 1, nullptr, 0) != 1) break;
                skin->SetVertical(static_cast<StyleCtrlConfig*>(r)->m_bVertical);
                return skin;
            }
            case CT_GUI: {
                GUI* picture = r->m_bFilling ? new Tiled : new GUI;
                const int made = r->m_strRes.empty() ? picture->Create("gui", 1, 1, nullptr, 0)
                                                     : picture->CreateFromAnimation(
                                                           "gui", res, 0, 1, 1, 1, nullptr, 0);
                if (made == 1) return picture;
                delete picture;
                return nullptr;
            }
            case CT_BUTTON: {
                auto* button = new uiButton;
                if (button->Create("button", res, nullptr) == 1) return button;
                delete button;
                return nullptr;
            }
            case CT_NUMBER: {
                auto* digit = new GUI;
                if (digit->CreateFromAnimation("number", res, 3, 1, 1, 1, nullptr, 0) == 1)
                    return digit;
                delete digit;
                return nullptr;
            }
            case CT_TEXTCTRL: {
                auto* text = new uiTextCtrl;
                text->Create("text", 1, 1, nullptr, 0);
                return text;
            }
            case CT_USERLIST: {
                auto* list = new UserList;
                list->GUI::Create("userlist", 1, 1, nullptr, 0);
                return list;
            }
            default: {
                auto* panel = new GUI;
                panel->Create("panel", 1, 1, nullptr, 0);
                return panel;
            }
        }
        return nullptr;
    }

    void Finish(ControlConfig* r, GUI* widget) {
        if (r->m_nType == CT_TEXTCTRL) {
            auto* config = static_cast<TextCtrlConfig*>(r);
            auto* text = static_cast<uiTextCtrl*>(widget);
            const int w = widget->GetWidth(), h = widget->GetHeight();
            text->SetFont(0);
            text->SetAutoSize(0);
            text->SetColor(config->m_crColor);
            const char* sample = Sample(r->m_strKeyword);
            text->SetText(sample ? sample : config->m_strText.c_str(), 0);
            widget->SetSize(w, h);
        } else if (r->m_nType == CT_USERLIST) {
            auto* list = static_cast<UserList*>(widget);
            if (list->SetConfig(static_cast<UserListConfig*>(r)) != 1 || list->Create() != 1) {
                problems.push_back("the user list can't be made");
                return;
            }
            uint8_t kinds[64] = {2, 3, 36};
            int32_t widths[64] = {80, 50, 60};
            list->SetColumns(kinds, widths, 3);
            const char* names[] = {"张三", "李四", "王五"};
            for (uint32_t i = 0; i < 3; ++i) {
                UserInfo user;
                std::memcpy(user.m_record + 8, names[i], std::strlen(names[i]));
                user.m_record[72] = '1';
                list->FillRow(UserKey{i + 1, 1}, &user);
            }
        } else if (r->m_nType == CT_GAMEAREA) {
            // A hand at the bottom of the table, as at 800 x 600.
            for (int i = 0; i < 17; ++i) {
                auto* card = new GUI;
                card->CreateFromAnimation("card", "game.cardface86", 1 + (i * 7) % 52, 1, 0, 0,
                                          nullptr, 0);
                widget->AppendChild(card, 140 + 15 * i, widget->GetHeight() - 100);
            }
        }
    }
};

TEST_F(CardSceneTest, RoomAsTheNormalLayoutPlacesIt) {
    IniParserPtr layout(CreateIniParser());
    ASSERT_TRUE(layout->LoadFile("Layout.ini", 0));
    SetLayoutIni(layout.get());
    ASSERT_TRUE(LoadControlConfigs("CfgFileNormal"));
    ControlConfig* framework = FindControlConfig(GetFrameworkGroupId());
    ASSERT_NE(nullptr, framework);

    auto* frame = new GUI;
    ASSERT_EQ(1, frame->Create("frame", kWidth, kHeight, nullptr, 0));
    ASSERT_EQ(1, root.AppendChild(frame, 0, 0));
    RoomBuilder builder;
    ASSERT_NE(nullptr, builder.Build(framework, frame));
    EXPECT_THAT(builder.problems, ::testing::IsEmpty());

    painter->BeginScene(0);
    root.Draw();
    painter->EndScene(1);
    const std::string png = platform::files::ExecutableFolder() + "Room.png";
    ASSERT_TRUE(sink.SavePng(png)) << png;

    // The room name goes at (152, 7) in light cyan: the bar is dark there.
    for (int y = 7; y < 21; ++y)
        for (int x = 152; x < 400; ++x) {
            const uint32_t p = sink.Pixel(x, y);
            ASSERT_LT(std::max({(p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF}), 0x60u)
                << x << "," << y;
        }
    // Widgets read their records: they go first.
    while (GUI* child = root.GetChildAt(0)) delete child;
    ClearControlConfigs();
    SetLayoutIni(nullptr);
}

}  // namespace
