// A card-room scene built from the generated data through the widgets and
// the headless window: the frame, felt, title bar and right column, a hand
// of cards, played and shown cards, the play buttons, score and clock
// digits. The picture is saved as CardScene.png beside the test program
// for people to look at; the test checks that every card shows its suit's
// colour in the strip a hand leaves visible.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/gfx/Painter.h"
#include "engine/gui/GuiKernel.h"
#include "engine/gui/uiButton.h"
#include "engine/gui/uiStyleCtrl.h"
#include "platform/files/Files.h"
#include "platform/window/MessageQueue.h"
#include "platform/window/WindowManager.h"
#include "platform/window/headless/HeadlessPresentSink.h"
#include "platform/window/headless/HeadlessWindows.h"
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

LRESULT SceneProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == pw::WM_PAINT) {
        pw::ValidateWindow(hwnd);
        return 0;
    }
    return pw::DefWindowProc(hwnd, message, wParam, lParam);
}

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
    void SetUp() override {
        ASSERT_TRUE(pw::headless::Use());
        pw::WNDCLASS wc;
        wc.lpfnWndProc = SceneProc;
        wc.lpszClassName = "CardScene";
        pw::RegisterClass(wc);
        hwnd = pw::CreateWindowEx(0, "CardScene", "scene", pw::WS_POPUP | pw::WS_VISIBLE, 0, 0,
                                  kWidth, kHeight, nullptr, nullptr);
        ASSERT_NE(nullptr, hwnd);
        painter = CreatePainter(&sink, kWidth, kHeight);
        ASSERT_NE(nullptr, painter);
        root.AttachWindow(hwnd, painter, kWidth, kHeight);
    }
    void TearDown() override {
        while (GUI* child = root.GetChildAt(0)) delete child;
        ReleasePainter(&painter);
        pw::DestroyWindow(hwnd);
    }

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

    pw::HeadlessPresentSink sink{kWidth, kHeight};
    Painter* painter = nullptr;
    HWND hwnd = nullptr;
    GuiKernel root;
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

}  // namespace
