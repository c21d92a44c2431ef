/*
 * Simulates a chat room inside the process, with no network behind it. Requests move a backend
 * through ordered stages, from idle to connected, logged in and in a room, and answer at once by
 * posting the matching notification. Entering a room builds the user list from a shared list of
 * names, and opening a camera starts one thread that draws and delivers a picture for each open
 * camera in every period. Requests and thread share the user list under m_lock, and the thread
 * must be joined before the callback or the object goes.
 */
#include "platform/media/local/LocalMedia.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/media/MediaBackend.h"

namespace platform::media {
namespace {

// Guards g_roomUsers, which lives outside any backend. EnterRoom takes it while holding m_lock, so
// code holding this lock must not go on to take m_lock.
std::mutex g_roomLock;
std::vector<std::string> g_roomUsers = {"本地玩家2", "本地玩家3", "本地玩家4"};

// 3 x 5 digit shapes, one row per 3 bits (top row first).
constexpr uint16_t kDigits[10] = {
    0b111'101'101'101'111, 0b010'110'010'010'111, 0b111'001'111'100'111, 0b111'001'111'001'111,
    0b101'101'111'001'001, 0b111'100'111'001'111, 0b111'100'111'101'111, 0b111'001'010'010'010,
    0b111'101'111'101'111, 0b111'101'111'001'111,
};

struct Bgr {
    uint8_t b, g, r;
};

// Six colours repeat by id: user 7 gets entry 1, the same as user 1.
Bgr UserColour(uint32_t user) {
    static const Bgr palette[] = {{40, 40, 200},  {40, 170, 40},  {200, 90, 30},
                                  {30, 170, 200}, {170, 40, 170}, {200, 200, 40}};
    return palette[user % (sizeof palette / sizeof palette[0])];
}

// Needs scale of at least 1. Only the last decimal digit is drawn, so user 12 shows a 2. The top
// left cell is bit 14 and the bottom right bit 0: for digit 1, column 1 of row 0 is bit 4 * 3 + 1
// = 13, which is set.
bool InDigit(uint32_t number, int x, int y, int originX, int originY, int scale) {
    int cx = (x - originX) / scale;
    int cy = (y - originY) / scale;
    // The left and top edges are tested on the pixel because division rounds towards zero: one
    // pixel left of the origin still gives cx 0 when scale is above 1.
    if (x < originX || y < originY || cx >= 3 || cy >= 5) return false;
    return (kDigits[number % 10] >> ((4 - cy) * 3 + (2 - cx))) & 1;
}

class LocalMedia final : public MediaBackend {
public:
    ~LocalMedia() override { StopThread(); }
    const char* Name() const override { return "local"; }

    // Needs a window from InitSDK. The host only has to be non-empty, as nothing is opened.
    uint32_t Connect(const char* host, uint32_t port) override {
        if (!Initialised()) return MEDIA_ERROR_NOT_READY;
        if (!host || !*host) return MEDIA_ERROR_ARGUMENT;
        {
            std::lock_guard guard(m_lock);
            // Taking the larger stage means that connecting again does not throw a user out of a
            // login or room.
            m_stage = std::max(m_stage, Stage::Connected);
        }
        Notify(MEDIA_NOTIFY_CONNECT, 1, 0);
        return MEDIA_OK;
    }

    // The stage is tested before the name, so an empty name before Connect reports not ready.
    // Password and flag are not looked at. The name reaches the user list at the next EnterRoom.
    uint32_t Login(const char* user, const char* password, uint32_t flag) override {
        {
            std::lock_guard guard(m_lock);
            if (m_stage < Stage::Connected) return MEDIA_ERROR_NOT_READY;
            if (!user || !*user) return MEDIA_ERROR_ARGUMENT;
            m_ownName = user;
            m_stage = std::max(m_stage, Stage::LoggedIn);
        }
        Notify(MEDIA_NOTIFY_LOGIN, kLocalOwnId, 0);
        return MEDIA_OK;
    }

