// Whether a chosen set of cards may be played against the last play.
#include "rules/CardRules.h"

namespace {

bool IsBomb(PlayType type) {
    return type >= PLAY_BOMB4 && type <= PLAY_BOMB12;
}

// Plays of different types: bombs and three identical cards beat the ordinary
// plays, a longer bomb beats a shorter one, and only three identical cards
// beat a bomb of twelve.
bool BeatsOtherType(PlayType last, PlayType chosen) {
    if (last == PLAY_DRAVIK) return false;
    if (chosen == PLAY_DRAVIK) return true;
    if (IsBomb(last)) return IsBomb(chosen) && chosen > last;
    return IsBomb(chosen);
}

}  // namespace

bool CanBeat(bool freeLead, const CardList& last, const CardList& chosen) {
    PlayAnalysis c;
    if (freeLead) return AnalysePlay(&c, &chosen)->type != PLAY_INVALID;
    if (chosen.Count() == 0) return true;
    PlayAnalysis a;
    AnalysePlay(&a, &last);
    AnalysePlay(&c, &chosen);
    if (a.type == PLAY_INVALID || c.type == PLAY_INVALID) return false;
    if (a.type != c.type) return BeatsOtherType(a.type, c.type);

    // Same type, bombs of twelve included: the same length and a higher lead;
    // with pairs and triples both the top pair and the top triple must be higher.
    if (last.Count() != chosen.Count()) return false;
    if (!RankLess(&a.leadCards[0], &c.leadCards[0])) return false;
    if (a.type == PLAY_TRIPLE_WITH_PAIR || a.type == PLAY_TRIPLE_RUN_WITH_PAIRS) {
        return RankLess(&a.leadCards[1], &c.leadCards[1]);
    }
    return true;
}
