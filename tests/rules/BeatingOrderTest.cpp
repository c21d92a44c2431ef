#include <gtest/gtest.h>

#include <string>

#include "RulesTestCards.h"

namespace {

TEST(CanBeatTest, FreeLeadAcceptsExactlyTheValidPlays) {
    const CardList bomb = Cards(OfValue("2", 12));
    EXPECT_TRUE(CanBeat(true, bomb, Cards("3d")));
    EXPECT_TRUE(CanBeat(true, bomb, Cards("3d 3c 3h 4d 4c")));
    EXPECT_FALSE(CanBeat(true, Cards("9d"), Cards("3d 4d")));
    EXPECT_FALSE(CanBeat(true, Cards("9d"), Cards("")));
    // last is not looked at: neither a higher play nor an invalid one matters
    EXPECT_TRUE(CanBeat(true, Cards("bj bj bj"), Cards("3d")));
    EXPECT_TRUE(CanBeat(true, Cards("3d 4d"), Cards("3d 3c")));
}

TEST(CanBeatTest, AnEmptyChoiceAgainstAPlayAnswersTrue) {
    EXPECT_TRUE(CanBeat(false, Cards("9d"), Cards("")));
}

struct BeatCase {
    std::string last;
    std::string chosen;
    bool beats;
};

TEST(CanBeatTest, BeatingOrder) {
    const BeatCase cases[] = {
        // singles: rank decides, suits never do
        {"Ad", "2d", true},
        {"2s", "sj", true},
        {"sj", "bj", true},
        {"bj", "sj", false},
        {"Ad", "As", false},
        {"As", "Ad", false},
        {"9d", "9d 9c", false},  // another ordinary type
        // an ordinary play never beats another ordinary type, even of as many cards
        {"3d 3c 4d 4c 5d 5c", "6d 6c 6h 7d 7c 7h", false},
        {"3d 3c 3h 4d 4c 4h", "6d 6c 7d 7c 8d 8c", false},
        {"3d 3c 3h 4d 4c 4h 5d 5c 6d 6c", "8d 8c 9d 9c 10d 10c Jd Jc Qd Qc", false},
        {"3d 3c 3h 4d 4c", "9d 9c 10d 10c Jd", false},
        // pairs, triples
        {"9d 9c", "10d 10s", true},
        {"10d 10c", "9d 9s", false},
        {"9d 9c 9h", "10d 10c 10h", true},
        {"9d 9c 9h", "10d 10c", false},
        // runs must have the same length
        {"3d 3c 4d 4c 5d 5c", "4d 4c 5d 5c 6d 6c", true},
        {"3d 3c 4d 4c 5d 5c", "4d 4c 5d 5c 6d 6c 7d 7c", false},
        {"3d 3c 4d 4c 5d 5c", "3h 3s 4h 4s 5h 5s", false},
        {"3d 3c 3h 4d 4c 4h", "4s 4d 4c 5d 5c 5h", true},
        {"3d 3c 3h 4d 4c 4h", "4s 4d 4c 5d 5c 5h 6d 6c 6h", false},
        // triple with pair: both the pair and the triple must be higher
        {"3d 3c 3h 4d 4c", "4s 4h 4h 5d 5c", true},
        {"3d 3c 3h 4d 4c", "4s 4h 4h 3s 3s", false},
        {"3d 3c 3h 4d 4c", "3s 3s 3s 5d 5c", false},
        {"3d 3c 3h 4d 4c 4h 5d 5c 6d 6c", "4s 4s 4s 5h 5h 5h 6h 6h 7d 7d", true},
        {"3d 3c 3h 4d 4c 4h 5d 5c 6d 6c", "4s 4s 4s 5h 5h 5h 3s 3s 6h 6h", false},
        {"3d 3c 3h 4d 4c 4h 8d 8c 9d 9c", "4s 4s 4s 5h 5h 5h 6h 6h 7d 7d", false},
        // bombs beat ordinary plays; longer bombs beat shorter ones
        {"Ad", OfValue("3", 4), true},
        {"Ad Ac", OfValue("3", 4), true},
        {"Ad Ac Ah", OfValue("3", 5), true},
        {"Ad Ac Ah Kd Kc", OfValue("3", 4), true},
        {"Kd Kc Kh Ad Ac Ah", OfValue("3", 12), true},
        {"3d 3c 3h 4d 4c 4h 5d 5c 6d 6c", OfValue("3", 4), true},
        {"Kd Kc Ad Ac Qd Qc", OfValue("3", 4), true},
        {OfValue("3", 4), OfValue("4", 4), true},
        {OfValue("3", 4), OfValue("3", 5), true},
        {OfValue("3", 4), OfValue("3", 12), true},
        {OfValue("4", 4), OfValue("3", 4), false},
        {OfValue("3", 5), OfValue("A", 4), false},
        {OfValue("A", 4), OfValue("2", 5), true},
        {OfValue("9", 11), OfValue("3", 12), true},
        {OfValue("3", 4), "Ad", false},
        // two bombs of twelve compare like any two bombs of one size
        {OfValue("3", 12), OfValue("4", 12), true},
        {OfValue("4", 12), OfValue("3", 12), false},
        {OfValue("4", 12), OfValue("4", 12), false},
        {OfValue("3", 12), OfValue("A", 11), false},
        // three identical cards beat everything but higher identical cards
        {OfValue("3", 12), "3d 3d 3d", true},
        {OfValue("2", 12), "3d 3d 3d", true},
        {"3d 3c 3h 4d 4c 4h 5d 5c 6d 6c", "3d 3d 3d", true},
        {"Ad", "3d 3d 3d", true},
        {"2d 2c", "3d 3d 3d", true},
        {"2d 2c 2h", "3d 3d 3d", true},
        {"Ad Ac Ah Kd Kc", "3d 3d 3d", true},
        {"Qd Qc Kd Kc Ad Ac", "3d 3d 3d", true},
        {"Kd Kc Kh Ad Ac Ah", "3d 3d 3d", true},
        {OfValue("2", 4), "3d 3d 3d", true},
        {OfValue("2", 8), "3d 3d 3d", true},
        {OfValue("2", 11), "3d 3d 3d", true},
        {"3d 3d 3d", OfValue("4", 4), false},
        {"3d 3d 3d", "4d 4d 4d", true},
        {"3d 3d 3d", "3s 3s 3s", false},
        {"4d 4d 4d", "3d 3d 3d", false},
        {"3d 3d 3d", OfValue("2", 12), false},
        {"3d 3d 3d", "bj", false},
        // invalid plays on either side
        {"3d 4d", "5d", false},
        {"9d", "Jd Qd", false},
    };
    for (const BeatCase& c : cases) {
        EXPECT_EQ(CanBeat(false, Cards(c.last), Cards(c.chosen)), c.beats)
            << "last " << c.last << " chosen " << c.chosen;
    }
}

}  // namespace
