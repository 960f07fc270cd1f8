#include "text/sjis.hpp"

#include <cerrno>
#include <cstddef>
#include <iconv.h>

namespace text {
namespace {

// One iconv descriptor for one direction, opened on first use in each thread and closed when
// the thread ends. Opening a descriptor costs more than converting a whole page of text, so
// it is never done per call. It does no error handling of its own: the callers decide what
// an invalid sequence becomes.
class Converter {
public:
    Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~Converter() {
        if (ok()) iconv_close(m_cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool ok() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
    iconv_t get() const { return m_cd; }

private:
    iconv_t m_cd;
};

// Length of the well-formed UTF-8 sequence at the start of s, or 0 when it is not one.
std::size_t utf8_sequence_length(std::string_view s) {
    const auto b0 = static_cast<unsigned char>(s[0]);
    if (b0 < 0x80) return 1;
    std::size_t n = 0;
    unsigned char lo = 0x80, hi = 0xBF; // allowed range of the second byte
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        n = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        n = 3;
        if (b0 == 0xE0) lo = 0xA0;
        if (b0 == 0xED) hi = 0x9F; // no surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        n = 4;
        if (b0 == 0xF0) lo = 0x90;
        if (b0 == 0xF4) hi = 0x8F;
    } else {
        return 0;
    }
    if (s.size() < n) return 0;
    for (std::size_t i = 1; i < n; ++i) {
        const auto b = static_cast<unsigned char>(s[i]);
        if (i == 1 ? (b < lo || b > hi) : (b < 0x80 || b > 0xBF)) return 0;
    }
    return n;
}

// Runs iconv over the whole input. Where iconv stops at a sequence it cannot convert, the
// caller's `bad` tells how many bytes to skip and what to write instead, so that one bad
// sequence costs one replacement and every later byte is still converted.
template <typename OnBad>
std::string convert(const Converter& conv, std::string_view in, std::size_t reserve,
                    const OnBad& bad) {
    std::string out;
    if (in.empty()) return out;
    out.resize(reserve + 16);
    std::size_t used = 0;
    iconv(conv.get(), nullptr, nullptr, nullptr, nullptr);
    auto* src = const_cast<char*>(in.data());
    std::size_t src_left = in.size();
    while (src_left > 0) {
        char* dst = out.data() + used;
        std::size_t dst_left = out.size() - used;
        const std::size_t rc = iconv(conv.get(), &src, &src_left, &dst, &dst_left);
        used = out.size() - dst_left;
        if (rc != static_cast<std::size_t>(-1)) break;
        if (errno == E2BIG) {
            out.resize(out.size() * 2);
            continue;
        }
        // EILSEQ, or EINVAL for a sequence cut off at the end: both are bad input.
        const std::string_view rest(src, src_left);
        const auto [skip, replacement] = bad(rest);
        if (out.size() - used < replacement.size()) out.resize(out.size() * 2);
        out.replace(used, replacement.size(), replacement);
        used += replacement.size();
        src += skip;
        src_left -= skip;
        iconv(conv.get(), nullptr, nullptr, nullptr, nullptr);
    }
    out.resize(used);
    return out;
}

struct Replacement {
    std::size_t skip;
    std::string_view text;
};

} // namespace

Sjis from_utf8(std::string_view utf8) {
    std::string unheld;
    return from_utf8(utf8, unheld);
}

Sjis from_utf8(std::string_view utf8, std::string& unheld) {
    unheld.clear();
    thread_local const Converter conv("CP932", "UTF-8");
    if (!conv.ok()) return Sjis(utf8.size(), '?');
    // A well-formed character that code page 932 lacks is skipped whole; a malformed byte
    // alone, so that the next character is not swallowed with it.
    return convert(conv, utf8, utf8.size(), [&unheld](std::string_view rest) {
        const std::size_t n = utf8_sequence_length(rest);
        // A malformed byte is no character to name: it is recorded as U+FFFD.
        const std::string_view character = n == 0 ? "\xEF\xBF\xBD" : rest.substr(0, n);
        if (unheld.find(character) == std::string::npos) unheld += character;
        return Replacement{n == 0 ? 1 : n, "?"};
    });
}

std::string to_utf8(std::string_view sjis) {
    thread_local const Converter conv("UTF-8", "CP932");
    if (!conv.ok()) return std::string(sjis);
    // Every byte becomes at most three bytes of UTF-8 (a double-byte character or U+FFFD).
    return convert(conv, sjis, sjis.size() * 3, [](std::string_view) {
        return Replacement{1, "\xEF\xBF\xBD"};
    });
}

std::vector<Sjis> split_lines(std::string_view bytes) {
    bytes = bytes.substr(0, bytes.find('\0'));
    std::vector<Sjis> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.emplace_back(bytes.substr(start));
            break;
        }
        lines.emplace_back(bytes.substr(start, end - start));
        start = end + 1;
        if (bytes[end] == '\r' && start < bytes.size() && bytes[start] == '\n') ++start;
    }
    return lines;
}

} // namespace text