    // Rebuilds the list from scratch, so entering again closes all cameras. The own user comes
    // first and the others get the ids that follow: with three names the last is kLocalOwnId + 3
    // and the reported count is 4.
    uint32_t EnterRoom(uint32_t room, const char* password, uint32_t flag) override {
        size_t count;
        {
            std::lock_guard guard(m_lock);
            if (m_stage < Stage::LoggedIn) return MEDIA_ERROR_NOT_READY;
            m_stage = Stage::InRoom;
            m_room = room;
            m_users.clear();
            m_users.push_back({kLocalOwnId, m_ownName, false});
            std::lock_guard roomGuard(g_roomLock);
            uint32_t id = kLocalOwnId;
            for (const std::string& name : g_roomUsers) m_users.push_back({++id, name, false});
            count = m_users.size();
        }
        Notify(MEDIA_NOTIFY_ENTER_ROOM, room, 0);
        Notify(MEDIA_NOTIFY_ONLINE_USERS, count, static_cast<LPARAM>(room));
        return MEDIA_OK;
    }

    uint32_t GetOnlineUser(uint32_t* ids, uint32_t* count) override {
        if (!count) return MEDIA_ERROR_ARGUMENT;
        std::lock_guard guard(m_lock);
        if (!ids) {
            *count = static_cast<uint32_t>(m_users.size());
            return MEDIA_OK;
        }
        uint32_t n = std::min<uint32_t>(*count, static_cast<uint32_t>(m_users.size()));
        for (uint32_t i = 0; i < n; ++i) ids[i] = m_users[i].id;
        *count = n;
        return MEDIA_OK;
    }

    // Works only for users in the current list, so a room must be entered first.
    uint32_t UserCameraControl(uint32_t user, uint32_t open) override {
        {
            std::lock_guard guard(m_lock);
            User* u = Find(user);
            if (!u) return MEDIA_ERROR_ARGUMENT;
            u->camera = open != 0;
            // One thread serves all cameras and keeps running when they are closed. It is joinable
            // until StopThread joins it, so a new one starts only after Release. m_stop must be
            // cleared first or the new thread would return at once.
            if (open && !m_thread.joinable()) {
                m_stop = false;
                m_thread = std::thread([this] { Run(); });
            }
        }
        Notify(MEDIA_NOTIFY_CAMERA_STATE, user, open ? MEDIA_CAMERA_OPEN : MEDIA_CAMERA_CLOSED);
        return MEDIA_OK;
    }

    uint32_t GetUserName(uint32_t user, char* name, uint32_t size) override {
        std::lock_guard guard(m_lock);
        User* u = Find(user);
        return u ? CopyName(u->name, name, size) : MEDIA_ERROR_ARGUMENT;
    }

    // The room number is ignored, and no notification is posted. The frame thread goes on but
    // finds no users to draw.
    uint32_t LeaveRoom(uint32_t room) override {
        std::lock_guard guard(m_lock);
        if (m_stage == Stage::InRoom) m_stage = Stage::LoggedIn;
        m_users.clear();
        return MEDIA_OK;
    }

    uint32_t Logout() override {
        // Called before the guard, since LeaveRoom takes the same non-recursive lock.
        LeaveRoom(kAnyRoom);
        std::lock_guard guard(m_lock);
        // Taking the smaller stage lowers a login to Connected but leaves Idle as it is.
        m_stage = std::min(m_stage, Stage::Connected);
        return MEDIA_OK;
    }

    // The thread goes first, so no frame is being delivered when the base drops the callback. With
    // the window forgotten as well, Connect reports not ready until InitSDK is called again.
    uint32_t Release() override {
        StopThread();
        {
            std::lock_guard guard(m_lock);
            m_users.clear();
            m_stage = Stage::Idle;
        }
        return MediaBackend::Release();
    }

private:
    // The order carries meaning: requests compare stages with < and move between them with max and
    // min.
    enum class Stage { Idle, Connected, LoggedIn, InRoom };
    struct User {
        uint32_t id;
        std::string name;
        bool camera;
    };

    // The caller must hold m_lock, and the pointer is good only until m_users changes.
    User* Find(uint32_t id) {
        for (User& u : m_users)
            if (u.id == id) return &u;
        return nullptr;
    }

