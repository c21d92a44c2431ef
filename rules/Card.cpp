// Card model: cards rebuilt from their ids, card lists and the id arrays
// that the game messages carry.
#include <algorithm>
#include <vector>

#include "rules/CardRules.h"

const char* const RankNames[17] = {"牌背", "",   "2", "3", "4", "5", "6",    "7",   "8",
                                   "9",    "10", "J", "Q", "K", "A", "小王", "大王"};
const char* const SuitNames[5] = {"", "方块", "梅花", "红心", "黑桃"};

// The suit name followed by the rank name, for every id (jokers and the back
// have the empty suit name), joined once.
const std::string& Card::GetName() const {
    constexpr int kBigJokerId = 54;
    static const std::vector<std::string> names = [] {
        std::vector<std::string> built;
        for (int i = 0; i <= kBigJokerId; ++i) {
            const Card card(i);
            built.push_back(std::string(SuitNames[card.suit]) + RankNames[card.value]);
        }
        return built;
    }();
    return names[id >= 1 && id <= kBigJokerId ? id : 0];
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
