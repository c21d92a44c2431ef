// Animations: frames that name a texture resource, a source rectangle in it,
// an offset, an alpha, a delay, a drawing method and optionally a sound
// effect. The resource manager reads them from animation scripts; players
// (AniPlayer.h) step through them.
#pragma once

#include <cstdint>
#include <deque>

// Text fields hold at most this many bytes plus the terminating NUL; longer
// text is cut at a character boundary.
constexpr int kAniTextLength = 63;

// Number setters return the former value, text setters the stored text. A frame got from an
// animation stays the animation's property.
class IAniFrame {
public:
    virtual ~IAniFrame() = default;
    virtual void Release() = 0;
    virtual const char* SetKeyword(const char* text) = 0;
    virtual const char* GetKeyword() const = 0;
    virtual bool HasKeyword() const = 0;
    virtual int SetDelay(int delay) = 0;
    virtual int GetDelay() const = 0;
    virtual int SetMethod(int method) = 0;
    virtual int GetMethod() const = 0;
    virtual int SetOffsetX(int x) = 0;
    virtual int GetOffsetX() const = 0;
    virtual int SetOffsetY(int y) = 0;
    virtual int GetOffsetY() const = 0;
    virtual const char* SetTexture(const char* text) = 0;
    virtual const char* GetTexture() const = 0;
    virtual bool HasTexture() const = 0;
    virtual int SetRectX(int x) = 0;
    virtual int GetRectX() const = 0;
    virtual int SetRectY(int y) = 0;
    virtual int GetRectY() const = 0;
    virtual int SetRectW(int w) = 0;
    virtual int GetRectW() const = 0;
    virtual int SetRectH(int h) = 0;
    virtual int GetRectH() const = 0;
    virtual uint8_t SetAlpha(uint8_t alpha) = 0;
    virtual uint8_t GetAlpha() const = 0;
    virtual const char* SetEffect(const char* text) = 0;
    virtual const char* GetEffect() const = 0;
    virtual bool HasEffect() const = 0;
};

// Holds its texts in fixed buffers inside the object, so the pointers the getters return last as
// long as the frame and show later changes. A new frame has empty texts and zero numbers, alpha
// included; whoever inserts one has to set what it needs.
class AniFrame final : public IAniFrame {
public:
    // For frames made with new that no Animation holds. A frame in a list has to go through
    // DeleteFrame or ClearFrames, since the list would keep the pointer and delete it again.
    void Release() override { delete this; }
    // Text setters copy the text (null = "") and return the frame's buffer.
    const char* SetKeyword(const char* text) override { return Copy(m_keyword, text); }
    const char* GetKeyword() const override { return m_keyword; }
    bool HasKeyword() const override { return m_keyword[0] != 0; }
    int SetDelay(int delay) override { return Swap(m_delay, delay); }
    int GetDelay() const override { return m_delay; }
    int SetMethod(int method) override { return Swap(m_method, method); }
    int GetMethod() const override { return m_method; }
    int SetOffsetX(int x) override { return Swap(m_offsetX, x); }
    int GetOffsetX() const override { return m_offsetX; }
    int SetOffsetY(int y) override { return Swap(m_offsetY, y); }
    int GetOffsetY() const override { return m_offsetY; }
    const char* SetTexture(const char* text) override { return Copy(m_texture, text); }
    const char* GetTexture() const override { return m_texture; }
    bool HasTexture() const override { return m_texture[0] != 0; }
    int SetRectX(int x) override { return Swap(m_rectX, x); }
    int GetRectX() const override { return m_rectX; }
    int SetRectY(int y) override { return Swap(m_rectY, y); }
    int GetRectY() const override { return m_rectY; }
    int SetRectW(int w) override { return Swap(m_rectW, w); }
    int GetRectW() const override { return m_rectW; }
    int SetRectH(int h) override { return Swap(m_rectH, h); }
    int GetRectH() const override { return m_rectH; }
    uint8_t SetAlpha(uint8_t alpha) override { return Swap(m_alpha, alpha); }
    uint8_t GetAlpha() const override { return m_alpha; }
    const char* SetEffect(const char* text) override { return Copy(m_effect, text); }
    const char* GetEffect() const override { return m_effect; }
    bool HasEffect() const override { return m_effect[0] != 0; }

private:
    // Gives the number setters their result: with a delay of 5, SetDelay(8) stores 8 and returns
    // 5.
    template <typename T>
    static T Swap(T& field, T value) {
        T old = field;
        field = value;
        return old;
    }
    // Taking the field as an array reference ties it to the size of kAniTextLength + 1; a buffer
    // of another size does not compile.
    static const char* Copy(char (&field)[kAniTextLength + 1], const char* text);

