// PlayerRecord: one player of the match list, made from an entry of the
// server's player list.
#pragma once

#include <cstdint>

struct PlayerRecord {
    enum : int32_t { kEliminated = 0, kPlaying = 1, kFinished = 2 };

    uint32_t numId = 0;
    uint32_t areaId = 0;
    char name[64] = {};
    uint32_t rank = 0;  // the sort key
    uint32_t score = 0;
    uint32_t a = 0;  // carried as it came
    int32_t state = kPlaying;
    uint32_t wins = 0;
    uint32_t losses = 0;
    uint32_t draws = 0;
};
