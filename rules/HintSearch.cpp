// The hint search: the candidate plays that the hint button cycles through,
// and whether a hand can beat the last play at all.
#include <algorithm>

#include "rules/CardRules.h"

namespace {

using Hints = std::vector<CardList>;

// Ranks number the keys of RankKey in order: 0 the back, 1 to 12 the 3 to the
// ace (the only ranks a run may use), 13 the 2, 14 and 15 the jokers. The
// order of ranks is the order of RankLess.
constexpr int kRanks = 16;
constexpr int kLowestRunRank = 1;
constexpr int kHighestRunRank = 12;
constexpr int kMaxGroup = 12;
constexpr int kCardIds = 54;

int RankOf(const Card& card) {
    const int key = RankKey(card.value);
    if (key == 0) return 0;
    return key <= 14 ? key - 2 : 12 + key / 100;
}

// Whether rank b follows rank a in a run.
bool Follows(int a, int b) {
    return b == a + 1 && a >= kLowestRunRank && b <= kHighestRunRank;
}

// The ids of an ordinary or joker rank in card order (by suit).
int IdsOfRank(int rank, int ids[4]) {
    if (rank >= 14) {
        ids[0] = rank == 14 ? 53 : 54;
        return 1;
    }
    const int inSuit = rank == 13 ? 1 : rank + 1;  // the 2 first, the ace last
    for (int suit = 0; suit < 4; ++suit) ids[suit] = suit * 13 + inSuit;
    return 4;
}

// What the last play is compared by; see AnalyseLast.
struct LastPlay {
    PlayType type = PLAY_INVALID;
    int count = 0;
    int leadRank[2] = {};  // the top card, or the top pair and the top triple card
    int pairCards = 0;     // the groups of a triple with pair or a run with pairs
    int tripleCards = 0;
};

// The last play changes once per turn, while the table asks about it on every
// hint press: the analysis of the last ids is kept (per thread, the rules hold
// no shared state) and only the ids are compared.
const LastPlay& AnalyseLast(const CardList& cards) {
    struct Kept {
        std::vector<int> ids;
        LastPlay play;
        bool filled = false;
    };
    thread_local Kept kept;
    const bool same = kept.filled && kept.ids.size() == static_cast<size_t>(cards.Count()) &&
                      std::equal(kept.ids.begin(), kept.ids.end(), cards.begin(),
                                 [](int id, const Card& card) { return id == card.id; });
    if (same) return kept.play;
    kept.filled = false;
    kept.ids.clear();
    for (const Card& card : cards) kept.ids.push_back(card.id);
    PlayAnalysis analysis;
    AnalysePlay(&analysis, &cards);
    LastPlay& play = kept.play;
    play = LastPlay();
    play.type = analysis.type;
    play.count = cards.Count();
    for (int i = 0; i < analysis.leadCards.Count() && i < 2; ++i)
        play.leadRank[i] = RankOf(analysis.leadCards[i]);
    if (analysis.groups.size() == 2) {
        play.pairCards = analysis.groups[0].Count();
        play.tripleCards = analysis.groups[1].Count();
    }
    kept.filled = true;
    return play;
}

// The hand as the hint search sees it: identical triples set apart, the rest
// grouped by rank. All cards lie in one array in the order of the candidates:
// the identical triples ascending, then bucket by bucket (groups of one card,
// of two, ...) each bucket's groups ascending, so that every group, window and
// run is one range of the array and no list is copied to look at it.
class HandIndex {
public:
    explicit HandIndex(const CardList& hand);

    // Groups of the bucket of groups of `size` cards, ascending.
    int Groups(int size) const { return m_groups[size - 1]; }
    int GroupRank(int size, int g) const { return m_rank[size - 1][g]; }
    const Card* Group(int size, int g) const { return &m_cards[m_start[size - 1] + g * size]; }
    int Dravik() const { return m_dravik; }
    const Card* DravikAt(int d) const { return &m_cards[3 * d]; }
    int DravikRank(int d) const { return RankOf(m_cards[3 * d]); }
    // Consecutive groups of `size` from group g on, g included.
    int RunFrom(int size, int g) const {
        int n = 1;
        while (g + n < Groups(size) && Follows(GroupRank(size, g + n - 1), GroupRank(size, g + n)))
            ++n;
        return n;
    }

private:
    // Calls take(id, copies) for every id of the rank held, in card order.
    template <class Take>
    void ForEachId(int rank, Take take) const;

