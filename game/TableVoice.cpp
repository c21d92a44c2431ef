/*
 * Works out the sound and seat animation of a play and loads the quick-talk phrases.
 * GetCombinationEffect joins a fixed prefix, a voice letter, a word for the kind of play and, for
 * some kinds, a rank into a sound name, and returns it with an animation. It keeps no state
 * between calls. ReadSpeakList is separate: it loads an XML document and turns its movie elements
 * into entries for the caller's vector.
 */
#include "game/TableVoice.h"

#include <tinyxml.h>

#include <cstring>

#include "engine/core/GbkText.h"
#include "framework/base/TinyXmlFile.h"

namespace {

// The table starts at value 2, so the index is value - 2: 11 gives "J", 14 "A" and 16 "BJ". A
// value outside 2 to 16 gives an empty string, which leaves the sound name without a rank.
const char* RankText(int value) {
    static const char* const kRanks[] = {"2",  "3", "4", "5", "6", "7",  "8", "9",
                                         "10", "J", "Q", "K", "A", "SJ", "BJ"};
    return value >= 2 && value <= 16 ? kRanks[value - 2] : "";
}

}  // namespace

const char* VoiceLetter(char gender) {
    return gender == '0' ? "W" : "M";
}

// The rank is used for singles, pairs, triples and the Dravik play; the other kinds ignore
// firstValue. PLAY_PAIR with gender '0' and value 12 gives "sound.snd_WDoubleQ".
CombinationEffect GetCombinationEffect(PlayType type, char gender, int firstValue) {
    const std::string voiced = std::string("sound.snd_") + VoiceLetter(gender);
    const char* rank = RankText(firstValue);
    switch (type) {
        case PLAY_SINGLE:
            return {voiced + "Single" + rank, PlayAnimation::None};
        case PLAY_PAIR:
            return {voiced + "Double" + rank, PlayAnimation::None};
        case PLAY_TRIPLE:
            return {voiced + "Three" + rank, PlayAnimation::None};
        case PLAY_DRAVIK:
            return {voiced + "Dravik" + rank, PlayAnimation::Dravik};
        // The bomb names do not follow the card count: four cards sound
        // "bomb5" and five "bomb".
        case PLAY_BOMB4:
            return {"sound.snd_bomb5", PlayAnimation::Bomb};
        case PLAY_BOMB5:
            return {"sound.snd_bomb", PlayAnimation::Bomb};
        case PLAY_BOMB6:
            return {"sound.snd_bomb6", PlayAnimation::Bomb};
        case PLAY_BOMB7:
            return {"sound.snd_bomb7", PlayAnimation::Bomb};
        case PLAY_BOMB8:
        case PLAY_BOMB9:
        case PLAY_BOMB10:
        case PLAY_BOMB11:
        case PLAY_BOMB12:
            return {"sound.snd_bomb8up", PlayAnimation::Bomb};
        case PLAY_TRIPLE_WITH_PAIR:
            return {voiced + "ThreeAndTwo", PlayAnimation::None};
        case PLAY_PAIR_RUN:
            return {voiced + "SquenceTwo", PlayAnimation::PairRun};
        case PLAY_TRIPLE_RUN:
        case PLAY_TRIPLE_RUN_WITH_PAIRS:
            return {voiced + "Plane", PlayAnimation::Plane};
        default:
            return {"sound.snd_out", PlayAnimation::None};
    }
}

// Entries are appended and out is not cleared first, so a second read adds to the first. A false
// return leaves out as it was.
bool ReadSpeakList(const char* path, std::vector<SpeakEntry>* out) {
    TiXmlDocument document;
    if (!LoadTinyXmlFile(path, &document)) return false;
    const TiXmlElement* root = document.RootElement();
    if (!root) return false;
    for (const TiXmlElement* movie = root->FirstChildElement("movie"); movie;
         movie = movie->NextSiblingElement("movie")) {
        SpeakEntry entry;
        // An element without a number is phrase 0, never the number of the
        // element before it.
        int cmdid = 0;
        if (movie->QueryIntAttribute("cmdid", &cmdid) != TIXML_SUCCESS) cmdid = 0;
        entry.cmdid = cmdid;
        CopyGbkText(entry.name, sizeof entry.name, movie->Attribute("name"));
        CopyGbkText(entry.contents, sizeof entry.contents, movie->Attribute("contents"));
        CopyGbkText(entry.contents1, sizeof entry.contents1, movie->Attribute("contents1"));
        out->push_back(entry);
    }
    return true;
}
