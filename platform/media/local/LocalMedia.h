// The "local" backend: a simulated room on this machine, so video panels show
// live pictures without a camera or a server. Connect, login and enter-room
// succeed at once (reported through the queue like real answers); the room
// holds the own user (id 1) and the users named by SetLocalRoomUsers (ids 2,
// 3, ... in that order), each with a camera present but closed. Once a camera
// is opened, a thread of the backend's own hands that user a generated
// 160 x 120 24-bit bottom-up frame eight times a second: moving diagonal
// bands in the user's colour with the user's number on them.
#pragma once

#include <string>
#include <vector>

#include "platform/media/Media.h"

namespace platform::media {

constexpr int kLocalFrameWidth = 160;
constexpr int kLocalFrameHeight = 120;
constexpr int kLocalFramePeriodMs = 125;
constexpr uint32_t kLocalOwnId = 1;

// The other users of the room entered next (GBK names); three users when
// never set.
void SetLocalRoomUsers(const std::vector<std::string>& names);

// The frame the local room sends for `user` as frame number `frame`: rows of
// 3 * width bytes, bottom row first, each pixel blue, green, red.
std::vector<uint8_t> MakeLocalFrame(uint32_t user, uint64_t frame, int width, int height);

}  // namespace platform::media
