/*
 * Stores an animation as an ordered list of heap-allocated frames and answers index, keyword and
 * size queries about it. InsertFrame is where frames come into being; DeleteFrame, ClearFrames and
 * the destructor free them, so a pointer from GetFrame lives only until one of these removes its
 * frame. Inserting or deleting shifts the indexes of later frames but does not move the frames
 * themselves.
 */
#include "engine/res/Animation.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/core/GbkText.h"
#include "engine/core/Log.h"

const char* AniFrame::Copy(char (&field)[kAniTextLength + 1], const char* text) {
    if (!text) text = "";
    // Cut at a character boundary so that no half of a GBK character stays.
    size_t length = 0;
    // Steps by whole characters: after 62 single bytes a two-byte character would reach 64, above
    // 63, so the copy stops at 62.
    for (const char* p = text; *p;) {
        const size_t size = static_cast<size_t>(GbkCharSize(p));
        if (length + size > kAniTextLength) break;
        length += size;
        p += size;
    }
    std::memcpy(field, text, length);
    field[length] = 0;
    return field;
}

Animation::~Animation() {
    ClearFrames();
}

int Animation::SetWidth(int w) {
    const int old = width;
    // Negative sizes become 0, which GetFrameWidth reads as "take the frame's own width".
    width = std::max(w, 0);
    return old;
}

int Animation::SetHeight(int h) {
    const int old = height;
    height = std::max(h, 0);
    return old;
}

int Animation::SetClip(int flag) {
    const int old = clip;
    clip = flag ? 1 : 0;
    return old;
}

int Animation::GetPlayFrameCount() const {
    return playFrameCount != 0 ? playFrameCount : GetFrameCount();
}

// Indexes are compared unsigned: a negative index is out of range.
IAniFrame* Animation::GetFrame(int index) const {
    if (static_cast<unsigned>(index) >= m_frames.size()) return nullptr;
    return m_frames[index];
}

IAniFrame* Animation::InsertFrame(int position) {
    const int count = GetFrameCount();
    // -1 appends, 0 also works on an empty list, and any other position must name an existing
    // frame: with 3 frames 2 is accepted and 3 refused.
    if (position != -1 && position != 0 && (position < 0 || position >= count)) {
        WriteLog(LOG_INFO, "无法在无效位置创建动画单元帧.");
        return nullptr;
    }
    AniFrame* frame = new (std::nothrow) AniFrame;
    if (!frame) {
        WriteLog(LOG_INFO, "无法在内存中创建动画单元帧数据.");
        return nullptr;
    }
    if (position == -1)
        m_frames.push_back(frame);
    else
        m_frames.insert(m_frames.begin() + position, frame);
    return frame;
}

int Animation::DeleteFrame(int index) {
    if (static_cast<unsigned>(index) >= m_frames.size()) {
        WriteLog(LOG_INFO, "无法删除无效位置的动画单元帧.#1");
        return 0;
    }
    delete m_frames[index];
    m_frames.erase(m_frames.begin() + index);
    return 1;
}

int Animation::ClearFrames() {
    for (AniFrame* frame : m_frames) delete frame;
    m_frames.clear();
    return 1;
}

const char* Animation::GetFrameKeyword(int index) const {
    if (static_cast<unsigned>(index) >= static_cast<unsigned>(GetPlayFrameCount())) return nullptr;
    IAniFrame* frame = GetFrame(index);
    return frame ? frame->GetKeyword() : nullptr;
}

int Animation::FindFrame(const char* keyword, int start) const {
    if (!keyword) return -1;
    // A negative start turns into a huge unsigned value, so the loop does not run and the result
    // is -1.
    for (unsigned i = static_cast<unsigned>(start); i < m_frames.size(); ++i)
        if (std::strcmp(m_frames[i]->GetKeyword(), keyword) == 0) return static_cast<int>(i);
    return -1;
}

int Animation::CountFrames(const char* keyword, int start) const {
    int count = 0;
    // A null keyword counts the frames from start on, whatever their keywords.
    for (unsigned i = static_cast<unsigned>(start); i < m_frames.size(); ++i)
        if (!keyword || std::strcmp(m_frames[i]->GetKeyword(), keyword) == 0) ++count;
    return count;
}

int Animation::GetFrameWidth(int index) const {
    if (width) return width;
    IAniFrame* frame = GetFrame(index);
    return frame ? frame->GetRectW() : 0;
}

int Animation::GetFrameHeight(int index) const {
    if (height) return height;
    IAniFrame* frame = GetFrame(index);
    return frame ? frame->GetRectH() : 0;
}