    std::vector<Card> m_cards;
    int m_perId[kCardIds + 1] = {};
    std::vector<int> m_backs;  // sorted
    int m_dravik = 0;
    int m_groups[kMaxGroup] = {};
    int m_start[kMaxGroup] = {};
    int m_rank[kMaxGroup][kRanks] = {};
};

template <class Take>
void HandIndex::ForEachId(int rank, Take take) const {
    if (rank == 0) {
        for (size_t i = 0; i < m_backs.size();) {
            size_t j = i + 1;
            while (j < m_backs.size() && m_backs[j] == m_backs[i]) ++j;
            take(m_backs[i], static_cast<int>(j - i));
            i = j;
        }
        return;
    }
    int ids[4];
    const int n = IdsOfRank(rank, ids);
    for (int i = 0; i < n; ++i) {
        if (m_perId[ids[i]] > 0) take(ids[i], m_perId[ids[i]]);
    }
}

HandIndex::HandIndex(const CardList& hand) {
    // Counted per id: cards of one id are identical, so this is the sort by
    // card order. Backs carry any other id and have no order among
    // themselves; they are kept by id so that equal ones lie together.
    for (const Card& card : hand) {
        if (card.id >= 1 && card.id <= kCardIds)
            ++m_perId[card.id];
        else
            m_backs.push_back(card.id);
    }
    std::sort(m_backs.begin(), m_backs.end());

    // The identical triples first; per rank, the cards left after them.
    m_cards.reserve(static_cast<size_t>(hand.Count()));
    int left[kRanks] = {};
    for (int rank = 0; rank < kRanks; ++rank) {
        ForEachId(rank, [&](int id, int copies) {
            for (int c = 0; c < copies / 3 * 3; ++c) m_cards.push_back(Card(id));
            left[rank] += copies % 3;
        });
    }
    m_dravik = static_cast<int>(m_cards.size() / 3);

    // Grouping by rank stops at a rank of more than twelve cards (only backs
    // can be so many); the ranks above it are left out of every bucket.
    int ranks = 0;
    while (ranks < kRanks && left[ranks] <= kMaxGroup) ++ranks;
    for (int rank = 0; rank < ranks; ++rank) {
        if (left[rank] == 0) continue;
        const int b = left[rank] - 1;
        m_rank[b][m_groups[b]++] = rank;
    }
    for (int b = 0; b < kMaxGroup; ++b) {
        m_start[b] = static_cast<int>(m_cards.size());
        for (int g = 0; g < m_groups[b]; ++g) {
            ForEachId(m_rank[b][g], [&](int id, int copies) {
                for (int c = 0; c < copies % 3; ++c) m_cards.push_back(Card(id));
            });
        }
    }
}

// A candidate made of one range of cards, or of two (pairs, then triples).
void AddCandidate(const Card* first, int count, Hints* out, const Card* second = nullptr,
                  int secondCount = 0) {
    CardList candidate;
    candidate.Reserve(count + secondCount);
    candidate.Insert(0, first, first + count);
    if (second) candidate.Insert(count, second, second + secondCount);
    out->push_back(std::move(candidate));
}

// Every group of `size` cards, ascending, whose rank is above `above`.
void AddGroups(const HandIndex& h, int size, int above, Hints* out) {
    for (int g = 0; g < h.Groups(size); ++g) {
        if (h.GroupRank(size, g) > above) AddCandidate(h.Group(size, g), size, out);
    }
}

void AddDravik(const HandIndex& h, int above, Hints* out) {
    for (int d = 0; d < h.Dravik(); ++d) {
        if (h.DravikRank(d) > above) AddCandidate(h.DravikAt(d), 3, out);
    }
}

struct Run {
    int start;
    int groups;
};

// The maximal runs of at least minGroups consecutive groups of `size`, left
// to right: a run found is never offered again as its sub-runs.
std::vector<Run> ScanRuns(const HandIndex& h, int size, int minGroups) {
    std::vector<Run> runs;
    for (int g = 0; g < h.Groups(size);) {
        const int n = h.RunFrom(size, g);
        if (n >= minGroups) {
            runs.push_back({g, n});
            g += n;
        } else {
            ++g;
        }
    }
    return runs;
}

void AddFreeLeadHints(const HandIndex& h, Hints* out) {
    for (int size = 1; size <= 3; ++size) AddGroups(h, size, -1, out);
    for (int p = 0; p < h.Groups(2); ++p) {
        for (int t = 0; t < h.Groups(3); ++t) AddCandidate(h.Group(2, p), 2, out, h.Group(3, t), 3);
    }
    for (const Run& run : ScanRuns(h, 2, 3)) AddCandidate(h.Group(2, run.start), 2 * run.groups, out);
    const std::vector<Run> tripleRuns = ScanRuns(h, 3, 2);
    for (const Run& run : tripleRuns)
        AddCandidate(h.Group(3, run.start), 3 * run.groups, out);
    for (const Run& run : tripleRuns) {
        for (int p = 0; p + run.groups <= h.Groups(2); ++p) {
            if (h.RunFrom(2, p) >= run.groups) {
                AddCandidate(h.Group(2, p), 2 * run.groups, out, h.Group(3, run.start),
                             3 * run.groups);
            }
        }
    }
    for (int size = 4; size <= kMaxGroup; ++size) AddGroups(h, size, -1, out);
    AddDravik(h, -1, out);
}

bool IsBomb(PlayType type) {
    return type >= PLAY_BOMB4 && type <= PLAY_BOMB12;
}

void AddBeatingHints(const LastPlay& last, const HandIndex& h, Hints* out) {
    const PlayType type = last.type;
    if (type == PLAY_INVALID) return;

    if (type <= PLAY_BOMB12) {
        AddGroups(h, type, last.leadRank[0], out);
    } else if (type == PLAY_PAIR_RUN || type == PLAY_TRIPLE_RUN) {
        // Windows of last's length at every group: a candidate when its groups
        // follow each other and its top is higher.
        const int k = type == PLAY_PAIR_RUN ? 2 : 3;
        const int n = last.count / k;
        for (int g = 0; g + n <= h.Groups(k); ++g) {
            if (h.RunFrom(k, g) >= n && h.GroupRank(k, g + n - 1) > last.leadRank[0])
                AddCandidate(h.Group(k, g), last.count, out);
        }
    } else if (type == PLAY_TRIPLE_WITH_PAIR || type == PLAY_TRIPLE_RUN_WITH_PAIRS) {
        // Every higher triple window with every higher pair window of the
        // sizes of last's groups. In the pairs bucket every group is one value
        // held exactly twice, so a pair, a pair run and two pairs of
        // consecutive values are exactly the windows whose groups follow each
        // other; the same holds for triples, which are never identical here.
        const int pairs = last.pairCards / 2;
        const int triples = last.tripleCards / 3;
        int pairStarts[kRanks];
        int pairWindows = 0;
        for (int p = 0; p + pairs <= h.Groups(2); ++p) {
            if (h.RunFrom(2, p) >= pairs && h.GroupRank(2, p + pairs - 1) > last.leadRank[0])
                pairStarts[pairWindows++] = p;
        }
        for (int t = 0; t + triples <= h.Groups(3); ++t) {
            if (h.RunFrom(3, t) < triples || h.GroupRank(3, t + triples - 1) <= last.leadRank[1])
                continue;
            for (int w = 0; w < pairWindows; ++w) {
                AddCandidate(h.Group(2, pairStarts[w]), last.pairCards, out, h.Group(3, t),
                             last.tripleCards);
            }
        }
    } else {
        AddDravik(h, last.leadRank[0], out);
    }

    if (type != PLAY_BOMB12 && type != PLAY_DRAVIK) {
        for (int size = IsBomb(type) ? type + 1 : 4; size <= kMaxGroup; ++size)
            AddGroups(h, size, -1, out);
    }
    if (type != PLAY_DRAVIK) AddDravik(h, -1, out);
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
    const HandIndex h(hand);
    if (freeLead) {
        AddFreeLeadHints(h, out);
    } else {
        AddBeatingHints(AnalyseLast(last), h, out);
    }
}

namespace {

// The hand reduced to what decides whether it can beat a play: how many cards
// it holds of each rank and the highest rank of three identical cards.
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
    const LastPlay& play = AnalyseLast(last);
    const PlayType type = play.type;
    if (type == PLAY_INVALID) return false;

    const HandCounts h = CountHand(hand);
    const int lead = play.leadRank[0];
    if (type == PLAY_DRAVIK) return h.topDravik > lead;
    if (h.topDravik >= 0) return true;
    if (type != PLAY_BOMB12 && h.largestGroup >= (IsBomb(type) ? type + 1 : 4)) return true;

    switch (type) {
        case PLAY_PAIR_RUN:
            return HasRunAbove(h, play.count / 2, 2, lead);
        case PLAY_TRIPLE_RUN:
            return HasRunAbove(h, play.count / 3, 3, lead);
        case PLAY_TRIPLE_WITH_PAIR:
        case PLAY_TRIPLE_RUN_WITH_PAIRS:
            return HasPairsWithTriplesAbove(h, play.tripleCards / 3, lead, play.leadRank[1]);
        default:
            return HasGroupAbove(h, type, lead);  // singles, pairs, triples, bombs
    }
}
