// The table's voice: the sound and animation of every kind of play by a
// female and a male player, heard through the null audio device, and quick
// talk from a phrase list in the working folder.
#include <gtest/gtest.h>

#include "tests/game/GameAreaState.h"
#include "PayloadKit.h"
#include "TableTestKit.h"
#include "engine/core/XmlParser.h"
#include "engine/gui/uiButton.h"
#include "engine/gui/uiTextCtrl.h"
#include "engine/res/ResourceManager.h"
#include "game/Dialogs.h"
#include "game/TableVoice.h"
#include "game/wire/GameMessages.h"
#include "platform/audio/null/NullAudioDevice.h"
#include "tests/support/LogLines.h"
#include "tests/support/SoundFiles.h"

namespace {

using gametest::Payload;

// Card ids: value v of suit s (1 to 4) is v + 13 s - 14.
constexpr int Id(int value, int suit) {
    return value + 13 * suit - 14;
}

// Chat lines with their colours.
class ChatFrame : public tabletest::RecordingFrame {
public:
    std::vector<std::string> chat;
    int AddChatLine(uint32_t colour, const char* text) override {
        char hex[16];
        std::snprintf(hex, sizeof hex, "%08X ", colour);
        chat.push_back(hex + std::string(text));
        return 1;
    }
};

class TableVoiceTest : public tabletest::OwnFrameFixture<ChatFrame> {
protected:
    void SetUp() override {
        OwnFrameFixture::SetUp();
        // Every name a play or a phrase can ask for, each its own sample.
        const std::vector<uint8_t> wav = testsupport::MakeWav(1, 11025, testsupport::Ramp(8));
        std::vector<std::string> names = {"sound.snd_out",   "sound.snd_bomb5",
                                          "sound.snd_bomb",  "sound.snd_bomb6",
                                          "sound.snd_bomb7", "sound.snd_bomb8up"};
        const char* const ranks[] = {"2",  "3", "4", "5", "6", "7",  "8", "9",
                                     "10", "J", "Q", "K", "A", "SJ", "BJ"};
        for (const char* voice : {"W", "M"}) {
            const std::string v = std::string("sound.snd_") + voice;
            for (const char* kind : {"ThreeAndTwo", "SquenceTwo", "Plane"})
                names.push_back(v + kind);
            for (const char* kind : {"Single", "Double", "Three", "Dravik"})
                for (const char* rank : ranks) names.push_back(v + kind + rank);
            for (int cmdid : {0, 7, 8}) names.push_back(v + "_Speak" + std::to_string(cmdid));
        }
        for (const std::string& name : names) {
            UnloadResource(RESTYPE_EFFECT, name.c_str());
            ASSERT_EQ(1, AddResource(RESTYPE_EFFECT, name.c_str(), wav.data(),
                                     static_cast<uint32_t>(wav.size())));
        }
        soundNames = names;
        audio::TakeRecordedPlaybacks();
    }
    // The own user at server seat 0; players at seats 1 and 2 (male, then
    // female); seat 3 empty.
    GameArea* Seat() {
        room.self[0] = 100;
        room.self[1] = 7;
        room.AddUser(100, 7, 0);
        room.users.push_back(tabletest::MakeUser(101, 7, 1, 3, '1'));
        room.users.push_back(tabletest::MakeUser(102, 7, 2, 3, '0'));
        return MakeRoomTable();
    }
    // The effects started since the last call, by name.
    std::string TakeSounds() {
        std::string out;
        for (const audio::Playback& p : audio::TakeRecordedPlaybacks()) {
            std::string name = "?";
            for (const std::string& n : soundNames)
                if (GetResource(RESTYPE_EFFECT, n.c_str()) == p.sample) name = n;
            out += (out.empty() ? "" : " ") + name;
        }
        return out;
    }
    // The seat animations showing, by kind and local seat.
    std::string ShownAnimations() {
        std::string out;
        for (int s = 0; s < kSeatCount; ++s) {
            const std::pair<GUI*, const char*> kinds[] = {{State(table).m_pBombAni[s], "bomb"},
                                                          {State(table).m_pPairRunAni[s], "pairrun"},
                                                          {State(table).m_pPlaneAni[s], "plane"},
                                                          {State(table).m_pDravikAni[s], "dravik"}};
            for (const auto& [w, kind] : kinds)
                if (w->IsVisible())
                    out += (out.empty() ? "" : " ") + std::string(kind) + std::to_string(s);
        }
        return out;
    }
    void HideAnimations() {
        for (int s = 0; s < kSeatCount; ++s)
            for (GUI* w : {State(table).m_pBombAni[s], State(table).m_pPairRunAni[s], State(table).m_pPlaneAni[s],
                           State(table).m_pDravikAni[s]})
                w->Show(0);
    }
    int Speak(int seat, int cmdid) {
        return table->DispatchGameMessage(
            GAME_SPEAK, Payload(8).U16(0, static_cast<uint16_t>(seat)).I32(4, cmdid).data(), 8);
    }
    int QuickTalk(int enabled) {
        return table->DispatchGameMessage(GAME_QUICK_TALK, Payload(4).I32(0, enabled).data(), 4);
    }