    // The zeroed buffers make the getters return a terminated "" before a setter has run, which
    // the Has methods read as not set.
    char m_keyword[kAniTextLength + 1] = {};
    int m_delay = 0;
    int m_method = 0;
    int m_offsetX = 0;
    int m_offsetY = 0;
    char m_texture[kAniTextLength + 1] = {};
    int m_rectX = 0;
    int m_rectY = 0;
    // Width and height of the source rectangle; GetFrameWidth and GetFrameHeight fall back on them
    // when the animation has no size of its own.
    int m_rectW = 0;
    int m_rectH = 0;
    uint8_t m_alpha = 0;
    char m_effect[kAniTextLength + 1] = {};
};

// Failure shows in the result: null from GetFrame, InsertFrame and GetFrameKeyword, -1 from
// FindFrame, 0 from DeleteFrame. Indexes start at 0 and hold only until the next insertion or
// deletion before them.
class IAnimation {
public:
    virtual ~IAnimation() = default;
    virtual void Release() = 0;
    virtual int SetWidth(int w) = 0;
    virtual int GetWidth() const = 0;
    virtual int SetHeight(int h) = 0;
    virtual int GetHeight() const = 0;
    virtual int SetClip(int clip) = 0;
    virtual int GetClip() const = 0;
    // May differ from GetFrameCount when a play count is set, so a caller that runs up to it must
    // expect null from GetFrame.
    virtual int GetPlayFrameCount() const = 0;
    virtual int GetFrameCount() const = 0;
    virtual IAniFrame* GetFrame(int index) const = 0;
    virtual IAniFrame* InsertFrame(int position) = 0;
    virtual int DeleteFrame(int index) = 0;
    virtual int ClearFrames() = 0;
    virtual const char* GetFrameKeyword(int index) const = 0;
    virtual int FindFrame(const char* keyword, int start) const = 0;
    virtual int CountFrames(const char* keyword, int start) const = 0;
    virtual int GetFrameWidth(int index) const = 0;
    virtual int GetFrameHeight(int index) const = 0;
};

// The header of the animation data; the byte-coded form begins with its
// magic, which this system recognises only to refuse it.
struct AniDataHeader {
    // LoadAnimationData compares the first bytes of the input with these to choose the reader.
    static constexpr uint8_t kMagic[4] = {0x89, 0x41, 0x4E, 0x49};
    static constexpr uint32_t kVersion = 0x020502D2;

    // A virtual destructor rules out filling the structure with a raw memory copy; its fields have
    // to be set one by one.
    virtual ~AniDataHeader() = default;

    uint8_t magic[4] = {kMagic[0], kMagic[1], kMagic[2], kMagic[3]};
    uint32_t version = kVersion;
    uint32_t one = 1;
    uint32_t headerSize = 36;
    // 0 in width or height means no size of its own: the size is then taken from a frame.
    int width = 0;
    int height = 0;
    // SetClip reduces its argument to 0 or 1 before storing it here.
    int clip = 0;
    int playFrameCount = 0;  // 0: all frames
};

// Inherits its size, clip flag and play count as public header fields. The setters keep sizes at 0
// or more and clip at 0 or 1, which a direct write to the fields would bypass.
class Animation final : public IAnimation, public AniDataHeader {
public:
    Animation() = default;
    ~Animation() override;
    // Copying is barred because two objects would hold the same frame pointers and both delete
    // them.
    Animation(const Animation&) = delete;
    Animation& operator=(const Animation&) = delete;

    // Deletes the frames too, through the destructor, so the animation must come from new and must
    // not be used afterwards.
    void Release() override { delete this; }
    int SetWidth(int w) override;
    int GetWidth() const override { return width; }
    int SetHeight(int h) override;
    int GetHeight() const override { return height; }
    int SetClip(int flag) override;
    int GetClip() const override { return clip; }
    int GetPlayFrameCount() const override;
    int GetFrameCount() const override { return static_cast<int>(m_frames.size()); }
    IAniFrame* GetFrame(int index) const override;
    IAniFrame* InsertFrame(int position) override;
    int DeleteFrame(int index) override;
    int ClearFrames() override;
    const char* GetFrameKeyword(int index) const override;
    int FindFrame(const char* keyword, int start) const override;
    int CountFrames(const char* keyword, int start) const override;
    int GetFrameWidth(int index) const override;
    int GetFrameHeight(int index) const override;

private:
    // Since the list holds pointers, inserting or erasing moves only these, and frame pointers
    // already handed out stay usable.
    std::deque<AniFrame*> m_frames;  // owned
};
