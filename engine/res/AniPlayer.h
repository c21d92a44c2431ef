// AniPlayer: what a widget shows. One play-frame record per frame, with the
// texture and the sound effect already resolved to handles; the player steps
// through them once per frame update and plays a frame's sound as it is shown.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

struct AniPlayFrame {
    int method = 0;
    int delay = 0;
    uint32_t texture = 0;
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    uint8_t alpha = 0;
    int offsetX = 0;
    int offsetY = 0;
    uint32_t effect = 0;  // sample handle, 0 = none
};

// Widgets rebind their content often, so records are pooled: taking gives a
// pooled record (cleared) or a new one; returned records stay until exit.
class AniPlayFramePool {
public:
    AniPlayFramePool() = default;
    ~AniPlayFramePool();
    AniPlayFramePool(const AniPlayFramePool&) = delete;
    AniPlayFramePool& operator=(const AniPlayFramePool&) = delete;

    static AniPlayFramePool& Instance();
    AniPlayFrame* Take();
    void Return(AniPlayFrame* record);
    size_t PooledCount() const { return m_free.size(); }

private:
    std::vector<AniPlayFrame*> m_free;
};

class AniPlayer {
public:
    AniPlayer() = default;
    ~AniPlayer() { Reset(); }
    AniPlayer(const AniPlayer&) = delete;
    AniPlayer& operator=(const AniPlayer&) = delete;

    // loops 0 stops, negative plays endlessly, n > 0 plays n passes of
    // (frame count div |step|) steps. A step of 0 is refused (0), as is a
    // player without frames.
    int SetPlay(int loops, int step, int mute);
    // SetPlay, then GoToFrame(0, mute, mark changed).
    int Play(int loops, int step, int mute);
    // Wraps the index into the frames, loads the frame's delay and, unless
    // muted or the sound is off, plays its effect. Marks the player changed
    // (until ClearChanged) when asked or when the index moved. The new index.
    int GoToFrame(int index, int mute, int markChanged);
    // 1 while playing, 0 when there is nothing (more) to do.
    int Update(int mute);
    int Stop();
    AniPlayFrame* GetCurrentFrame() const;
    // op 0 sets, 1 adds (at most 255), 2 subtracts (at least 0); on one
    // record, or on all for a negative index.
    void SetAlpha(int value, int op, int index);
    void ClearChanged() { m_changed = false; }
    int AddFrame(AniPlayFrame* record);
    // Returns every record to the pool; the construction state again.
    void Reset();

    int GetFrameCount() const { return static_cast<int>(m_frames.size()); }
    AniPlayFrame* GetFrame(int index) const;
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    void SetSize(int width, int height) {
        m_width = width;
        m_height = height;
    }
    int GetClip() const { return m_clip; }
    void SetClip(int clip) { m_clip = clip; }
    bool IsSoundOn() const { return m_sound; }
    bool IsStopped() const { return m_stopped; }
    bool IsChanged() const { return m_changed; }
    int GetIndex() const { return m_index; }
    int GetStep() const { return m_step; }
    int GetLoops() const { return m_loops; }
    int GetDelay() const { return m_delay; }

private:
    std::deque<AniPlayFrame*> m_frames;  // owned, from the pool
    int m_width = 0;
    int m_height = 0;
    int m_clip = 0;
    bool m_sound = true;
    bool m_stopped = true;
    bool m_changed = false;
    int m_index = 0;
    int m_step = 1;
    int m_loops = 0;
    int m_delay = 0;
};