    // Setting m_stop under the lock keeps the wake-up from slipping in between the thread's test
    // and its wait. The join is made without the lock because Run needs it to get out. Calling
    // this from the video callback would make the thread wait for itself.
    void StopThread() {
        {
            std::lock_guard guard(m_lock);
            m_stop = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable()) m_thread.join();
    }

    void Run() {
        BITMAPINFOHEADER header;
        header.biWidth = kLocalFrameWidth;
        header.biHeight = kLocalFrameHeight;
        header.biSizeImage = kLocalFrameWidth * kLocalFrameHeight * 3;
        for (uint64_t frame = 0;; ++frame) {
            std::vector<uint32_t> open;
            {
                std::unique_lock guard(m_lock);
                // Serves as both the frame clock and the stop signal: a timeout goes on to draw, a
                // stop returns at once. The wait comes first, so a new thread's first frame is one
                // period late. The lock is released while waiting.
                if (m_wake.wait_for(guard, std::chrono::milliseconds(kLocalFramePeriodMs),
                                    [this] { return m_stop; }))
                    return;
                for (const User& u : m_users)
                    if (u.camera) open.push_back(u.id);
            }
            // Works from copied ids, without the lock, so a camera closed meanwhile may still
            // deliver this one frame.
            for (uint32_t user : open) {
                std::vector<uint8_t> pixels =
                    MakeLocalFrame(user, frame, kLocalFrameWidth, kLocalFrameHeight);
                DeliverFrame(user, pixels.data(), static_cast<uint32_t>(pixels.size()), header);
            }
        }
    }

    std::mutex m_lock;  // everything below; never held while a frame is delivered
    std::condition_variable m_wake;
    std::thread m_thread;
    bool m_stop = false;
    Stage m_stage = Stage::Idle;
    std::string m_ownName;
    uint32_t m_room = 0;
    std::vector<User> m_users;
};

}  // namespace

std::unique_ptr<MediaBackend> CreateLocalMedia() {
    return std::make_unique<LocalMedia>();
}

// Rooms already entered keep their copy; the new names show at the next EnterRoom.
void SetLocalRoomUsers(const std::vector<std::string>& names) {
    std::lock_guard guard(g_roomLock);
    g_roomUsers = names;
}

// Depends only on its arguments, so the same user, frame number and size give the same bytes. Rows
// are packed at width * 3 bytes.
std::vector<uint8_t> MakeLocalFrame(uint32_t user, uint64_t frame, int width, int height) {
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 3);
    const Bgr colour = UserColour(user);
    // Makes the digit about half of what would fit. At 120 x 90, min(40, 18) / 2 gives scale 9, a
    // digit of 27 x 45 and an origin of (46, 22). The floor of 1 keeps InDigit from dividing by
    // zero on tiny pictures.
    const int scale = std::max(1, std::min(width / 3, height / 5) / 2);
    const int originX = (width - 3 * scale) / 2;
    const int originY = (height - 5 * scale) / 2;
    // Moves the diagonal stripes 2 pixels a frame. Light and dark bands of 16 repeat every 32
    // pixels, so the step from 62 back to 0 after 32 frames, two full repeats, shows no jump.
    const int shift = static_cast<int>(frame % 32) * 2;
    for (int y = 0; y < height; ++y) {
        // Bottom-up: the buffer's first row is the picture's last.
        uint8_t* row = pixels.data() + static_cast<size_t>(height - 1 - y) * width * 3;
        for (int x = 0; x < width; ++x) {
            Bgr p;
            if (InDigit(user, x, y, originX, originY, scale)) {
                p = {255, 255, 255};
            } else {
                bool light = ((x + y + shift) / 16) % 2 == 0;
                p = light ? colour
                          : Bgr{static_cast<uint8_t>(colour.b / 3),
                                static_cast<uint8_t>(colour.g / 3),
                                static_cast<uint8_t>(colour.r / 3)};
            }
            row[x * 3] = p.b;
            row[x * 3 + 1] = p.g;
            row[x * 3 + 2] = p.r;
        }
    }
    return pixels;
}

}  // namespace platform::media
