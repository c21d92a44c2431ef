// The hint search: the candidate plays that the hint button cycles through,
// and whether a hand can beat the last play at all.
#include <algorithm>

#include "rules/CardRules.h"

namespace {

using Hints = std::vector<CardList>;

CardList Window(const CardList& list, int start, int count) {
    CardList window;
    SubList(&list, start, count, &window);
    return window;
}

CardList Joined(const CardList& first, const CardList& second) {
    CardList both = first;
    both.Insert(both.Count(), second.begin(), second.end());
    return both;
}

// Every group of `size` cards of a bucket, ascending; with a floor only the
// groups whose top card ranks above it.
void AddGroups(const CardList& bucket, int size, const Card* floor, Hints* out) {
    for (int s = 0; s + size <= bucket.Count(); s += size) {
        if (floor != nullptr && !RankLess(floor, &bucket[s + size - 1])) continue;
        out->push_back(Window(bucket, s, size));
    }
}

struct Run {
    int start;
    int count;
};

// The maximal runs of consecutive groups of k in a bucket, left to right:
// from each start the longest window that is a run wins, so sub-runs of a
// run found are never offered.
std::vector<Run> ScanRuns(const CardList& bucket, int k, int minCount) {
    std::vector<Run> runs;
    const int total = bucket.Count();
    for (int s = 0; s < total;) {
        int found = 0;
        for (int len = total - s; len >= minCount && found == 0; len -= k) {
            if (IsConsecutiveGroups(Window(bucket, s, len), k, minCount)) found = len;
        }
        if (found > 0) {
            runs.push_back({s, found});
            s += found;
        } else {
            s += k;
        }
    }
    return runs;
}

void AddFreeLeadHints(const CardList& dravik, const CardList buckets[12], Hints* out) {
    const CardList& pairs = buckets[1];
    const CardList& triples = buckets[2];
    for (int size = 1; size <= 3; ++size) AddGroups(buckets[size - 1], size, nullptr, out);
    for (int p = 0; p < pairs.Count(); p += 2) {
        for (int t = 0; t < triples.Count(); t += 3) {
            out->push_back(Joined(Window(pairs, p, 2), Window(triples, t, 3)));
        }
    }
    for (const Run& run : ScanRuns(pairs, 2, 6))
        out->push_back(Window(pairs, run.start, run.count));
    const std::vector<Run> tripleRuns = ScanRuns(triples, 3, 6);
    for (const Run& run : tripleRuns) out->push_back(Window(triples, run.start, run.count));
    for (const Run& run : tripleRuns) {
        const int pairCards = run.count / 3 * 2;
        for (int p = 0; p + pairCards <= pairs.Count(); p += 2) {
            CardList window = Window(pairs, p, pairCards);
            if (IsConsecutiveGroups(window, 2, pairCards)) {
                out->push_back(Joined(window, Window(triples, run.start, run.count)));
            }
        }
    }
    for (int size = 4; size <= 12; ++size) AddGroups(buckets[size - 1], size, nullptr, out);
    AddGroups(dravik, 3, nullptr, out);
}

// Higher runs of the same length as last, from the bucket of groups of k.
void AddHigherRuns(const PlayAnalysis& last, int lastCount, int k, const CardList& bucket,
                   Hints* out) {
    for (int s = 0; s + lastCount <= bucket.Count(); s += k) {
        CardList window = Window(bucket, s, lastCount);
        PlayAnalysis run;
        AnalysePlay(&run, &window);
        if (run.type == last.type && RankLess(&last.leadCards[0], &run.leadCards[0])) {
            out->push_back(std::move(window));
        }
    }
}

// Against a triple with pair or a triple run with pairs: every higher triple
// window with every higher pair window of the same sizes as last's groups.
void AddHigherPairsWithTriples(const PlayAnalysis& last, const CardList& pairs,
                               const CardList& triples, Hints* out) {
    const int pairCards = last.groups[0].Count();
    const int tripleCards = last.groups[1].Count();
    Hints pairWindows;
    for (int p = 0; p + pairCards <= pairs.Count(); p += 2) {
        CardList window = Window(pairs, p, pairCards);
        // In the pairs bucket every group is one value held exactly twice, so
        // a pair, a pair run and two pairs of consecutive values are exactly
        // the windows whose groups follow each other.
        if (IsConsecutiveGroups(window, 2, 2) &&
            RankLess(&last.leadCards[0], &window[pairCards - 1])) {
            pairWindows.push_back(std::move(window));
        }
    }
    Hints tripleWindows;
    for (int t = 0; t + tripleCards <= triples.Count(); t += 3) {
        CardList window = Window(triples, t, tripleCards);
        PlayAnalysis play;
        AnalysePlay(&play, &window);
        if ((play.type == PLAY_TRIPLE || play.type == PLAY_TRIPLE_RUN) &&
            RankLess(&last.leadCards[1], &play.leadCards[0])) {
            tripleWindows.push_back(std::move(window));
        }
    }
    for (const CardList& tripleWindow : tripleWindows) {
        for (const CardList& pairWindow : pairWindows) {
            out->push_back(Joined(pairWindow, tripleWindow));
        }
    }
}

bool IsBomb(PlayType type) {
    return type >= PLAY_BOMB4 && type <= PLAY_BOMB12;
}

void AddBeatingHints(const CardList& lastCards, const CardList& dravik, const CardList buckets[12],
                     Hints* out) {
    PlayAnalysis last;
    AnalysePlay(&last, &lastCards);
    const PlayType type = last.type;
    if (type == PLAY_INVALID) return;

    if (type <= PLAY_BOMB12) {
        AddGroups(buckets[type - 1], type, &last.leadCards[0], out);
    } else if (type == PLAY_PAIR_RUN || type == PLAY_TRIPLE_RUN) {
        const int k = type == PLAY_PAIR_RUN ? 2 : 3;
        AddHigherRuns(last, lastCards.Count(), k, buckets[k - 1], out);
    } else if (type == PLAY_TRIPLE_WITH_PAIR || type == PLAY_TRIPLE_RUN_WITH_PAIRS) {
        AddHigherPairsWithTriples(last, buckets[1], buckets[2], out);
    } else {
        AddGroups(dravik, 3, &last.leadCards[0], out);
    }

    if (type != PLAY_BOMB12 && type != PLAY_DRAVIK) {
        for (int size = IsBomb(type) ? type + 1 : 4; size <= 12; ++size) {
            AddGroups(buckets[size - 1], size, nullptr, out);
        }
    }
    if (type != PLAY_DRAVIK) AddGroups(dravik, 3, nullptr, out);
}

}  // namespace

