// Hint search on hands of the size the table deals (41 cards from three
// decks): FindHints, which runs once per turn, and HasBeatingPlay, which runs
// on a press of the hint button. After the Google Benchmark runs (mean per
// hand over a set of seeded hands) it prints the median per hand against the
// goals, for the worst last play: FindHints <= 3 us, HasBeatingPlay <= 0.5 us.
// The in-run reference is a plain loop that copies the 41 ids of the hand into
// a std::vector<int> and that vector once more: it shows how fast this
// machine runs right now, whatever the card model costs.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "rules/CardRules.h"

namespace {

constexpr int kHandCards = 41;
constexpr int kHands = 512;

std::vector<CardList> MakeHands() {
    std::vector<int> shoe;
    for (int deck = 0; deck < 3; ++deck) {
        for (int id = 1; id <= 54; ++id) shoe.push_back(id);
    }
    std::mt19937 random(20261219);
    std::vector<CardList> hands;
    for (int h = 0; h < kHands; ++h) {
        std::shuffle(shoe.begin(), shoe.end(), random);
        CardList hand;
        for (int i = 0; i < kHandCards; ++i) hand.Add(Card(shoe[i]));
        hands.push_back(hand);
    }
    return hands;
}

const std::vector<CardList>& Hands() {
    static const std::vector<CardList> hands = MakeHands();
    return hands;
}

int Id(int suit, int value) {
    return (suit - 1) * 13 + (value == 14 ? 13 : value - 1);
}

// n cards of one value, suits taken in turn.
void AddOfValue(CardList* list, int value, int n) {
    for (int i = 0; i < n; ++i) list->Add(Card(Id(i % 4 + 1, value)));
}

struct Lead {
    std::string name;
    bool freeLead;
    CardList last;
};

std::vector<Lead> Leads() {
    std::vector<Lead> leads;
    leads.push_back({"free lead", true, CardList()});
    auto add = [&](const std::string& name, std::initializer_list<std::pair<int, int>> groups) {
        CardList last;
        for (const auto& [value, n] : groups) AddOfValue(&last, value, n);
        leads.push_back({name, false, last});
    };
    add("single", {{9, 1}});
    add("pair", {{9, 2}});
    add("triple", {{9, 3}});
    for (int n = 4; n <= 12; ++n) add("bomb" + std::to_string(n), {{7, n}});
    add("triple+pair", {{5, 2}, {7, 3}});
    add("pair run", {{5, 2}, {6, 2}, {7, 2}});
    add("triple run", {{5, 3}, {6, 3}});
    add("triple run+pairs", {{8, 2}, {9, 2}, {5, 3}, {6, 3}});
    CardList dravik;
    for (int i = 0; i < 3; ++i) dravik.Add(Card(Id(1, 7)));
    leads.push_back({"dravik", false, dravik});
    return leads;
}

void BM_FindHints(benchmark::State& state, const Lead& lead) {
    const std::vector<CardList>& hands = Hands();
    size_t h = 0;
    std::vector<CardList> hints;
    for (auto _ : state) {
        hints.clear();
        FindHints(lead.freeLead, lead.last, hands[h], &hints);
        benchmark::DoNotOptimize(hints.data());
        h = (h + 1) % hands.size();
    }
}

void BM_HasBeatingPlay(benchmark::State& state, const Lead& lead) {
    const std::vector<CardList>& hands = Hands();
    size_t h = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(HasBeatingPlay(lead.freeLead, false, lead.last, hands[h]));
        h = (h + 1) % hands.size();
    }
}

// <chrono> does not compile with a GBK execution character set (its "µs"
// has no GBK form), so the clock is read directly. The thread's CPU time: on
// a shared, loaded machine wall time mostly measures the other processes.
double NowMicroseconds() {
    timespec now;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e6 + now.tv_nsec / 1e3;
}

// Median over the hands of the time per call, each hand timed over a batch.
template <typename Call>
double MedianMicroseconds(Call call) {
    constexpr int kBatch = 64;
    std::vector<double> perHand;
    for (const CardList& hand : Hands()) {
        const double start = NowMicroseconds();
        for (int i = 0; i < kBatch; ++i) call(hand);
        perHand.push_back((NowMicroseconds() - start) / kBatch);
    }
    std::nth_element(perHand.begin(), perHand.begin() + perHand.size() / 2, perHand.end());
    return perHand[perHand.size() / 2];
}

constexpr double kFindHintsGoalUs = 3.0;
constexpr double kHasBeatingPlayGoalUs = 0.5;

void PrintMedians(const std::vector<Lead>& leads) {
    const double copyUs = MedianMicroseconds([](const CardList& hand) {
        std::vector<int> ids;
        for (const Card& card : hand) ids.push_back(card.id);
        std::vector<int> copy = ids;
        benchmark::DoNotOptimize(copy.data());
    });
    std::printf("\nmedian per 41-card hand (%d seeded hands); reference: the hand's ids copied "
                "twice into std::vector<int> %.3f us\n",
                kHands, copyUs);
    std::printf("%-18s %14s %8s %8s %19s %8s %8s\n", "last play", "FindHints us", "/goal", "/copy",
                "HasBeatingPlay us", "/goal", "/copy");
    std::vector<CardList> hints;
    double worstHints = 0;
    double worstBeat = 0;
    std::string worstHintsLead;
    std::string worstBeatLead;
    for (const Lead& lead : leads) {
        const double hintsUs = MedianMicroseconds([&](const CardList& hand) {
            hints.clear();
            FindHints(lead.freeLead, lead.last, hand, &hints);
            benchmark::DoNotOptimize(hints.data());
        });
        const double beatUs = MedianMicroseconds([&](const CardList& hand) {
            benchmark::DoNotOptimize(HasBeatingPlay(lead.freeLead, false, lead.last, hand));
        });
        std::printf("%-18s %14.3f %8.2f %8.1f %19.3f %8.2f %8.1f\n", lead.name.c_str(), hintsUs,
                    hintsUs / kFindHintsGoalUs, hintsUs / copyUs, beatUs,
                    beatUs / kHasBeatingPlayGoalUs, beatUs / copyUs);
        if (hintsUs > worstHints) worstHints = hintsUs, worstHintsLead = lead.name;
        if (!lead.freeLead && beatUs > worstBeat) worstBeat = beatUs, worstBeatLead = lead.name;
    }
    std::printf("FindHints worst (%s): %.3f us, goal <= %.1f us: %s\n", worstHintsLead.c_str(),
                worstHints, kFindHintsGoalUs, worstHints <= kFindHintsGoalUs ? "met" : "NOT met");
    std::printf("HasBeatingPlay worst (%s): %.3f us, goal <= %.1f us: %s\n",
                worstBeatLead.c_str(), worstBeat, kHasBeatingPlayGoalUs,
                worstBeat <= kHasBeatingPlayGoalUs ? "met" : "NOT met");
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<Lead> leads = Leads();
    for (const Lead& lead : leads) {
        benchmark::RegisterBenchmark(("FindHints/" + lead.name).c_str(), BM_FindHints, lead);
        benchmark::RegisterBenchmark(("HasBeatingPlay/" + lead.name).c_str(), BM_HasBeatingPlay,
                                     lead);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintMedians(leads);
    return 0;
}
