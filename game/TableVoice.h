// The table's voice: the sound (and the seat animation) of each kind of
// play, and the quick-talk phrases read from "SpeakList.xml".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "rules/CardRules.h"

// Which of a seat's animations goes with a play.
enum class PlayAnimation { None, Bomb, PairRun, Plane, Dravik };

struct CombinationEffect {
    std::string sound;
    PlayAnimation animation = PlayAnimation::None;
};

// "W" for a female speaker (gender '0'), "M" otherwise.
const char* VoiceLetter(char gender);
// The sound and animation of a play of `type` by a player of `gender`; the
// rank is taken from `firstValue`, the value of the play's first card.
CombinationEffect GetCombinationEffect(PlayType type, char gender, int firstValue);

// One quick-talk phrase. Texts are zero-terminated, at most 255 bytes.
struct SpeakEntry {
    int32_t cmdid = 0;
    char name[256] = {};
    char contents[256] = {};   // chat text for a female speaker
    char contents1[256] = {};  // for a male speaker
};

// The "movie" children of the document's root, in order. False when the
// file does not load or has no root element.
bool ReadSpeakList(const char* path, std::vector<SpeakEntry>* out);
