/*
 * Steps through a list of frame records for a limited or endless number of steps. SetPlay sets
 * that number, GoToFrame selects a frame, loads its delay and plays its effect, and Update counts
 * the delay down and then moves on. The records come from a shared pool, and Reset returns them to
 * it.
 */
#include "engine/res/AniPlayer.h"

#include <algorithm>
#include <cstdlib>

#include "engine/sound/Sound.h"

namespace {
// Players living in static objects may outlast the pool; past its end their
// records are deleted instead of pooled.
bool g_poolGone = false;
}  // namespace

AniPlayFramePool::~AniPlayFramePool() {
    for (AniPlayFrame* record : m_free) delete record;
    m_free.clear();
    g_poolGone = true;
}

AniPlayFramePool& AniPlayFramePool::Instance() {
    static AniPlayFramePool pool;
    return pool;
}

AniPlayFrame* AniPlayFramePool::Take() {
    // g_poolGone is tested first, so m_free isn't touched once the pool is destroyed.
    if (g_poolGone || m_free.empty()) return new AniPlayFrame;
    AniPlayFrame* record = m_free.back();
    m_free.pop_back();
    *record = AniPlayFrame{};
    return record;
}

void AniPlayFramePool::Return(AniPlayFrame* record) {
    if (g_poolGone)
        delete record;
    else if (record)
        m_free.push_back(record);
}

int AniPlayer::SetPlay(int loops, int step, int mute) {
    if (m_frames.empty() || step == 0) return 0;
    // m_loops counts steps, not rounds: 2 loops of 8 frames at step 2 or -2 give 2 * (8 / 2) = 8.
    // A value of -1 runs without end.
    if (loops < 0)
        m_loops = -1;
    else
        m_loops = loops * (GetFrameCount() / std::abs(step));
    m_step = step;
    m_sound = !mute;
    m_stopped = loops == 0;
    return 1;
}

int AniPlayer::Play(int loops, int step, int mute) {
    SetPlay(loops, step, mute);
    return GoToFrame(0, mute, 1);
}

int AniPlayer::GoToFrame(int index, int mute, int markChanged) {
    if (m_frames.empty()) return 0;
    const int count = GetFrameCount();
    // The remainder can be negative, hence the added count: of 5 frames, index -1 gives 4 and 7
    // gives 2.
    const int wrapped = (count + index % count) % count;
    // Combined, not overwritten: setting the frame just reached once more
    // before the widget drew it must not hide the change from the draw.
    m_changed = m_changed || markChanged || wrapped != m_index;
    m_index = wrapped;
    const AniPlayFrame* frame = m_frames[wrapped];
    m_delay = frame->delay;
    if (!mute && m_sound && frame->effect) PlayEffect(frame->effect);
    return wrapped;
}

int AniPlayer::Update(int mute) {
    if (m_loops == 0 || m_stopped) return 0;
    if (m_index >= GetFrameCount()) return 1;
    // A delay of 3 lets three calls pass and the fourth moves on.
    if (m_delay-- > 0) return 1;
    m_delay = 0;
    if (m_loops != -1) --m_loops;
    // The last step is spent without moving: one loop of 4 frames from frame 0 ends resting on
    // frame 3.
    if (m_loops == 0) return 0;
    GoToFrame(m_index + m_step, mute, 0);
    return 1;
}

int AniPlayer::Stop() {
    if (m_frames.empty()) return 0;
    m_loops = 0;
    m_stopped = true;
    return 1;
}

AniPlayFrame* AniPlayer::GetFrame(int index) const {
    // As unsigned, a negative index becomes huge and fails the same test.
    if (static_cast<unsigned>(index) >= m_frames.size()) return nullptr;
    return m_frames[index];
}

AniPlayFrame* AniPlayer::GetCurrentFrame() const {
    return GetFrame(m_index);
}

void AniPlayer::SetAlpha(int value, int op, int index) {
    if (m_frames.empty() || index >= GetFrameCount()) return;
    auto apply = [&](AniPlayFrame* record) {
        switch (op) {
            case 0:
                // Keeps only the low eight bits, whereas the other two operations clamp to 0 to
                // 255.
                record->alpha = static_cast<uint8_t>(value);
                break;
            case 1:
                record->alpha = static_cast<uint8_t>(std::clamp(record->alpha + value, 0, 255));
                break;
            case 2:
                record->alpha = static_cast<uint8_t>(std::clamp(record->alpha - value, 0, 255));
                break;
            default:
                break;
        }
    };
    if (index < 0)
        for (AniPlayFrame* record : m_frames) apply(record);
    else
        apply(m_frames[index]);
}

int AniPlayer::AddFrame(AniPlayFrame* record) {
    if (!record) return 0;
    // The player now holds the record until Reset returns it to the pool, so it mustn't be added
    // twice.
    m_frames.push_back(record);
    return 1;
}

void AniPlayer::Reset() {
    for (AniPlayFrame* record : m_frames) AniPlayFramePool::Instance().Return(record);
    m_frames.clear();
    m_width = m_height = m_clip = 0;
    m_sound = true;
    m_stopped = true;
    m_changed = false;
    m_index = 0;
    m_step = 1;
    m_loops = 0;
    m_delay = 0;
}
