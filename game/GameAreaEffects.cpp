// The table's voice: each play's sound and seat animation, and quick talk
// (the phrase menu loaded from "SpeakList.xml", the phrases players say).
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/Environment.h"
#include "engine/gui/uiButton.h"
#include "framework/net/UserInfo.h"
#include "game/Dialogs.h"
#include "game/GameArea.h"
#include "game/TextWidgets.h"
#include "game/wire/GameMessages.h"

namespace {

constexpr uint32_t kPlainColour = 0xFF000000;

}  // namespace

void GameArea::PlayCombinationEffect(int seat, const CardList& cards,
                                     const PlayAnalysis& analysis) {
    if (seat < 0 || seat >= kSeatCount) return;
    UserInfo* speaker = UserAtLocalSeat(seat);
    if (!speaker) return;
    const int firstValue = cards.Count() ? cards[0].value : 0;
    const CombinationEffect effect =
        GetCombinationEffect(analysis.type, speaker->GetGender(), firstValue);
    GUI* animation = nullptr;
    switch (effect.animation) {
        case PlayAnimation::Bomb:
            animation = m_pBombAni[seat];
            break;
        case PlayAnimation::PairRun:
            animation = m_pPairRunAni[seat];
            break;
        case PlayAnimation::Plane:
            animation = m_pPlaneAni[seat];
            break;
        case PlayAnimation::Dravik:
            animation = m_pDravikAni[seat];
            break;
        case PlayAnimation::None:
            break;
    }
    if (animation && m_options.m_nNoAnimation == 0) {
        animation->Show(1);
        animation->BringToFront();
        animation->PlayContent(1, 1, 0);
    }
    PlayEffect(effect.sound.c_str(), 100, 0, 1.0f, 0);
}

int GameArea::OnQuickTalk(const void* data, int length) {
    if (!data || length != IntMsg::kSize) return 0;
    IntMsg m;
    m.Read(data);
    m_pSpeakButton->Show(m.value >= 1);
    if (m.value < 1) return 1;
    // Each load replaces the phrases: the server sends this every game, and
    // an edited list must not keep its old phrases.
    m_pToolMenu->Clear();
    m_speakEntries.clear();
    std::vector<SpeakEntry> entries;
    if (!ReadSpeakList(GetFullPath("SpeakList.xml"), &entries)) return 1;
    for (const SpeakEntry& entry : entries) {
        m_speakEntries.push_back(entry);
        m_pToolMenu->AddItem(entry.name, entry.cmdid, 0xFFFFFFFF);
    }
    return 1;
}

const SpeakEntry* GameArea::FindSpeakEntry(int cmdid) const {
    for (const SpeakEntry& entry : m_speakEntries)
        if (entry.cmdid == cmdid) return &entry;
    return nullptr;
}

int GameArea::OnSpeak(const void* data, int length) {
    if (!data || length != SpeakMsg::kSize) return 0;
    SpeakMsg m;
    m.Read(data);
    const SpeakEntry* entry = FindSpeakEntry(m.cmdid);
    if (!entry) return 1;
    UserInfo* speaker = m.seat >= 0 && m.seat < kSeatCount ? UserAtServerSeat(m.seat) : nullptr;
    // Nobody at that seat: no sound, and no empty chat line either.
    if (!speaker) return 1;
    const bool female = speaker->GetGender() == '0';
    // Each formatted text is copied at once: the format buffer is shared.
    const std::string sound =
        FormatText(female ? "sound.snd_W_Speak%d" : "sound.snd_M_Speak%d", m.cmdid);
    const std::string name(speaker->GetName(), strnlen(speaker->GetName(), 64));
    const std::string text =
        FormatText("%s说道：%s", name.c_str(), female ? entry->contents : entry->contents1);
    PlayEffect(sound.c_str(), 100, 0, 1.0f, 0);
    if (FrameInterface* frame = GetTableFrame()) frame->AddChatLine(kPlainColour, text.c_str());
    return 1;
}
