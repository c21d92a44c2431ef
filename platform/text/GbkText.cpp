// iconv does the code-page work. Each direction keeps one descriptor for the
// life of the process; iconv descriptors carry shift state, so a conversion
// holds the direction's lock while it runs.
#include "platform/text/GbkText.h"

#include <iconv.h>

#include <cerrno>
#include <mutex>

namespace text {
namespace {

class IconvDirection {
public:
    IconvDirection(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~IconvDirection() {
        if (m_cd != reinterpret_cast<iconv_t>(-1)) iconv_close(m_cd);
    }
    IconvDirection(const IconvDirection&) = delete;
    IconvDirection& operator=(const IconvDirection&) = delete;

    // Converts the whole input; an input byte that does not convert is
    // replaced by `replacement` and skipped.
    std::string Convert(std::string_view in, std::string_view replacement) {
        std::string out;
        if (m_cd == reinterpret_cast<iconv_t>(-1) || in.empty()) return out;
        std::lock_guard<std::mutex> guard(m_lock);
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        char* src = const_cast<char*>(in.data());
        size_t srcLeft = in.size();
        char buffer[1024];
        while (srcLeft > 0) {
            char* dst = buffer;
            size_t dstLeft = sizeof(buffer);
            size_t rc = iconv(m_cd, &src, &srcLeft, &dst, &dstLeft);
            out.append(buffer, dst - buffer);
            if (rc != static_cast<size_t>(-1)) break;
            if (errno == E2BIG) continue;
            // EILSEQ or EINVAL (a sequence cut off at the end): skip one byte.
            out.append(replacement);
            ++src;
            --srcLeft;
            iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        }
        char* dst = buffer;
        size_t dstLeft = sizeof(buffer);
        iconv(m_cd, nullptr, nullptr, &dst, &dstLeft);
        out.append(buffer, dst - buffer);
        return out;
    }

private:
    iconv_t m_cd;
    std::mutex m_lock;
};

IconvDirection& GbkToUtf8Direction() {
    static IconvDirection direction("UTF-8", "CP936");
    return direction;
}

IconvDirection& Utf8ToGbkDirection() {
    static IconvDirection direction("CP936", "UTF-8");
    return direction;
}

IconvDirection& GbkToUtf32Direction() {
    static IconvDirection direction("UTF-32LE", "CP936");
    return direction;
}

}  // namespace

std::string GbkToUtf8(std::string_view gbk) {
    return GbkToUtf8Direction().Convert(gbk, "?");
}

std::string Utf8ToGbk(std::string_view utf8) {
    return Utf8ToGbkDirection().Convert(utf8, "?");
}

char32_t GbkCodeToCodePoint(uint32_t code) {
    if (code == 0 || code > 0xFFFF) return 0;
    if (code < 0x80) return static_cast<char32_t>(code);
    char bytes[2];
    size_t length = 0;
    if (code > 0xFF) bytes[length++] = static_cast<char>(code >> 8);
    bytes[length++] = static_cast<char>(code & 0xFF);
    // A byte that does not convert leaves a zero code point behind, so a lead
    // byte with a trail outside code page 936 (0x81 0x30) does not come out
    // as its trail's character ('0'): any replacement makes the answer 0.
    static constexpr char kNoCharacter[4] = {};
    std::string utf32 = GbkToUtf32Direction().Convert(std::string_view(bytes, length),
                                                      std::string_view(kNoCharacter, 4));
    if (utf32.size() != 4) return 0;
    return static_cast<char32_t>(
        static_cast<uint8_t>(utf32[0]) | static_cast<uint8_t>(utf32[1]) << 8 |
        static_cast<uint8_t>(utf32[2]) << 16 | static_cast<uint8_t>(utf32[3]) << 24);
}

}  // namespace text
