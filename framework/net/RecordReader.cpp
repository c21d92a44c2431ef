#include "framework/net/RecordReader.h"

#include <algorithm>
#include <cstring>

namespace {

// Bytes of a field at offset that lie inside a payload of `length` bytes;
// written so that no offset, however large, wraps around.
size_t Inside(size_t offset, size_t size, size_t length) {
    return offset < length ? std::min(size, length - offset) : 0;
}

}  // namespace

uint64_t RecordReader::Load(size_t offset, size_t size) const {
    const size_t inside = Inside(offset, size, m_nLength);
    uint64_t v = 0;
    for (size_t i = 0; i < inside; ++i) v |= static_cast<uint64_t>(m_pData[offset + i]) << (8 * i);
    return v;
}

std::string RecordReader::Text(size_t offset, size_t size) const {
    const size_t inside = Inside(offset, size, m_nLength);
    if (!inside) return {};
    const uint8_t* begin = m_pData + offset;
    const auto* nul = static_cast<const uint8_t*>(std::memchr(begin, 0, inside));
    return std::string(begin, nul ? nul : begin + inside);
}

void RecordReader::Copy(size_t offset, void* dst, size_t size) const {
    auto* out = static_cast<uint8_t*>(dst);
    const size_t inside = Inside(offset, size, m_nLength);
    if (inside) std::memcpy(out, m_pData + offset, inside);
    if (size > inside) std::memset(out + inside, 0, size - inside);
}
