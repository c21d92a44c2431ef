#include "tools/table-server/TableGame.h"

#include <algorithm>
#include <cstring>

namespace {

// The ids of cards as a record's array (at most its room).
CardIdList IdList(const CardList& cards) {
    CardIdList list;
    for (const Card& c : cards) {
        if (list.count == kMaxCardIds) break;
        list.ids[list.count++] = c.id;
    }
    return list;
}

CardList FromIdList(const CardIdList& list) {
    CardList cards;
    for (int i = 0; i < list.count; ++i) cards.Add(Card(list.ids[i]));
    return cards;
}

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
        Send(seat, GAME_SHOW_START_BUTTON, ByteMsg{1});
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
    Send(-1, GAME_START, GameStartMsg{0, m_options.baseScore});
    // Sent while the phase is still idle, so the table does not answer it.
    Send(-1, GAME_ROUND_INFO, RoundInfoMsg{0, m_options.baseScore, kNoSeat});
    Send(-1, GAME_PHASE, ByteMsg{1});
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
            DealMsg deal{0, seat, {}};
            deal.cards.ids[deal.cards.count++] = id;
            Send(seat, GAME_DEAL, deal);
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
    Send(-1, GAME_PHASE, ByteMsg{2});
    Send(-1, GAME_TRUSTEE_TIME, TrusteeTimeMsg{static_cast<int>(m_options.trusteeSeconds)});
    Send(-1, GAME_QUICK_TALK, IntMsg{1});
    m_lastPlay.Clear();
    m_nLastPlaySeat = m_nStartSeat;
    StartTurn(m_nStartSeat, now);
}

void TableGame::SendTurn(int to, uint32_t seconds, bool withButtons) {
    const bool freeLead = m_nLastPlaySeat == m_nTurnSeat;
    // The play to beat goes first: the table tells a free lead by its seat.
    Send(to, GAME_PLAY_TO_BEAT, PlayToBeatMsg{m_nLastPlaySeat, IdList(m_lastPlay)});
    // Hint, play and pass; no pass on a free lead. A seat the server plays
    // for gets none: its table would draw them under the manual button.
    const int32_t buttons = !withButtons ? 0 : freeLead ? 6 : 7;
    Send(to, GAME_TURN, TurnMsg{m_nTurnSeat, buttons, buttons, static_cast<int>(seconds)});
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
    Send(seat, GAME_TRUSTEE,
         TrusteeMsg{seat, static_cast<uint8_t>(on ? 1 : 0), std::min(s.trusteeCount, 3)});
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
            if (!IsSentGameMessage(id, data, length))
                return m_table.Log("seat " + std::to_string(seat) + " refused 1064: size " +
                                   std::to_string(length));
            SpeakAskMsg said;
            said.Read(data);
            // Relayed with the sender's own seat, whatever the payload says.
            Send(-1, GAME_SPEAK, SpeakMsg{seat, said.cmdid});
            return;
        }
        default:
            return;
    }
}

void TableGame::OnTrustee(int seat, const uint8_t* data, size_t length, uint64_t now) {
    TrusteeMsg asked;
    if (IsSentGameMessage(GAME_TRUSTEE, data, length)) asked.Read(data);
    if (!IsSentGameMessage(GAME_TRUSTEE, data, length) || asked.seat != seat ||
        m_state != Playing || !m_seats[seat].playing) {
        m_table.Log("seat " + std::to_string(seat) + " refused 1047");
        return;
    }
    const bool on = asked.on != 0;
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
    PlayCardsMsg play;
    const bool whole = IsSentGameMessage(GAME_PLAY_CARDS, data, length);
    if (whole) play.Read(data);
    std::string why;
    CardList cards;
    if (!whole) {
        why = "size " + std::to_string(length);
    } else if (play.seat != seat) {
        why = "seat " + std::to_string(play.seat) + " is not the sender's";
    } else if (m_state != Playing || m_nTurnSeat != seat || IsRobot(seat)) {
        why = "not its turn";
    } else {
        if (play.cards.clamped) {
            why = "count out of range";
        } else {
            cards = FromIdList(play.cards);
            const bool freeLead = m_nLastPlaySeat == seat;
            if (cards.Count() == 0 && freeLead)
                why = "a pass on a free lead";
            else if (!HandHolds(m_seats[seat].hand, cards))
                why = "cards " + IdsText(cards) + " not in the hand";
            else if (cards.Count() && !CanBeat(freeLead, m_lastPlay, cards))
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
    Send(-1, GAME_PLAY_CARDS, PlayCardsMsg{seat, IdList(cards)});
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
            SendFinishOrder();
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
        Send(-1, GAME_CLEAR_SEATS, ByteMsg{0});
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
    SendFinishOrder();
    // Places 1 to 4 score +2, +1, -1, -2 base scores.
    static const int kScore[kSeats] = {2, 1, -1, -2};
    int place[kSeats] = {4, 4, 4, 4};
    for (size_t i = 0; i < m_finish.size(); ++i) place[m_finish[i]] = static_cast<int>(i) + 1;
    // Shown and celebrated; no captured or bonus scores.
    GameOverMsg over;
    over.celebrate = 1;
    std::string scores;
    int64_t results[kSeats];
    for (int i = 0; i < kSeats; ++i) {
        over.place[i] = place[i];
        over.score[i] = int64_t(kScore[place[i] - 1]) * m_options.baseScore;
        results[i] = over.score[i];
        scores += " " + std::to_string(over.score[i]);
    }
    Send(-1, GAME_OVER, over);
    Send(-1, GAME_RESULT_COUNTDOWN, IntPairMsg{1, static_cast<int>(m_options.resultSeconds)});
    Send(-1, GAME_PHASE, ByteMsg{3});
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
            Send(i, GAME_SHOW_START_BUTTON, ByteMsg{1});
        else
            m_table.AnnounceReady(i);
    }
}

void TableGame::SendCardsLeft() {
    SeatIntsMsg left;
    for (int i = 0; i < kSeats; ++i) left.value[i] = m_seats[i].hand.Count();
    Send(-1, GAME_CARDS_LEFT, left);
}

// The seats in the order they went out, nobody after them.
void TableGame::SendFinishOrder() {
    FinishOrderMsg order;
    for (int i = 0; i < kSeats; ++i)
        order.seats[i] = i < static_cast<int>(m_finish.size()) ? m_finish[i] : kNoSeat;
    order.count = static_cast<int>(m_finish.size());
    Send(-1, GAME_FINISH_ORDER, order);
}

template <class Msg>
void TableGame::Send(int to, uint16_t id, const Msg& record) {
    const auto bytes = record.Write();
    m_table.SendGame(to, id, std::vector<uint8_t>(bytes.begin(), bytes.end()));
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