    std::vector<std::string> soundNames;
};

TEST_F(TableVoiceTest, EveryKindOfPlaySoundsItsNameInTheSpeakersVoice) {
    Seat();
    struct Case {
        PlayType type;
        int firstValue;
        const char* female;  // heard from the player at server seat 2 (local 3)
        const char* male;    // from server seat 1 (local 2)
        const char* animation;
    };
    const Case cases[] = {
        {PLAY_SINGLE, 2, "sound.snd_WSingle2", "sound.snd_MSingle2", ""},
        {PLAY_SINGLE, 15, "sound.snd_WSingleSJ", "sound.snd_MSingleSJ", ""},
        {PLAY_SINGLE, 16, "sound.snd_WSingleBJ", "sound.snd_MSingleBJ", ""},
        {PLAY_PAIR, 12, "sound.snd_WDoubleQ", "sound.snd_MDoubleQ", ""},
        {PLAY_PAIR, 10, "sound.snd_WDouble10", "sound.snd_MDouble10", ""},
        {PLAY_TRIPLE, 14, "sound.snd_WThreeA", "sound.snd_MThreeA", ""},
        {PLAY_TRIPLE, 11, "sound.snd_WThreeJ", "sound.snd_MThreeJ", ""},
        {PLAY_DRAVIK, 13, "sound.snd_WDravikK", "sound.snd_MDravikK", "dravik"},
        {PLAY_BOMB4, 5, "sound.snd_bomb5", "sound.snd_bomb5", "bomb"},
        {PLAY_BOMB5, 5, "sound.snd_bomb", "sound.snd_bomb", "bomb"},
        {PLAY_BOMB6, 5, "sound.snd_bomb6", "sound.snd_bomb6", "bomb"},
        {PLAY_BOMB7, 5, "sound.snd_bomb7", "sound.snd_bomb7", "bomb"},
        {PLAY_BOMB8, 5, "sound.snd_bomb8up", "sound.snd_bomb8up", "bomb"},
        {PLAY_BOMB9, 5, "sound.snd_bomb8up", "sound.snd_bomb8up", "bomb"},
        {PLAY_BOMB12, 5, "sound.snd_bomb8up", "sound.snd_bomb8up", "bomb"},
        {PLAY_TRIPLE_WITH_PAIR, 9, "sound.snd_WThreeAndTwo", "sound.snd_MThreeAndTwo", ""},
        {PLAY_PAIR_RUN, 9, "sound.snd_WSquenceTwo", "sound.snd_MSquenceTwo", "pairrun"},
        {PLAY_TRIPLE_RUN, 9, "sound.snd_WPlane", "sound.snd_MPlane", "plane"},
        {PLAY_TRIPLE_RUN_WITH_PAIRS, 9, "sound.snd_WPlane", "sound.snd_MPlane", "plane"},
        {PLAY_INVALID, 9, "sound.snd_out", "sound.snd_out", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.female);
        CardList cards;
        cards.Add(Card(c.firstValue == 15 ? 53 : c.firstValue == 16 ? 54 : Id(c.firstValue, 1)));
        PlayAnalysis analysis;
        analysis.type = c.type;
        for (int seat : {SEAT_TOP, SEAT_RIGHT}) {
            HideAnimations();
            table->PlayCombinationEffect(seat, cards, analysis);
            EXPECT_EQ(seat == SEAT_TOP ? c.female : c.male, TakeSounds());
            const std::string shown =
                *c.animation ? std::string(c.animation) + std::to_string(seat) : "";
            EXPECT_EQ(shown, ShownAnimations());
        }
    }
    // With animations switched off only the sound remains; an empty seat
    // plays nothing at all.
    HideAnimations();
    State(table).m_options.m_nNoAnimation = 1;
    CardList bomb;
    for (int suit = 1; suit <= 4; ++suit) bomb.Add(Card(Id(5, suit)));
    PlayAnalysis four;
    four.type = PLAY_BOMB4;
    table->PlayCombinationEffect(SEAT_RIGHT, bomb, four);
    EXPECT_EQ("sound.snd_bomb5", TakeSounds());
    EXPECT_EQ("", ShownAnimations());
    table->PlayCombinationEffect(SEAT_LEFT, bomb, four);
    EXPECT_EQ("", TakeSounds());
}

TEST_F(TableVoiceTest, AReceivedPlayIsClassifiedAndAnnounced) {
    Seat();
    // Nine fives from three decks by the male player at server seat 1.
    Payload play(169);
    play.U8(0, 1).I32(1, 9).Ids(5, {Id(5, 1), Id(5, 2), Id(5, 3), Id(5, 4), Id(5, 1), Id(5, 2),
                                    Id(5, 3), Id(5, 4), Id(5, 1)});
    audio::TakeRecordedPlaybacks();
    ASSERT_EQ(1, table->DispatchGameMessage(GAME_PLAY_CARDS, play.data(), play.size()));
    EXPECT_EQ("sound.snd_bomb8up", TakeSounds());
    EXPECT_EQ("bomb2", ShownAnimations());
    // A triple run with pairs by the female player at seat 2.
    HideAnimations();
    Payload plane(169);
    plane.U8(0, 2).I32(1, 10).Ids(5, {Id(7, 1), Id(7, 2), Id(7, 3), Id(8, 1), Id(8, 2), Id(8, 3),
                                      Id(3, 1), Id(3, 2), Id(4, 1), Id(4, 2)});
    ASSERT_EQ(1, table->DispatchGameMessage(GAME_PLAY_CARDS, plane.data(), plane.size()));
    EXPECT_EQ("sound.snd_WPlane", TakeSounds());
    EXPECT_EQ("plane3", ShownAnimations());
}

constexpr const char* kPhrases =
    "<?xml version=\"1.0\" encoding=\"GBK\"?>\n"
    "<SpeakList>\n"
    "  <movie cmdid=\"7\" name=\"快点吧\" contents=\"快点吧，姐姐等得花都谢了\" "
    "contents1=\"快点吧，哥等得花都谢了\"/>\n"
    "  <other cmdid=\"9\" name=\"not a phrase\"/>\n"
    "  <movie cmdid=\"7\" name=\"second seven\" contents=\"second\" contents1=\"second\"/>\n"
    "  <movie name=\"no number\" contents=\"zero\"/>\n"
    "</SpeakList>\n";

TEST_F(TableVoiceTest, PhrasesLoadIntoTheMenuAndADuplicateNumberKeepsItsFirstEntry) {
    Seat();
    folder.WriteFile("SpeakList.xml", kPhrases);
    ASSERT_EQ(1, QuickTalk(1));
    EXPECT_TRUE(State(table).m_pSpeakButton->IsVisible());
    ToolMenu* menu = State(table).m_pToolMenu;
    ASSERT_EQ(3, menu->GetItemCount());
    EXPECT_STREQ("快点吧", menu->GetItem(0)->GetText());
    EXPECT_STREQ("second seven", menu->GetItem(1)->GetText());
    EXPECT_STREQ("no number", menu->GetItem(2)->GetText());
    // The element without a number is phrase 0, whatever came before it.
    ASSERT_NE(nullptr, table->FindSpeakEntry(0));
    EXPECT_STREQ("zero", table->FindSpeakEntry(0)->contents);
    EXPECT_STREQ("", table->FindSpeakEntry(0)->contents1);

    // Phrase 7 from the male player at seat 1 and the female one at seat 2:
    // the first entry, each in the speaker's voice, the sound name whole.
    ASSERT_EQ(1, Speak(1, 7));
    ASSERT_EQ(1, Speak(2, 7));
    EXPECT_EQ("sound.snd_M_Speak7 sound.snd_W_Speak7", TakeSounds());
    EXPECT_EQ((std::vector<std::string>{"FF000000 user101说道：快点吧，哥等得花都谢了",
                                        "FF000000 user102说道：快点吧，姐姐等得花都谢了"}),
              room.chat);
    room.chat.clear();

    // From the empty seat 3: no line and no sound. A phrase nobody listed:
    // nothing.
    ASSERT_EQ(1, Speak(3, 7));
    ASSERT_EQ(1, Speak(1, 8));
    EXPECT_EQ("", TakeSounds());
    EXPECT_TRUE(room.chat.empty());

    // The server loads the list at every game: the phrases do not pile up.
    for (int game = 0; game < 3; ++game) ASSERT_EQ(1, QuickTalk(1));
    EXPECT_EQ(3, menu->GetItemCount());
    EXPECT_EQ(3u, State(table).m_speakEntries.size());

    // An edited list replaces the old phrases, in the menu and in what is said.
    folder.WriteFile("SpeakList.xml",
                     "<r><movie cmdid=\"7\" name=\"new\" contents=\"new\" contents1=\"new\"/></r>");
    ASSERT_EQ(1, QuickTalk(1));
    ASSERT_EQ(1, menu->GetItemCount());
    EXPECT_STREQ("new", menu->GetItem(0)->GetText());
    ASSERT_EQ(1, Speak(1, 7));
    ASSERT_EQ(1, Speak(1, 0));  // only in the old list
    EXPECT_EQ(std::vector<std::string>{"FF000000 user101说道：new"}, room.chat);

    // Switched off: the button goes and the menu is kept as it was.
    ASSERT_EQ(1, QuickTalk(0));
    EXPECT_FALSE(State(table).m_pSpeakButton->IsVisible());
    EXPECT_EQ(1, menu->GetItemCount());
}

TEST_F(TableVoiceTest, AMissingOrBrokenPhraseListLeavesTheMenuEmpty) {
    Seat();
    folder.WriteFile("SpeakList.xml", kPhrases);
    ASSERT_EQ(1, QuickTalk(1));
    for (const char* text : {"", "<SpeakList><movie cmdid=\"1\"", "just text"}) {
        SCOPED_TRACE(text);
        folder.WriteFile("SpeakList.xml", text);
        ASSERT_EQ(1, QuickTalk(1));
        EXPECT_TRUE(State(table).m_pSpeakButton->IsVisible());
        EXPECT_EQ(0, State(table).m_pToolMenu->GetItemCount());
        // Nor are the phrases of the list before it said any more.
        ASSERT_EQ(1, Speak(1, 7));
        EXPECT_TRUE(room.chat.empty());
    }
    std::remove((folder / "SpeakList.xml").c_str());
    ASSERT_EQ(1, QuickTalk(2));
    EXPECT_EQ(0, State(table).m_pToolMenu->GetItemCount());
}

TEST(SpeakListFile, LongTextsAreCutTo255BytesOnACharacterBoundary) {
    platform::files::TempFolder folder;
    std::string name(254, 'a');
    name += "快";  // would end at byte 256
    folder.WriteFile("s.xml", "<r><movie cmdid=\"3\" name=\"" + name + "\" contents=\"" +
                                  std::string(300, 'b') + "\"/></r>");
    std::vector<SpeakEntry> entries;
    ASSERT_TRUE(ReadSpeakList((folder / "s.xml").c_str(), &entries));
    ASSERT_EQ(1u, entries.size());
    EXPECT_EQ(3, entries[0].cmdid);
    EXPECT_EQ(std::string(254, 'a'), entries[0].name);
    EXPECT_EQ(std::string(255, 'b'), entries[0].contents);
    EXPECT_FALSE(ReadSpeakList((folder / "missing.xml").c_str(), &entries));
}

TEST(SpeakListFile, AListNestedTooDeeplyIsRefusedUnread) {
    // TinyXML's parse recurses once per level: 100 000 levels overflowed the stack.
    platform::files::TempFolder folder;
    testsupport::ScopedEngineLog log("SpeakListDepth");
    for (int depth : {kMaxXmlDepth + 1, 100000}) {
        SCOPED_TRACE(depth);
        std::string text = "<r><movie cmdid=\"3\" name=\"a\"/>";
        for (int i = 1; i < depth; ++i) text += "<m>";
        for (int i = 1; i < depth; ++i) text += "</m>";
        folder.WriteFile("SpeakList.xml", text + "</r>");
        std::vector<SpeakEntry> entries;
        EXPECT_FALSE(ReadSpeakList((folder / "SpeakList.xml").c_str(), &entries));
        EXPECT_TRUE(entries.empty());
        EXPECT_EQ(1u, log.TakeNew().size());
    }
}

}  // namespace
