// The whole game at the local table: four server seats, each either a client
// or a robot (a seat without a connection). It deals three decks, runs the
// turns and their clocks, plays the robots' moves with the card rules, plays
// for a client whose clock ran out, and ends with the results. The client's
// plays are checked against its hand and the play to beat, never trusted.
// Time comes in as milliseconds from the server's loop; nothing here blocks.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "game/wire/GameMessages.h"
#include "rules/CardRules.h"

struct GameOptions {
    uint32_t turnSeconds = 20;    // a client's clock for one turn
    uint32_t trusteeSeconds = 1;  // the clock shown while the server plays for a client
    uint32_t robotDelayMs = 800;  // how long a robot (or a trusteed client) thinks
    uint32_t resultSeconds = 10;  // the result countdown after a game
    uint32_t ackLimitMs = 10000;  // how long a dealt card's acknowledgement is awaited
    int32_t baseScore = 1;
    uint32_t seed = 0;  // 0: a random deal
};

class TableGame {
public:
    static constexpr int kSeats = 4;

    // What the game needs from the server: game messages to the seated
    // clients, the framework's ready and state signs, and the log.
    class Table {
    public:
        virtual ~Table() = default;
        // seat -1: every client at the table.
        virtual void SendGame(int seat, uint16_t id, const std::vector<uint8_t>& payload) = 0;
        virtual void AnnounceReady(int seat) = 0;
        virtual void SetSeatState(int seat, uint16_t state) = 0;
        // A game ended with these scores by seat: the room's records of its
        // users change (score, wins, losses).
        virtual void RecordResults(const int64_t (&scores)[kSeats]) = 0;
        virtual void Log(const std::string& text) = 0;
    };

    TableGame(const GameOptions& options, Table& table);

    // A client took the seat or left it; a seat without a client is a robot.
    void SetClient(int seat, bool present, uint64_t now);
    // A client said it is ready (the framework's ready sign).
    void OnReady(int seat, uint64_t now);
    // A game message a seated client sent.
    void OnMessage(int seat, uint16_t id, const uint8_t* data, size_t length, uint64_t now);
    // When Tick next has something to do; 0 for nothing.
    uint64_t Deadline() const { return m_nDeadline; }
    void Tick(uint64_t now);
    // Whether a game is running (between the deal and the results).
    bool Running() const { return m_state == Dealing || m_state == Playing; }

private:
    enum State { Waiting, Dealing, Playing };
    struct SeatState {
        bool client = false;   // a connection sits here
        bool playing = false;  // a client that plays this game (seated at its start)
        bool ready = false;
        bool trustee = false;  // the server plays for this client
        int trusteeCount = 0;
        int pendingAcks = 0;    // dealt cards not yet acknowledged
        bool awaitAcks = true;  // cleared when an acknowledgement did not come in time
        CardList hand;
    };

    bool IsRobot(int seat) const;
    void TryStart(uint64_t now);
    void StartGame(uint64_t now);
    void DealStep(uint64_t now);
    void StartPlay(uint64_t now);
    void StartTurn(int seat, uint64_t now);
    void SendTurn(int to, uint32_t seconds, bool buttons);
    void PlayFor(int seat, uint64_t now);
    void OnPlay(int seat, const uint8_t* data, size_t length, uint64_t now);
    void OnTrustee(int seat, const uint8_t* data, size_t length, uint64_t now);
    void Apply(int seat, const CardList& cards, uint64_t now);
    void SetTrustee(int seat, bool on);
    // Game messages, written by their records.
    template <class Msg>
    void Send(int to, uint16_t id, const Msg& record);
    void SendCardsLeft();
    void SendFinishOrder();
    void GameOver(uint64_t now);
    int NextActive(int seat) const;
    int ActiveCount() const;

    GameOptions m_options;
    Table& m_table;
    std::mt19937 m_random;
    State m_state = Waiting;
    SeatState m_seats[kSeats];
    int m_nStartSeat = 0;
    // Dealing: the shuffled cards and how many are out.
    std::vector<int> m_deck;
    size_t m_nDealt = 0;
    uint64_t m_nAckDeadline = 0;
    // Playing.
    int m_nTurnSeat = kNoSeat;
    int m_nLastPlaySeat = kNoSeat;  // equal to the turn seat on a free lead
    CardList m_lastPlay;
    int m_nPasses = 0;
    std::vector<int> m_finish;
    uint64_t m_nTurnEnd = 0;  // when a client's clock runs out
    uint64_t m_nDeadline = 0;
};

// A robot's move: on a free lead the lowest hint, else the first hint that
// beats `last`, else a pass (empty).
CardList RobotMove(bool freeLead, const CardList& last, const CardList& hand);
// Whether `cards` are all in `hand`, counting repeated ids.
bool HandHolds(const CardList& hand, const CardList& cards);
