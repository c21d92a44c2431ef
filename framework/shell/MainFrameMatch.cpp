// The match mode's player list, ranking and clock.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "framework/net/BiosStream.h"
#include "framework/panels/UserList.h"
#include "framework/shell/MainFrame.h"

namespace {

// The working list of a sequence never holds more than this many players.
constexpr size_t kMaxPlayers = 4096;

}  // namespace

// One ranking may span several packets: each adds its entries to m_working, and only the one with
// moreFollows clear sorts the list and publishes it as m_players. Until then readers such as
// GetPlayerScore keep seeing the previous ranking.
void MainFrame::OnPacketPlayerList(const void* body, int length) {
    auto data = std::make_unique<PlayerListData>();
    std::memset(data.get(), 0, sizeof *data);
    try {
        BiosStream s = BiosStream::Reader(body, length > 0 ? static_cast<size_t>(length) : 0);
        Decode(s, *data);
    } catch (const std::exception&) {
        // A body that fails to decode is dropped whole; what earlier packets of the sequence
        // collected stays in m_working.
        return;
    }
    int self[2];
    if (!GetSelfId(self)) return;
    const uint32_t count = std::min<uint32_t>(data->count, kMaxPlayerListEntries);
    for (uint32_t i = 0; i < count; ++i) {
        const PlayerListEntry& e = data->entries[i];
        PlayerRecord record;
        record.numId = e.numId;
        record.areaId = e.areaId;
        record.rank = e.rank;
        record.score = e.score;
        record.a = e.a;
        record.state = e.state == 0   ? PlayerRecord::kEliminated
                       : e.state == 2 ? PlayerRecord::kFinished
                                      : PlayerRecord::kPlaying;
        record.wins = e.wins;
        record.losses = e.losses;
        record.draws = e.draws;
        const bool own =
            static_cast<int>(e.numId) == self[0] && static_cast<int>(e.areaId) == self[1];
        if (own || m_bNameDisplay) {
            std::memcpy(record.name, e.name, strnlen(e.name, sizeof e.name));
        } else {
            // The number is the player's place in arrival order: with three players collected, the
            // next is "玩家4号". For a player already in the list this is provisional and replaced
            // below.
            std::snprintf(record.name, sizeof record.name, "玩家%d号",
                          static_cast<int>(m_working.size()) + 1);
        }
        auto same = std::find_if(m_working.begin(), m_working.end(), [&](const PlayerRecord& p) {
            return p.numId == record.numId && p.areaId == record.areaId;
        });
        if (same != m_working.end()) {
            // Must come before the assignment, which would overwrite the earlier name.
            std::memcpy(record.name, same->name, sizeof record.name);  // the earlier name stays
            *same = record;
        } else if (m_working.size() < kMaxPlayers) {
            m_working.push_back(record);
        }
        // The game hears of each entry at once, before the list is published, and also of entries
        // the full working list did not take.
        if (m_pGameArea)
            m_pGameArea->OnPlayerList(static_cast<int>(e.numId), static_cast<int>(e.areaId),
                                      e.score);
    }
    if (data->moreFollows) return;

    // Stable, so players of equal rank keep their arrival order.
    std::stable_sort(m_working.begin(), m_working.end(),
                     [](const PlayerRecord& a, const PlayerRecord& b) { return a.rank < b.rank; });
    auto own = std::find_if(m_working.begin(), m_working.end(), [&](const PlayerRecord& p) {
        return static_cast<int>(p.numId) == self[0] && static_cast<int>(p.areaId) == self[1];
    });
    // Moves the own player to the front and shifts the others down in order: ranks 1, 2, 3 with
    // the own player third become 3, 1, 2.
    if (own != m_working.end()) std::rotate(m_working.begin(), own, own + 1);
    m_players = std::move(m_working);
    // A moved-from vector has no guaranteed content; the next sequence must start empty.
    m_working.clear();

    if (UserList* list = FindUserListMatch()) {
        list->ClearRows();
        for (const PlayerRecord& p : m_players) list->FillMatchRow(UserKey{p.numId, p.areaId}, &p);
    }
    if (!m_players.empty() && static_cast<int>(m_players[0].numId) == self[0] &&
        static_cast<int>(m_players[0].areaId) == self[1]) {
        SetSelfName(m_players[0].name);
        SetRank(m_players[0].rank, data->totalNumber);
    }
}

// A result of 0 means either a score of 0 or a player not in the published list.
uint32_t MainFrame::GetPlayerScore(int numId, int areaId) {
    for (const PlayerRecord& p : m_players) {
        if (static_cast<int>(p.numId) == numId && static_cast<int>(p.areaId) == areaId)
            return p.score;
    }
    return 0;
}
