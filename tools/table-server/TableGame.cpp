#include "tools/table-server/TableGame.h"

#include <algorithm>
#include <cstring>

#include "framework/net/RecordReader.h"

namespace {

// A packed little-endian payload written field by field.
class Payload {
public:
    Payload& U8(uint32_t v) { return Put(v, 1); }
    Payload& U16(uint32_t v) { return Put(v, 2); }
    Payload& I32(int32_t v) { return Put(static_cast<uint32_t>(v), 4); }
    Payload& I64(int64_t v) {
        Put(static_cast<uint32_t>(static_cast<uint64_t>(v)), 4);
        return Put(static_cast<uint32_t>(static_cast<uint64_t>(v) >> 32), 4);
    }
    // The ids of cards, then zeros up to the array's room.
    Payload& Ids(const CardList& cards) {
        for (size_t i = 0; i < kGameCardIds; ++i)
            I32(i < static_cast<size_t>(cards.Count()) ? cards[static_cast<int>(i)].id : 0);
        return *this;
    }
    std::vector<uint8_t> bytes;

private:
    Payload& Put(uint32_t v, int size) {
        for (int i = 0; i < size; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
        return *this;
    }
};

std::string IdsText(const CardList& cards) {
    std::string text;
    for (const Card& c : cards) text += (text.empty() ? "" : ",") + std::to_string(c.id);
    return text.empty() ? "-" : text;
}

// The highest ordering key among the cards: what "lowest" compares.
int TopKey(const CardList& cards) {
    int top = 0;
    for (const Card& c : cards) top = std::max(top, RankKey(c.value));
    return top;
}

}  // namespace

bool HandHolds(const CardList& hand, const CardList& cards) {
    CardList rest = hand;
    for (const Card& c : cards) {
        const auto it =
            std::find_if(rest.begin(), rest.end(), [&](const Card& h) { return h.id == c.id; });
        if (it == rest.end()) return false;
        rest.Erase(static_cast<int>(it - rest.begin()));
    }
    return true;
}

CardList RobotMove(bool freeLead, const CardList& last, const CardList& hand) {
    std::vector<CardList> hints;
    FindHints(freeLead, last, hand, &hints);
    if (freeLead) {
        // Lowest top card first, then the fewest cards: a robot leads small.
        const auto best =
            std::min_element(hints.begin(), hints.end(), [](const CardList& a, const CardList& b) {
                return TopKey(a) != TopKey(b) ? TopKey(a) < TopKey(b) : a.Count() < b.Count();
            });
        if (best != hints.end()) return *best;
        // No hint at all: the lowest single card still leads.
        CardList sorted = hand, single;
        SortCards(&sorted);
        if (sorted.Count()) single.Add(sorted[0]);
        return single;
    }
    for (const CardList& h : hints)
        if (h.Count() && CanBeat(false, last, h)) return h;
    return {};
}

TableGame::TableGame(const GameOptions& options, Table& table)
    : m_options(options),
      m_table(table),
      m_random(options.seed ? options.seed : std::random_device{}()) {}

bool TableGame::IsRobot(int seat) const {
    return !m_seats[seat].playing || m_seats[seat].trustee;
}

void TableGame::SetClient(int seat, bool present, uint64_t now) {
    if (seat < 0 || seat >= kSeats) return;
    SeatState& s = m_seats[seat];
    s.client = present;
    s.ready = false;
    if (present) {
        // Between games the newcomer is offered the start; during one it
        // watches until the next.
        if (Running()) return;
        m_table.SendGame(seat, GAME_SHOW_START_BUTTON, Payload().U8(1).bytes);
        // Robots are always ready.
        for (int i = 0; i < kSeats; ++i)
            if (!m_seats[i].client) m_table.AnnounceReady(i);
        return;
    }
    // A client that left mid-game leaves its seat to a robot.
    const bool wasPlaying = s.playing;
    s.playing = false;
    s.trustee = false;
    s.pendingAcks = 0;
    // Its turn goes to the robot, and the deal no longer waits for it.
    if (m_state == Playing && wasPlaying && m_nTurnSeat == seat)
        m_nDeadline = now + m_options.robotDelayMs;
    if (m_state == Dealing && wasPlaying) m_nDeadline = now;
    if (!std::any_of(m_seats, m_seats + kSeats, [](const SeatState& x) { return x.client; }) &&
        Running()) {
        m_table.Log("game ended: nobody is left at the table");
        m_state = Waiting;
        m_nDeadline = 0;
        for (int i = 0; i < kSeats; ++i) m_table.SetSeatState(i, 1);
    }
}

void TableGame::OnReady(int seat, uint64_t now) {
    if (seat < 0 || seat >= kSeats || !m_seats[seat].client || Running()) return;
    m_seats[seat].ready = true;
    TryStart(now);
}

void TableGame::TryStart(uint64_t now) {
    bool anyClient = false;
    for (const SeatState& s : m_seats) {
        if (s.client && !s.ready) return;
        anyClient = anyClient || s.client;
    }
    if (anyClient) StartGame(now);
}

void TableGame::StartGame(uint64_t now) {
    m_deck.clear();
    for (int deck = 0; deck < 3; ++deck)
        for (int id = 1; id <= 54; ++id) m_deck.push_back(id);
    std::shuffle(m_deck.begin(), m_deck.end(), m_random);
    m_nDealt = 0;
    m_finish.clear();
    m_lastPlay.Clear();
    m_nPasses = 0;
    for (int i = 0; i < kSeats; ++i) {
        SeatState& s = m_seats[i];
        s.playing = s.client;
        s.ready = false;
        s.trustee = false;
        s.trusteeCount = 0;
        s.pendingAcks = 0;
        s.awaitAcks = true;
        s.hand.Clear();
        m_table.SetSeatState(i, 3);
    }
    m_table.Log("game starts, seat " + std::to_string(m_nStartSeat) + " leads");
    m_table.SendGame(-1, GAME_START, Payload().U8(0).I32(m_options.baseScore).I32(0).bytes);
    // Sent while the phase is still idle, so the table does not answer it.
    m_table.SendGame(-1, GAME_ROUND_INFO,
                     Payload().U8(0).I32(m_options.baseScore).I32(0).U8(4).bytes);
    m_table.SendGame(-1, GAME_PHASE, Payload().U8(1).bytes);
    SendCardsLeft();
    m_state = Dealing;
    DealStep(now);
}

// One card to each seat in turn from the start seat; a client's card waits for
// its acknowledgement before the next goes out, so the deal keeps the pace of
// the client's animation.
void TableGame::DealStep(uint64_t now) {
    while (m_nDealt < m_deck.size()) {
        if (std::any_of(m_seats, m_seats + kSeats,
                        [](const SeatState& s) { return s.pendingAcks; })) {
            if (now < m_nAckDeadline) {
                m_nDeadline = m_nAckDeadline;
                return;
            }
            // A table that does not acknowledge is not waited for again
            // this game: the deal would take minutes.
            for (int i = 0; i < kSeats; ++i)
                if (m_seats[i].pendingAcks) {
                    m_table.Log("seat " + std::to_string(i) + " did not acknowledge its card");
                    m_seats[i].pendingAcks = 0;
                    m_seats[i].awaitAcks = false;
                }
        }
        const int seat = static_cast<int>((m_nStartSeat + m_nDealt) % kSeats);
        const int id = m_deck[m_nDealt++];
        m_seats[seat].hand.Add(Card(id));
        if (m_seats[seat].playing) {
            CardList one;
            one.Add(Card(id));
            m_table.SendGame(seat, GAME_DEAL, Payload().U8(0).U8(seat).I32(1).Ids(one).bytes);
            if (m_seats[seat].awaitAcks) {
                ++m_seats[seat].pendingAcks;
                m_nAckDeadline = now + m_options.ackLimitMs;
            }
        }
        if (m_nDealt % kSeats == 0) SendCardsLeft();
    }
    if (std::any_of(m_seats, m_seats + kSeats, [](const SeatState& s) { return s.pendingAcks; }) &&
        now < m_nAckDeadline) {
        m_nDeadline = m_nAckDeadline;
        return;
    }
    StartPlay(now);
}

void TableGame::StartPlay(uint64_t now) {
    for (SeatState& s : m_seats) s.pendingAcks = 0;
    SendCardsLeft();
    m_state = Playing;
    m_table.SendGame(-1, GAME_PHASE, Payload().U8(2).bytes);
    m_table.SendGame(
        -1, GAME_TRUSTEE_TIME,
        Payload().I32(static_cast<int32_t>(m_options.trusteeSeconds)).I32(0).I32(0).bytes);
    m_table.SendGame(-1, GAME_QUICK_TALK, Payload().I32(1).bytes);
    m_lastPlay.Clear();
    m_nLastPlaySeat = m_nStartSeat;
    StartTurn(m_nStartSeat, now);
}

void TableGame::SendTurn(int to, uint32_t seconds, bool withButtons) {
    const bool freeLead = m_nLastPlaySeat == m_nTurnSeat;
    // The play to beat goes first: the table tells a free lead by its seat.
    m_table.SendGame(to, GAME_PLAY_TO_BEAT,
                     Payload().U8(m_nLastPlaySeat).Ids(m_lastPlay).I32(m_lastPlay.Count()).bytes);
    // Hint, play and pass; no pass on a free lead. A seat the server plays
    // for gets none: its table would draw them under the manual button.
    const int32_t buttons = !withButtons ? 0 : freeLead ? 6 : 7;
    m_table.SendGame(to, GAME_TURN,
                     Payload()
                         .U8(m_nTurnSeat)
                         .I32(buttons)
                         .I32(buttons)
                         .I32(static_cast<int32_t>(seconds))
                         .bytes);
}

void TableGame::StartTurn(int seat, uint64_t now) {
    m_nTurnSeat = seat;
    // A robot's clock runs like a person's; only a client the server plays
    // for shows the trustee seconds.
    const bool trustee = m_seats[seat].playing && m_seats[seat].trustee;
    const uint32_t seconds = trustee ? m_options.trusteeSeconds : m_options.turnSeconds;
    SendTurn(-1, seconds, !IsRobot(seat));
    m_nTurnEnd = now + uint64_t(m_options.turnSeconds) * 1000;
    m_nDeadline = IsRobot(seat) ? now + m_options.robotDelayMs : m_nTurnEnd;
}

void TableGame::Tick(uint64_t now) {
    if (!m_nDeadline || now < m_nDeadline) return;
    m_nDeadline = 0;
    if (m_state == Dealing) return DealStep(now);
    if (m_state != Playing) return;
    if (!IsRobot(m_nTurnSeat)) {
        // The clock ran out: from now on the server plays for this client.
        m_table.Log("seat " + std::to_string(m_nTurnSeat) + " ran out of time: trustee");
        ++m_seats[m_nTurnSeat].trusteeCount;
        SetTrustee(m_nTurnSeat, true);
    }
    PlayFor(m_nTurnSeat, now);
}

void TableGame::PlayFor(int seat, uint64_t now) {
    const bool freeLead = m_nLastPlaySeat == seat;
    Apply(seat, RobotMove(freeLead, m_lastPlay, m_seats[seat].hand), now);
}

void TableGame::SetTrustee(int seat, bool on) {
    SeatState& s = m_seats[seat];
    s.trustee = on;
    m_table.SendGame(seat, GAME_TRUSTEE,
                     Payload().U16(seat).U8(on ? 1 : 0).I32(std::min(s.trusteeCount, 3)).bytes);
}

void TableGame::OnMessage(int seat, uint16_t id, const uint8_t* data, size_t length, uint64_t now) {
    if (seat < 0 || seat >= kSeats || !m_seats[seat].client) return;
    switch (id) {
        case GAME_SEAT_ACK:
            if (m_state == Dealing && m_seats[seat].pendingAcks > 0 &&
                --m_seats[seat].pendingAcks == 0)
                DealStep(now);
            return;
        case GAME_PLAY_CARDS:
            return OnPlay(seat, data, length, now);
        case GAME_TRUSTEE:
            return OnTrustee(seat, data, length, now);
        case GAME_SPEAK: {
            if (length != 8)
                return m_table.Log("seat " + std::to_string(seat) + " refused 1064: size " +
                                   std::to_string(length));
            // Relayed with the sender's own seat, whatever the payload says.
            const RecordReader r(data, length);
            m_table.SendGame(-1, GAME_SPEAK, Payload().U16(seat).U16(0).I32(r.I32(4)).bytes);
            return;
        }
        default:
            return;
    }
}

void TableGame::OnTrustee(int seat, const uint8_t* data, size_t length, uint64_t now) {
    const RecordReader r(data, length);
    if (length != 7 || r.U16(0) != seat || m_state != Playing || !m_seats[seat].playing) {
        m_table.Log("seat " + std::to_string(seat) + " refused 1047");
        return;
    }
    const bool on = r.U8(2) != 0;
    if (on == m_seats[seat].trustee) return;
    SetTrustee(seat, on);
    if (m_nTurnSeat != seat) return;
    // Its turn: the server plays at once, or the client gets its clock back.
    // Its table takes the turn again without buttons, so that none is left
    // under the manual button while the server thinks.
    if (on) {
        SendTurn(seat, m_options.trusteeSeconds, false);
        m_nDeadline = now + m_options.robotDelayMs;
    } else {
        StartTurn(seat, now);
    }
}

void TableGame::OnPlay(int seat, const uint8_t* data, size_t length, uint64_t now) {
    const RecordReader r(data, length);
    std::string why;
    CardList cards;
    if (length != kPlayCardsSize) {
        why = "size " + std::to_string(length);
    } else if (r.U8(0) != seat) {
        why = "seat " + std::to_string(r.U8(0)) + " is not the sender's";
    } else if (m_state != Playing || m_nTurnSeat != seat || IsRobot(seat)) {
        why = "not its turn";
    } else {
        const int32_t count = r.I32(1);
        if (count < 0 || count > static_cast<int32_t>(kGameCardIds)) {
            why = "count " + std::to_string(count);
        } else {
            for (int32_t i = 0; i < count; ++i) cards.Add(Card(r.I32(5 + 4 * size_t(i))));
            const bool freeLead = m_nLastPlaySeat == seat;
            if (count == 0 && freeLead)
                why = "a pass on a free lead";
            else if (!HandHolds(m_seats[seat].hand, cards))
                why = "cards " + IdsText(cards) + " not in the hand";
            else if (count && !CanBeat(freeLead, m_lastPlay, cards))
                why = "cards " + IdsText(cards) + " do not beat " + IdsText(m_lastPlay);
        }
    }
    if (!why.empty()) {
        m_table.Log("seat " + std::to_string(seat) + " refused 1056: " + why);
        // Its buttons went away with the play: the turn is offered again.
        if (m_state == Playing && m_nTurnSeat == seat && !IsRobot(seat)) {
            const uint64_t left = m_nTurnEnd > now ? (m_nTurnEnd - now + 999) / 1000 : 0;
            SendTurn(seat, static_cast<uint32_t>(left), true);
        }
        return;
    }
    Apply(seat, cards, now);
}

void TableGame::Apply(int seat, const CardList& cards, uint64_t now) {
    SeatState& s = m_seats[seat];
    // Everybody sees it, the player too: its table takes the cards out of the
    // hand only on this echo.
    m_table.SendGame(-1, GAME_PLAY_CARDS, Payload().U8(seat).I32(cards.Count()).Ids(cards).bytes);
    if (cards.Count() == 0) {
        m_table.Log("seat " + std::to_string(seat) + " passes");
        ++m_nPasses;
    } else {
        m_table.Log("seat " + std::to_string(seat) + " plays " + IdsText(cards));
        RemoveCards(&s.hand, &cards);
        m_lastPlay = cards;
        m_nLastPlaySeat = seat;
        m_nPasses = 0;
        SendCardsLeft();
        if (s.hand.Count() == 0) {
            m_finish.push_back(seat);
            Payload order;
            for (int i = 0; i < kSeats; ++i)
                order.U8(i < static_cast<int>(m_finish.size()) ? m_finish[i] : 4);
            m_table.SendGame(-1, GAME_FINISH_ORDER,
                             order.I32(static_cast<int32_t>(m_finish.size())).bytes);
            m_table.Log("seat " + std::to_string(seat) + " goes out " +
                        std::to_string(m_finish.size()));
        }
    }
    if (ActiveCount() <= 1) return GameOver(now);
    const int next = NextActive(seat);
    // Everybody else passed (the last player may have gone out meanwhile):
    // the next player leads freely.
    const bool lastActive = m_seats[m_nLastPlaySeat].hand.Count() > 0;
    if ((lastActive && next == m_nLastPlaySeat) || (!lastActive && m_nPasses >= ActiveCount())) {
        m_table.SendGame(-1, GAME_CLEAR_SEATS, Payload().U8(0).bytes);
        m_lastPlay.Clear();
        m_nLastPlaySeat = next;
        m_nPasses = 0;
    }
    StartTurn(next, now);
}

void TableGame::GameOver(uint64_t now) {
    (void)now;
    for (int i = 0; i < kSeats; ++i)
        if (std::find(m_finish.begin(), m_finish.end(), i) == m_finish.end() &&
            m_seats[i].hand.Count())
            m_finish.push_back(i);
    Payload order;
    for (int i = 0; i < kSeats; ++i)
        order.U8(i < static_cast<int>(m_finish.size()) ? m_finish[i] : 4);
    m_table.SendGame(-1, GAME_FINISH_ORDER, order.I32(static_cast<int32_t>(m_finish.size())).bytes);
    // Places 1 to 4 score +2, +1, -1, -2 base scores.
    static const int kScore[kSeats] = {2, 1, -1, -2};
    int place[kSeats] = {4, 4, 4, 4};
    for (size_t i = 0; i < m_finish.size(); ++i) place[m_finish[i]] = static_cast<int>(i) + 1;
    Payload over;
    over.U8(0).U8(0).U8(0).U8(0).U8(1);
    for (int p : place) over.I32(p);
    for (int i = 0; i < kSeats * 2; ++i) over.I32(0);  // captured and bonus scores
    std::string scores;
    int64_t results[kSeats];
    for (int i = 0; i < kSeats; ++i) {
        const int64_t score = int64_t(kScore[place[i] - 1]) * m_options.baseScore;
        results[i] = score;
        over.I64(score);
        scores += " " + std::to_string(score);
    }
    m_table.SendGame(-1, GAME_OVER, over.bytes);
    m_table.SendGame(-1, GAME_RESULT_COUNTDOWN,
                     Payload().I32(1).I32(static_cast<int32_t>(m_options.resultSeconds)).bytes);
    m_table.SendGame(-1, GAME_PHASE, Payload().U8(3).bytes);
    m_table.RecordResults(results);
    m_table.Log("game over, scores" + scores);
    m_state = Waiting;
    m_nDeadline = 0;
    m_nTurnSeat = 4;
    // The winner leads the next game.
    m_nStartSeat = m_finish.empty() ? 0 : m_finish[0];
    for (int i = 0; i < kSeats; ++i) {
        SeatState& s = m_seats[i];
        s.playing = false;
        s.trustee = false;
        s.ready = false;
        m_table.SetSeatState(i, 1);
        if (s.client)
            m_table.SendGame(i, GAME_SHOW_START_BUTTON, Payload().U8(1).bytes);
        else
            m_table.AnnounceReady(i);
    }
}

void TableGame::SendCardsLeft() {
    Payload left;
    for (const SeatState& s : m_seats) left.I32(s.hand.Count());
    m_table.SendGame(-1, GAME_CARDS_LEFT, left.bytes);
}

int TableGame::NextActive(int seat) const {
    for (int k = 1; k <= kSeats; ++k) {
        const int s = (seat + k) % kSeats;
        if (m_seats[s].hand.Count()) return s;
    }
    return seat;
}

int TableGame::ActiveCount() const {
    return static_cast<int>(std::count_if(m_seats, m_seats + kSeats,
                                          [](const SeatState& s) { return s.hand.Count() > 0; }));
}
