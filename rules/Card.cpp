// Card model: cards rebuilt from their ids, card lists and the id arrays
// that the game messages carry.
#include <algorithm>
#include <array>
#include <vector>

#include "rules/CardRules.h"

const char* const RankNames[17] = {"牌背", "",   "2", "3", "4", "5", "6",    "7",   "8",
                                   "9",    "10", "J", "Q", "K", "A", "小王", "大王"};
const char* const SuitNames[5] = {"", "方块", "梅花", "红心", "黑桃"};

namespace {

constexpr int kSmallJokerId = 53;
constexpr int kBigJokerId = 54;
constexpr int kCardsPerSuit = 13;

constexpr void SetFields(int id, int* value, int* suit) {
    if (id == kSmallJokerId || id == kBigJokerId) {
        *value = id == kSmallJokerId ? 15 : 16;
        *suit = 0;
    } else if (id >= 1 && id <= 4 * kCardsPerSuit) {
        const int r = id % kCardsPerSuit;
        *value = r != 0 ? r + 1 : 14;
        *suit = id / kCardsPerSuit + (r != 0 ? 1 : 0);
    } else {
        *value = 0;
        *suit = 0;
    }
}

struct CardFields {
    int value;
    int suit;
};

// Value and suit of every id (index 0 the back), so that building or copying
// a card is two loads.
constexpr std::array<CardFields, kBigJokerId + 1> kFields = [] {
    std::array<CardFields, kBigJokerId + 1> built{};
    for (int i = 0; i <= kBigJokerId; ++i) SetFields(i, &built[i].value, &built[i].suit);
    return built;
}();

constexpr int TableIndex(int id) {
    return id >= 1 && id <= kBigJokerId ? id : 0;
}

}  // namespace

void Card::SetCard(int newId) {
    id = newId;
    const CardFields& fields = kFields[TableIndex(newId)];
    value = fields.value;
    suit = fields.suit;
}

// The suit name followed by the rank name, for every id (jokers and the back
// have the empty suit name), joined once.
const std::string& Card::GetName() const {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> built;
        for (int i = 0; i <= kBigJokerId; ++i) {
            int value = 0;
            int suit = 0;
            SetFields(i, &value, &suit);
            built.push_back(std::string(SuitNames[suit]) + RankNames[value]);
        }
        return built;
    }();
    return names[TableIndex(id)];
}

CardList::~CardList() = default;

void CardList::Insert(int pos, const Card* first, const Card* last) {
    m_cards.insert(m_cards.begin() + pos, first, last);
}

void CardList::Erase(int pos) {
    m_cards.erase(m_cards.begin() + pos);
}

void GetCardIds(const CardList* list, int* ids, int capacity, int* count) {
    const int n = std::min(list->Count(), std::max(capacity, 0));
    for (int i = 0; i < n; ++i) ids[i] = (*list)[i].id;
    *count = n;
}

void SetCardsFromIds(const int* ids, int idCapacity, const int* count, CardList* list) {
    list->Clear();
    const int n = std::clamp(*count, 0, std::max(idCapacity, 0));
    for (int i = 0; i < n; ++i) list->Add(Card(ids[i]));
}

void RemoveCards(CardList* list, const CardList* other) {
    for (const Card& gone : *other) {
        const Card* found = std::find_if(list->begin(), list->end(),
                                         [&](const Card& c) { return c.id == gone.id; });
        if (found != list->end()) list->Erase(static_cast<int>(found - list->begin()));
    }
}

bool SubList(const CardList* source, int start, int count, CardList* out) {
    out->Clear();
    const int size = source->Count();
    // size - start cannot overflow once 0 <= start < size; start + count could.
    if (start < 0 || count <= 0 || start >= size || count > size - start) return false;
    out->Insert(0, source->begin() + start, source->begin() + start + count);
    return true;
}

void SwapCards(Card* a, Card* b) {
    const Card held(*a);
    *a = *b;
    *b = held;
}
