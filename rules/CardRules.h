// The card rules of the three-deck game: the card model and its names, the
// card order, grouping and classification of plays, the beating order and the
// hint search. Plain data and pure functions; no screen, no I/O, no state.
//
// Lists that the rules only read are taken by const reference: callers see
// the same thing as by value (their list is never changed), without a copy.
#pragma once

#include <string>
#include <vector>

// Display names: RankNames by card value (0 the back, 15 and 16 the jokers),
// SuitNames by suit (1 to 4; 0 for jokers and the back). GBK texts.
extern const char* const RankNames[17];
extern const char* const SuitNames[5];

// One card. The id alone defines it (1 to 52 the ordinary cards suit by suit,
// the 2 first and the ace last in each suit; 53 small joker; 54 big joker;
// anything else the back): value and suit are always rebuilt from it, so even
// a copy never disagrees with its id, and the name is looked up from the id
// when asked. Held as a small value (no text, no table pointer of its own):
// the hint search builds and copies many cards per turn.
class Card {
public:
    explicit Card(int id) { SetCard(id); }
    Card(const Card& other) { SetCard(other.id); }
    Card& operator=(const Card& other) {
        if (this != &other) SetCard(other.id);
        return *this;
    }

    void SetCard(int newId) {
        id = newId;
        if (newId >= 1 && newId <= 52) {
            const int r = newId % 13;
            value = r != 0 ? r + 1 : 14;
            suit = newId / 13 + (r != 0 ? 1 : 0);
        } else {
            value = newId == 53 ? 15 : newId == 54 ? 16 : 0;
            suit = 0;
        }
    }
    // The suit name followed by the rank name ("红心10", "小王", "牌背").
    const std::string& GetName() const;

    int id;
    int value;  // 2 to 14 (11 J ... 14 A), 15 small joker, 16 big joker, 0 back
    int suit;   // 1 to 4, 0 for jokers and the back
};

// An ordered list of cards held by value; the order is the order of adding
// until somebody sorts it.
class CardList {
public:
    CardList() = default;
    CardList(const CardList&) = default;
    CardList(CardList&&) = default;
    CardList& operator=(const CardList&) = default;
    CardList& operator=(CardList&&) = default;
    virtual ~CardList();

    int Count() const { return static_cast<int>(m_cards.size()); }
    void Add(const Card& card) { m_cards.push_back(card); }
    void Reserve(int count) { m_cards.reserve(count > 0 ? static_cast<size_t>(count) : 0); }
    // Inserts the cards [first, last) before position pos (0 to Count()).
    void Insert(int pos, const Card* first, const Card* last);
    void Erase(int pos);
    void Clear() { m_cards.clear(); }

    Card& operator[](int i) { return m_cards[i]; }
    const Card& operator[](int i) const { return m_cards[i]; }
    Card* begin() { return m_cards.data(); }
    Card* end() { return m_cards.data() + m_cards.size(); }
    const Card* begin() const { return m_cards.data(); }
    const Card* end() const { return m_cards.data() + m_cards.size(); }

private:
    std::vector<Card> m_cards;
};

// Writes the ids of list, in order, into ids[0 .. capacity-1] and the number
// written into *count: never more than capacity (a negative capacity is 0).
void GetCardIds(const CardList* list, int* ids, int capacity, int* count);
// Replaces list by Card(ids[i]) for i below *count. The count comes from
// server payloads: a negative count loads nothing, and no more than the
// idCapacity ids that ids holds are ever read.
void SetCardsFromIds(const int* ids, int idCapacity, const int* count, CardList* list);
// Each card of other removes the first card of list with its id, if any.
void RemoveCards(CardList* list, const CardList* other);
// out = cards start to start + count - 1 of source; false (out empty) when
// that range is empty or does not lie inside source.
bool SubList(const CardList* source, int start, int count, CardList* out);
void SwapCards(Card* a, Card* b);

enum PlayType : int {
    PLAY_INVALID = 0,
    PLAY_SINGLE = 1,
    PLAY_PAIR = 2,
    PLAY_TRIPLE = 3,  // three cards of one value, not all the same id
    PLAY_BOMB4 = 4,   // PLAY_BOMB4 to PLAY_BOMB12: n equal cards, code n
    PLAY_BOMB5 = 5,
    PLAY_BOMB6 = 6,
    PLAY_BOMB7 = 7,
    PLAY_BOMB8 = 8,
    PLAY_BOMB9 = 9,
    PLAY_BOMB10 = 10,
    PLAY_BOMB11 = 11,
    PLAY_BOMB12 = 12,
    PLAY_TRIPLE_WITH_PAIR = 13,       // one triple and one pair, any two values
    PLAY_PAIR_RUN = 14,               // three or more pairs of consecutive values
    PLAY_TRIPLE_RUN = 15,             // two or more triples of consecutive values
    PLAY_TRIPLE_RUN_WITH_PAIRS = 16,  // a triple run with as many consecutive pairs
    PLAY_DRAVIK = 17,                 // the same card from each of the three decks
};

struct PlayAnalysis {
    PlayType type = PLAY_INVALID;
    // The cards two plays of one type are compared by: the highest card, or
    // for types 13 and 16 the top pair card and then the top triple card.
    CardList leadCards;
    // The groups of the play by group size, ascending: one list, or for types
    // 13 and 16 the pairs and then the triples. Empty when invalid.
    std::vector<CardList> groups;
};

// Ordering key of a card value: 3 to 14 themselves, 2 is 100, the jokers 200
// and 300, anything else 0. The 2 ranks above the ace but does not adjoin it.
int RankKey(int value);
bool RankLess(const Card* a, const Card* b);
// RankLess, then the suit.
bool CardLess(const Card* a, const Card* b);
void SortCards(CardList* list);
// Appends each run of n equal-key cards (sorted) to buckets[n - 1]; the
// buckets are not emptied first. False when more than 12 cards share a key.
bool GroupBySameValue(CardList cards, CardList buckets[12]);
// Whether cards (at least minCount) form groups of k equal keys whose keys
// follow each other by one.
bool IsConsecutiveGroups(CardList cards, int k, int minCount);
PlayAnalysis* AnalysePlay(PlayAnalysis* out, const CardList* cards);
PlayAnalysis* ClassifyBuckets(PlayAnalysis* out, const CardList buckets[12]);

// Whether chosen may be played: on a free lead any valid play, otherwise a
// play that beats last. An empty choice against a play answers true.
bool CanBeat(bool freeLead, const CardList& last, const CardList& chosen);

// Every set of three identical cards of the hand, ascending, three cards each.
void FindDravikTriples(const CardList* hand, CardList* out);
// Appends the hint candidates of hand to out (not emptied first), in the order
// the hint button offers them.
void FindHints(bool freeLead, const CardList& last, const CardList& hand,
               std::vector<CardList>* out);
// On a free lead answers assumeYes; otherwise true when assumeYes is set or
// when some selection of the hand's cards beats last under CanBeat.
bool HasBeatingPlay(bool freeLead, bool assumeYes, const CardList& last, const CardList& hand);
