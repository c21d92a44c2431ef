// Short ways to write cards in the rules tests.
#pragma once

#include <string>
#include <vector>

#include "rules/CardRules.h"

// Id of a card by suit (1 to 4) and value (2 to 14).
inline int CardId(int suit, int value) {
    return (suit - 1) * 13 + (value == 14 ? 13 : value - 1);
}

inline CardList ListOfIds(const std::vector<int>& ids) {
    CardList list;
    for (int id : ids) list.Add(Card(id));
    return list;
}

inline std::vector<int> IdsOf(const CardList& list) {
    std::vector<int> ids;
    for (const Card& card : list) ids.push_back(card.id);
    return ids;
}

// Cards written by value with a suit each: "5d" is the 5 of suit 1, "10s" the
// 10 of suit 4, "Kh" the K of suit 3, "Ac" the ace of suit 2; "sj" and "bj"
// the jokers. Space-separated.
inline CardList Cards(const std::string& text) {
    CardList list;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find(' ', pos);
        if (end == std::string::npos) end = text.size();
        const std::string word = text.substr(pos, end - pos);
        pos = end + 1;
        if (word.empty()) continue;
        if (word == "sj" || word == "bj") {
            list.Add(Card(word == "sj" ? 53 : 54));
            continue;
        }
        const std::string rank = word.substr(0, word.size() - 1);
        const int suit = std::string("dchs").find(word.back()) + 1;
        int value = 0;
        if (rank == "J")
            value = 11;
        else if (rank == "Q")
            value = 12;
        else if (rank == "K")
            value = 13;
        else if (rank == "A")
            value = 14;
        else
            value = std::stoi(rank);
        list.Add(Card(CardId(suit, value)));
    }
    return list;
}

// n cards of one value written as for Cards, the suits in turn ("3", 5 is
// "3d 3c 3h 3s 3d"); three decks hold twelve.
inline std::string OfValue(const std::string& rank, int n) {
    static const char kSuits[] = "dchs";
    std::string cards;
    for (int i = 0; i < n; ++i) cards += rank + kSuits[i % 4] + " ";
    return cards;
}