void FindDravikTriples(const CardList* hand, CardList* out) {
    out->Clear();
    CardList sorted = *hand;
    SortCards(&sorted);
    for (int w = 0; w <= sorted.Count() - 3;) {
        if (sorted[w].id == sorted[w + 1].id && sorted[w].id == sorted[w + 2].id) {
            out->Insert(out->Count(), sorted.begin() + w, sorted.begin() + w + 3);
            w += 3;
        } else {
            ++w;
        }
    }
}

void FindHints(bool freeLead, const CardList& last, const CardList& hand, Hints* out) {
    // Identical triples are set apart first and offered only as such; the rest
    // is offered as it lies, never breaking a group into smaller ones.
    CardList dravik;
    FindDravikTriples(&hand, &dravik);
    CardList rest = hand;
    RemoveCards(&rest, &dravik);
    CardList buckets[12];
    GroupBySameValue(rest, buckets);
    if (freeLead) {
        AddFreeLeadHints(dravik, buckets, out);
    } else {
        AddBeatingHints(last, dravik, buckets, out);
    }
}

namespace {

// The hand reduced to what decides whether it can beat a play: how many cards
// it holds of each rank and the highest rank of three identical cards. Ranks
// number the keys of RankKey in order: 0 the back, 1 to 12 the 3 to the ace
// (the only ranks a run may use), 13 the 2, 14 and 15 the jokers.
constexpr int kRanks = 16;
constexpr int kLowestRunRank = 1;
constexpr int kHighestRunRank = 12;
constexpr int kMaxGroup = 12;

int RankOf(const Card& card) {
    const int key = RankKey(card.value);
    if (key == 0) return 0;
    return key <= 14 ? key - 2 : 12 + key / 100;
}

bool HoldsThreeEqual(std::vector<int> ids) {
    std::sort(ids.begin(), ids.end());
    for (size_t i = 2; i < ids.size(); ++i) {
        if (ids[i - 2] == ids[i]) return true;
    }
    return false;
}

struct HandCounts {
    int perRank[kRanks] = {};
    int topDravik = -1;  // -1: no three identical cards
    int largestGroup = 0;
};

HandCounts CountHand(const CardList& hand) {
    constexpr int kCardIds = 54;
    HandCounts counts;
    int perId[kCardIds + 1] = {};
    std::vector<int> backIds;  // backs carry any other id; three equal ones are identical too
    for (const Card& card : hand) {
        const int rank = RankOf(card);
        counts.largestGroup = std::max(counts.largestGroup, ++counts.perRank[rank]);
        if (card.id >= 1 && card.id <= kCardIds) {
            if (++perId[card.id] == 3) counts.topDravik = std::max(counts.topDravik, rank);
        } else {
            backIds.push_back(card.id);
        }
    }
    if (counts.topDravik < 0 && HoldsThreeEqual(std::move(backIds))) counts.topDravik = 0;
    counts.largestGroup = std::min(counts.largestGroup, kMaxGroup);
    return counts;
}

bool HasGroupAbove(const HandCounts& h, int size, int above) {
    for (int r = above + 1; r < kRanks; ++r) {
        if (h.perRank[r] >= size) return true;
    }
    return false;
}

// Whether the n ranks ending at top all hold at least size cards.
bool RunEndsAt(const HandCounts& h, int top, int n, int size) {
    if (top - n + 1 < kLowestRunRank || top > kHighestRunRank) return false;
    for (int r = top - n + 1; r <= top; ++r) {
        if (h.perRank[r] < size) return false;
    }
    return true;
}

bool HasRunAbove(const HandCounts& h, int n, int size, int above) {
    for (int top = std::max(above + 1, kLowestRunRank); top <= kHighestRunRank; ++top) {
        if (RunEndsAt(h, top, n, size)) return true;
    }
    return false;
}

// n consecutive triples topping above tripleAbove with n consecutive pairs
// topping above pairAbove, on other ranks (a rank in both would be a group
// of five, which is no part of such a play). n = 1 is the triple with pair.
bool HasPairsWithTriplesAbove(const HandCounts& h, int n, int pairAbove, int tripleAbove) {
    const bool single = n == 1;
    for (int tripleTop = tripleAbove + 1; tripleTop < kRanks; ++tripleTop) {
        if (single ? h.perRank[tripleTop] < 3 : !RunEndsAt(h, tripleTop, n, 3)) continue;
        for (int pairTop = pairAbove + 1; pairTop < kRanks; ++pairTop) {
            const bool apart = pairTop < tripleTop - n + 1 || pairTop - n + 1 > tripleTop;
            if (apart && (single ? h.perRank[pairTop] >= 2 : RunEndsAt(h, pairTop, n, 2))) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

// Decided over the counts per rank rather than over selections: a hand of 41
// cards has far too many subsets, and each type of play needs only that
// enough cards of the right ranks exist.
bool HasBeatingPlay(bool freeLead, bool assumeYes, const CardList& last, const CardList& hand) {
    if (freeLead) return assumeYes;
    if (assumeYes) return true;
    PlayAnalysis play;
    AnalysePlay(&play, &last);
    const PlayType type = play.type;
    if (type == PLAY_INVALID) return false;

    const HandCounts h = CountHand(hand);
    const int lead = RankOf(play.leadCards[0]);
    if (type == PLAY_DRAVIK) return h.topDravik > lead;
    if (h.topDravik >= 0) return true;
    if (type != PLAY_BOMB12 && h.largestGroup >= (IsBomb(type) ? type + 1 : 4)) return true;

    switch (type) {
        case PLAY_PAIR_RUN:
            return HasRunAbove(h, last.Count() / 2, 2, lead);
        case PLAY_TRIPLE_RUN:
            return HasRunAbove(h, last.Count() / 3, 3, lead);
        case PLAY_TRIPLE_WITH_PAIR:
        case PLAY_TRIPLE_RUN_WITH_PAIRS:
            return HasPairsWithTriplesAbove(h, play.groups[1].Count() / 3, lead,
                                            RankOf(play.leadCards[1]));
        default:
            return HasGroupAbove(h, type, lead);  // singles, pairs, triples, bombs
    }
}
