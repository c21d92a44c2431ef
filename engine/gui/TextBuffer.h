// TextBuffer: the growable GBK text of the text and edit widgets. The block is
// zero-filled and always holds a NUL-terminated text; it grows in whole
// 256-byte steps. Characters are counted as GBK characters (a double-byte
// character counts once), and every index is a character index.
#pragma once

#include <cstdint>

class TextBuffer {
public:
    static constexpr uint32_t STEP = 256;

    // Reserves one byte, so that every buffer has a block.
    TextBuffer();
    ~TextBuffer();
    TextBuffer(const TextBuffer&) = delete;
    TextBuffer& operator=(const TextBuffer&) = delete;

    // Room for n more bytes after the used ones (0 means 256); the block grows
    // as soon as n reaches the room left. The first free byte, or null when
    // the block can't grow (the old one stays). Commit adds n to the used bytes.
    char* Reserve(uint32_t n);
    void Commit();

    // Zero-fills the block: the empty text.
    void Clear();
    // Inserts the first `count` characters of `text` (0 = all) before the
    // character at `index` (-1 = at the end). 0 for an index past the end;
    // otherwise the number of characters inserted.
    int Insert(int index, const char* text, int count);
    // Removes the character at `index`; 0 when there is none.
    int DeleteChar(int index);

    // The text; these throw tolk::memory::memory_exception (NO_BUFFER)
    // without a block.
    const char* GetText() const;
    // The i-th character, or the NUL when the text is shorter.
    const char* CharPtr(int index) const;
    int GetCharCount() const { return m_characters; }
    // Bytes of the text, without the NUL.
    uint32_t GetByteLength() const { return m_used; }
    uint32_t GetCapacity() const { return m_capacity; }

private:
    char* Data() const {
        if (!m_data) ThrowNoBuffer();
        return m_data;
    }
    [[noreturn]] static void ThrowNoBuffer();
    void Recount();
    int InsertText(bool atEnd, int index, const char* text, int count);

    char* m_data = nullptr;
    uint32_t m_capacity = 0;
    uint32_t m_used = 0;
    uint32_t m_requested = 0;
    int m_characters = 0;
    // The last character is a lead byte with nothing after it: whatever is
    // appended next starts by completing it.
    bool m_bLoneTail = false;
};
