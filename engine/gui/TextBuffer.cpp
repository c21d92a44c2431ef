#include "engine/gui/TextBuffer.h"

#include <cstdlib>
#include <cstring>

#include "engine/core/GbkText.h"
#include "engine/core/GrowBuffer.h"

TextBuffer::TextBuffer() {
    Reserve(1);
}

TextBuffer::~TextBuffer() {
    std::free(m_data);
}

void TextBuffer::ThrowNoBuffer() {
    throw tolk::memory::memory_exception(tolk::memory::memory_exception::NO_BUFFER);
}

char* TextBuffer::Reserve(uint32_t n) {
    if (n == 0) n = STEP;
    if (n >= m_capacity - m_used) {
        const uint32_t grown = m_capacity + ((m_used + n - m_capacity) / STEP + 1) * STEP;
        auto* block = static_cast<char*>(std::realloc(m_data, grown));
        if (!block) return nullptr;
        std::memset(block + m_capacity, 0, grown - m_capacity);
        m_data = block;
        m_capacity = grown;
    }
    m_requested = n;
    return Data() + m_used;
}

void TextBuffer::Commit() {
    m_used += m_requested;
    m_requested = 0;
}

void TextBuffer::Clear() {
    std::memset(Data(), 0, m_capacity);
    m_used = m_requested = 0;
    m_characters = 0;
    m_bLoneTail = false;
}

const char* TextBuffer::GetText() const {
    return Data();
}

const char* TextBuffer::CharPtr(int index) const {
    const char* p = Data();
    for (int i = 0; i < index && *p; ++i) p = GbkNextChar(p);
    return p;
}

namespace {

// Characters from p to the NUL, and whether the last is a lead byte standing
// alone (before the NUL it counts as a single byte).
int CountFrom(const char* p, bool* loneTail) {
    int count = 0;
    *loneTail = false;
    for (; *p; ++count) {
        const int size = GbkCharSize(p);
        *loneTail = size == 1 && IsGbkLeadByte(static_cast<unsigned char>(*p));
        p += size;
    }
    return count;
}

}  // namespace

void TextBuffer::Recount() {
    m_characters = CountFrom(Data(), &m_bLoneTail);
}

int TextBuffer::Insert(int index, const char* text, int count) {
    if (!text || !*text || index < -1 || index > m_characters) return 0;
    // One single-byte character typed at the end, with room for it (so the
    // block exists) and no lone lead byte before it: what typing does.
    const bool atEnd = index < 0 || index == m_characters;
    if (atEnd && text[1] == '\0' && !m_bLoneTail && m_capacity - m_used > 2 &&
        !IsGbkLeadByte(static_cast<unsigned char>(text[0]))) {
        m_data[m_used++] = text[0];
        m_data[m_used] = '\0';
        m_requested = 0;
        ++m_characters;
        return 1;
    }
    return InsertText(atEnd, index, text, count);
}

int TextBuffer::InsertText(bool atEnd, int index, const char* text, int count) {
    // The new characters are counted as they are measured; the text already
    // there keeps its count, so typing costs the inserted bytes, not the text.
    int added = 0;
    uint32_t bytes = 0;
    bool loneEnd = false;
    for (const char* p = text; *p && (count <= 0 || added < count); ++added) {
        const bool lead = IsGbkLeadByte(static_cast<unsigned char>(*p));
        const uint32_t size = lead && p[1] != '\0' ? 2 : 1;
        loneEnd = lead && size == 1;
        p += size;
        bytes += size;
    }
    // The end is known without a walk.
    const uint32_t at = atEnd ? m_used : static_cast<uint32_t>(CharPtr(index) - Data());
    // Room for the new bytes and the NUL; only the new bytes are committed, so
    // the used count stays the text's length however often one types.
    if (bytes + 1 >= m_capacity - m_used && !Reserve(bytes + 1)) return 0;
    char* data = Data();
    if (atEnd) {
        if (bytes == 1)
            data[at] = text[0];
        else
            std::memcpy(data + at, text, bytes);
        data[at + bytes] = '\0';
    } else {
        std::memmove(data + at + bytes, data + at, m_used - at + 1);
        std::memcpy(data + at, text, bytes);
    }
    m_used += bytes;
    m_requested = 0;
    if (atEnd && m_bLoneTail) {
        // The lead byte that ended the text pairs with the first new byte.
        bool lone = false;
        m_characters += CountFrom(data + at - 1, &lone) - 1;
        m_bLoneTail = lone;
    } else if (loneEnd && !atEnd) {
        Recount();  // a lone lead byte now pairs with the text after it
    } else {
        m_characters += added;
        if (atEnd) m_bLoneTail = loneEnd;
    }
    return added;
}

int TextBuffer::DeleteChar(int index) {
    if (index < 0) return 0;
    char* data = Data();
    char* p = const_cast<char*>(CharPtr(index));
    if (!*p) return 0;
    const uint32_t size = static_cast<uint32_t>(GbkCharSize(p));
    const uint32_t at = static_cast<uint32_t>(p - data);
    std::memmove(p, p + size, m_used - at - size + 1);
    m_used -= size;
    std::memset(data + m_used + 1, 0, size > 1 ? size - 1 : 0);
    // Characters before and after keep their bounds; a lone lead byte can
    // only be the last character, and the one before it never is.
    --m_characters;
    if (at == m_used) m_bLoneTail = false;
    return 1;
}
