// Card order, grouping of equal values and the classification of plays.
#include <algorithm>

#include "rules/CardRules.h"

// Classification runs on sorted keys: AnalysePlay groups the cards by equal key into twelve
// buckets, one per group size, and ClassifyBuckets reads the play from which buckets are filled.
// Sorting, grouping and the test for consecutive groups all share the keys given here. The gaps
// after 14 keep the 2 and the jokers out of runs, since no other key is one below theirs.
int RankKey(int value) {
    if (value >= 3 && value <= 14) return value;
    switch (value) {
        case 2:
            return 100;
        case 15:
            return 200;
        case 16:
            return 300;
        default:
            return 0;
    }
}

bool RankLess(const Card* a, const Card* b) {
    return RankKey(a->value) < RankKey(b->value);
}

bool CardLess(const Card* a, const Card* b) {
    const int ka = RankKey(a->value);
    const int kb = RankKey(b->value);
    return ka < kb || (ka == kb && a->suit < b->suit);
}

void SortCards(CardList* list) {
    // A card is its id, so the sort orders the ids and rebuilds each card once;
    // sorting the cards themselves would rebuild them on every move.
    auto less = [](const Card& a, const Card& b) { return CardLess(&a, &b); };
    if (std::is_sorted(list->begin(), list->end(), less)) return;
    struct Place {
        int order;
        int id;
    };
    std::vector<Place> places;
    places.reserve(list->Count());
    // Suits reach 4 at most, so a factor of 8 keeps the suit from outweighing the key: the ace of
    // suit 4 gives 14 * 8 + 4 = 116, the 2 of suit 1 gives 100 * 8 + 1 = 801.
    for (const Card& card : *list) places.push_back({RankKey(card.value) * 8 + card.suit, card.id});
    std::sort(places.begin(), places.end(),
              [](const Place& a, const Place& b) { return a.order < b.order; });
    for (int i = 0; i < list->Count(); ++i) (*list)[i].SetCard(places[i].id);
}

bool GroupBySameValue(CardList cards, CardList buckets[12]) {
    SortCards(&cards);
    const int n = cards.Count();
    for (int i = 0; i < n;) {
        const int key = RankKey(cards[i].value);
        int j = i + 1;
        while (j < n && RankKey(cards[j].value) == key) ++j;
        const int run = j - i;
        // A longer run has no bucket; groups of lower keys stored before it stay in the buckets.
        if (run > 12) return false;
        CardList& bucket = buckets[run - 1];
        bucket.Insert(bucket.Count(), cards.begin() + i, cards.begin() + j);
        i = j;
    }
    return true;
}

bool IsConsecutiveGroups(CardList cards, int k, int minCount) {
    if (k <= 0) return false;
    const int count = cards.Count();
    if (count < minCount || count % k != 0) return false;
    SortCards(&cards);
    const int groups = count / k;
    for (int g = 0; g < groups; ++g) {
        const int key = RankKey(cards[g * k].value);
        for (int j = 1; j < k; ++j) {
            if (RankKey(cards[g * k + j].value) != key) return false;
        }
        // Two groups of one key fail here too, so six cards of one value are not two triples.
        if (g > 0 && RankKey(cards[(g - 1) * k].value) + 1 != key) return false;
    }
    return true;
}

PlayAnalysis* AnalysePlay(PlayAnalysis* out, const CardList* cards) {
    CardList buckets[12];
    GroupBySameValue(*cards, buckets);
    return ClassifyBuckets(out, buckets);
}

namespace {

bool AllSameId(const CardList& cards) {
    return std::all_of(cards.begin(), cards.end(),
                       [&](const Card& c) { return c.id == cards[0].id; });
}

// The type of a play made of the groups of one size only (size = index + 1).
PlayType ClassifySingleSize(int size, const CardList& bucket) {
    const int count = bucket.Count();
    // One group only: two different singles or two bombs of four are no play. The cast relies on
    // the type codes 1 and 4 to 12 being equal to the group size.
    if (size == 1 || size >= 4) return count == size ? static_cast<PlayType>(size) : PLAY_INVALID;
    if (!IsConsecutiveGroups(bucket, size, size)) return PLAY_INVALID;
    if (size == 2) {
        if (count == 2) return PLAY_PAIR;
        return count >= 6 ? PLAY_PAIR_RUN : PLAY_INVALID;  // two pairs are no play
    }
    if (count == 3) return AllSameId(bucket) ? PLAY_DRAVIK : PLAY_TRIPLE;
    return PLAY_TRIPLE_RUN;
}

}  // namespace

PlayAnalysis* ClassifyBuckets(PlayAnalysis* out, const CardList buckets[12]) {
    // Reset first, so that each early return leaves an empty invalid result even when out held an
    // earlier play.
    out->type = PLAY_INVALID;
    out->leadCards.Clear();
    out->groups.clear();

    int used[2];
    int usedCount = 0;
    for (int b = 0; b < 12; ++b) {
        if (buckets[b].Count() == 0) continue;
        if (usedCount == 2) return out;
        used[usedCount++] = b;
    }
    if (usedCount == 1) {
        const CardList& bucket = buckets[used[0]];
        out->type = ClassifySingleSize(used[0] + 1, bucket);
        if (out->type != PLAY_INVALID) {
            // Buckets are filled in ascending key order, so the last card belongs to the highest
            // group.
            out->leadCards.Add(bucket[bucket.Count() - 1]);
            out->groups.push_back(bucket);
        }
    } else if (usedCount == 2 && used[0] == 1 && used[1] == 2) {
        const CardList& pairs = buckets[1];
        const CardList& triples = buckets[2];
        // As many pairs as triples: 4 and 6 cards give 2 and 2 and pass, 4 and 3 give 2 and 1 and
        // fail.
        if (pairs.Count() / 2 != triples.Count() / 3 || !IsConsecutiveGroups(pairs, 2, 2) ||
            !IsConsecutiveGroups(triples, 3, 3)) {
            return out;
        }
        out->type = pairs.Count() + triples.Count() == 5 ? PLAY_TRIPLE_WITH_PAIR
                                                         : PLAY_TRIPLE_RUN_WITH_PAIRS;
        // CanBeat and the hint search read the pair at index 0 and the triple at index 1.
        out->leadCards.Add(pairs[pairs.Count() - 1]);
        out->leadCards.Add(triples[triples.Count() - 1]);
        out->groups.push_back(pairs);
        out->groups.push_back(triples);
    }
    return out;
}
