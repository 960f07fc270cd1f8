/*
 * Works out a picture's format from its signature bytes and takes its pixel size from the header,
 * with no pixel decoded. sniff tries the signatures in turn; JPEG, WebP and HEIC data go to a
 * function that walks their structure, while PNG, GIF and BMP sizes stand at fixed offsets. Reads
 * are checked against the length of the input, and the integer helpers return 0 instead of running
 * past its end. A size that is absent or does not fit an int is therefore 0, which callers must
 * take as unknown.
 */
#include "editor/picture_header.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace editor::pictures {

namespace {

// Big-endian, as PNG and ISO boxes store numbers. Each char goes through uint8_t first: where char
// is signed, a byte from 0x80 up would otherwise spread its sign over the higher bits.
std::uint32_t be32(std::string_view b, std::size_t at) {
    if (at + 4 > b.size()) return 0;
    return std::uint32_t(std::uint8_t(b[at])) << 24 | std::uint32_t(std::uint8_t(b[at + 1])) << 16 |
           std::uint32_t(std::uint8_t(b[at + 2])) << 8 | std::uint8_t(b[at + 3]);
}

std::uint32_t be16(std::string_view b, std::size_t at) {
    if (at + 2 > b.size()) return 0;
    return std::uint32_t(std::uint8_t(b[at])) << 8 | std::uint8_t(b[at + 1]);
}

// Little-endian over n bytes, at most 4, built from the last byte down: 2C 01 with n = 2 gives
// 0x012C, or 300.
std::uint32_t le(std::string_view b, std::size_t at, int n) {
    if (at + n > b.size()) return 0;
    std::uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = v << 8 | std::uint8_t(b[at + i]);
    return v;
}

// Never past the end: a short file simply has no such part.
std::string_view part(std::string_view b, std::size_t at, std::size_t n) {
    // The test is needed because substr throws when its start lies past the end; a length that is
    // too long is merely cut.
    return at > b.size() ? std::string_view() : b.substr(at, n);
}

int to_int(std::int64_t v) {
    return v < 0 || v > 0x7FFFFFFF ? 0 : int(v);
}

// JPEG: the size stands in the first start-of-frame marker.
Header jpeg_header(std::string_view b) {
    std::size_t at = 2;
    while (at + 4 <= b.size()) {
        if (std::uint8_t(b[at]) != 0xFF) return {Format::Jpeg};
        const unsigned marker = std::uint8_t(b[at + 1]);
        if (marker == 0xFF) { // fill byte
            ++at;
            continue;
        }
        // These markers stand alone, with no length after them, so only their two bytes are
        // skipped.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
            at += 2;
            continue;
        }
        const std::size_t length = std::uint8_t(b[at + 2]) << 8 | std::uint8_t(b[at + 3]);
        // C4, C8 and CC lie within the range but start no frame: they are Huffman tables, a
        // reserved code and arithmetic coding conditions.
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        // After marker, length and a precision byte comes the height, then the width: FF C0 00 11
        // 08 01 00 02 00 is 512 wide and 256 high.
        if (frame && at + 9 <= b.size())
            return {Format::Jpeg, std::uint8_t(b[at + 7]) << 8 | std::uint8_t(b[at + 8]),
                    std::uint8_t(b[at + 5]) << 8 | std::uint8_t(b[at + 6])};
        // The length counts its own two bytes, so a smaller one is malformed. A valid one leads
        // from this marker to the next.
        if (length < 2) return {Format::Jpeg};
        at += 2 + length;
    }
    return {Format::Jpeg};
}

// The first chunk decides where the size is. VP8X holds 24-bit and VP8L 14-bit fields, both
// storing the size minus one; plain VP8 stores the size itself in 14 bits, below two scaling bits
// that are masked off.
Header webp_header(std::string_view b) {
    const std::string_view chunk = part(b, 12, 4);
    if (chunk == "VP8X" && b.size() >= 30)
        return {Format::Webp, int(le(b, 24, 3)) + 1, int(le(b, 27, 3)) + 1};
    if (chunk == "VP8L" && b.size() >= 25 && std::uint8_t(b[20]) == 0x2F) {
        const std::uint32_t bits = le(b, 21, 4);
        return {Format::Webp, int(bits & 0x3FFF) + 1, int(bits >> 14 & 0x3FFF) + 1};
    }
    if (chunk == "VP8 " && b.size() >= 30 && part(b, 23, 3) == "\x9D\x01\x2A")
        return {Format::Webp, int(le(b, 26, 2) & 0x3FFF), int(le(b, 28, 2) & 0x3FFF)};
    return {Format::Webp};
}

// An ISO media box: its type and what it holds, after its header.
struct Box {
    // Both are views into the caller's bytes, which must outlive the box.
    std::string_view type, body;
};

// Lists the boxes at one level only; child and heic_header call it again on a body to go deeper. A
// size of 1 means that a 64-bit size follows the type, and 0 that the box runs to the end.
std::vector<Box> boxes(std::string_view b) {
    std::vector<Box> out;
    for (std::size_t at = 0; at + 8 <= b.size();) {
        std::uint64_t size = be32(b, at);
        std::size_t header = 8;
        if (size == 1) {
            size = std::uint64_t(be32(b, at + 8)) << 32 | be32(b, at + 12);
            header = 16;
        } else if (size == 0) {
            size = b.size() - at;
        }
        // Stops at a damaged size but keeps the boxes found so far. Without the lower bound the
        // body's length would wrap around, and a size of 0 in the 64-bit field would loop forever.
        if (size < header || size > b.size() - at) break;
        out.push_back({b.substr(at + 4, 4), b.substr(at + header, std::size_t(size) - header)});
        at += std::size_t(size);
    }
    return out;
}

std::string_view child(std::string_view body, std::string_view type) {
    for (const Box& box : boxes(body))
        if (box.type == type) return box.body;
    return {};
}

// HEIF: an ISO media file whose brand names HEVC pictures. The primary item's size is in its
// "ispe" property, cropped by a "clap" and turned by an "irot" property where it has them.
Header heic_header(std::string_view b) {
    // "meta" has four bytes of version and flags before its child boxes.
    const std::string_view meta = part(child(b, "meta"), 4, std::string_view::npos);
    const std::string_view pitm = child(meta, "pitm");
    if (pitm.size() < 6) return {Format::Heic};
    const std::uint32_t primary = pitm[0] == 0 ? be16(pitm, 4) : be32(pitm, 4);
    const std::string_view iprp = child(meta, "iprp");
    const std::vector<Box> properties = boxes(child(iprp, "ipco"));
    const std::string_view ipma = child(iprp, "ipma");
    if (ipma.size() < 8) return {Format::Heic};
    // The version byte sets the width of the item numbers, the lowest flag bit that of the
    // property indexes.
    const bool long_ids = ipma[0] != 0, wide = (ipma[3] & 1) != 0;
    std::size_t at = 8;
    Header h{Format::Heic};
    for (std::uint32_t entry = 0, count = be32(ipma, 4); entry < count && at < ipma.size();
         ++entry) {
        const std::uint32_t item = long_ids ? be32(ipma, at) : be16(ipma, at);
        at += long_ids ? 4 : 2;
        const unsigned n = std::uint8_t(part(ipma, at, 1).empty() ? 0 : ipma[at]);
        ++at;
        bool turned = false;
        for (unsigned k = 0; k < n; ++k, at += wide ? 2 : 1) {
            // The loop still steps over the indexes of other items, as the next entry starts right
            // after them.
            if (item != primary) continue;
            // The top bit is a flag, not part of the index. Indexes count from 1 in the order of
            // "ipco", and 0 means no property.
            const std::uint32_t index = wide ? (be16(ipma, at) & 0x7FFF) : (le(ipma, at, 1) & 0x7F);
            if (index == 0 || index > properties.size()) continue;
            const Box& property = properties[index - 1];
            if (property.type == "ispe" && h.width == 0) {
                h.width = to_int(be32(property.body, 4));
                h.height = to_int(be32(property.body, 8));
            } else if (property.type == "clap") {
                // Width and height are fractions, each a numerator followed by its denominator; a
                // zero denominator leaves the uncropped size in place.
                const std::uint32_t wd = be32(property.body, 4), hd = be32(property.body, 12);
                if (wd && hd) {
                    h.width = to_int(be32(property.body, 0) / wd);
                    h.height = to_int(be32(property.body, 8) / hd);
                }
            } else if (property.type == "irot" && !property.body.empty()) {
                // The angle counts quarter turns, so only an odd one exchanges the sides.
                turned = (property.body[0] & 1) != 0;
            }
        }
        if (item == primary) {
            // Done after all the properties are read, so that a crop is applied to the unturned
            // sides: 4032 x 3024 with one quarter turn becomes 3024 x 4032.
            if (turned) std::swap(h.width, h.height);
            return h;
        }
    }
    return h;
}

bool heic_brand(std::string_view b) {
    if (b.size() < 16 || part(b, 4, 4) != "ftyp") return false;
    // The brand list ends with its box, or with the input if that is shorter.
    const std::size_t box = std::min<std::size_t>(be32(b, 0), b.size());
    bool heif = false;
    for (std::size_t at = 8; at + 4 <= box; at += 4) {
        if (at == 12) continue; // the minor version
        const std::string_view brand = b.substr(at, 4);
        // An AV1 brand rules the file out wherever it stands in the list, since such files may
        // also carry the general "mif1".
        if (brand == "avif" || brand == "avis") return false;
        for (std::string_view hevc : {"heic", "heix", "heim", "heis", "hevc", "hevx", "mif1"})
            heif = heif || brand == hevc;
    }
    return heif;
}

} // namespace

Header sniff(std::string_view b) {
    if (b.starts_with("\x89PNG\r\n\x1A\n")) {
        if (part(b, 12, 4) != "IHDR") return {Format::Png};
        return {Format::Png, to_int(be32(b, 16)), to_int(be32(b, 20))};
    }
    if (b.starts_with("GIF87a") || b.starts_with("GIF89a"))
        return {Format::Gif, int(le(b, 6, 2)), int(le(b, 8, 2))};
    if (b.starts_with("RIFF") && part(b, 8, 4) == "WEBP") return webp_header(b);
    if (b.starts_with("\xFF\xD8\xFF")) return jpeg_header(b);
    if (heic_brand(b)) return heic_header(b);
    if (b.starts_with("BM") && b.size() >= 26) {
        if (le(b, 14, 4) == 12) return {Format::Bmp, int(le(b, 18, 2)), int(le(b, 20, 2))};
        // A negative height marks rows stored from the top down, so its absolute value counts. It
        // is taken in 64 bits because the lowest 32-bit value has no positive counterpart.
        const auto w = std::int32_t(le(b, 18, 4)), h = std::int32_t(le(b, 22, 4));
        return {Format::Bmp, to_int(w), to_int(std::abs(std::int64_t(h)))};
    }
    // The explicit length matters: a plain literal would end at its first zero byte.
    if (b.starts_with(std::string_view("\0\0\1\0", 4))) return {Format::Ico};
    if (b.starts_with("\xD7\xCD\xC6\x9A") || b.starts_with(std::string_view("\1\0\x9\0", 4)) ||
        b.starts_with(std::string_view("\2\0\x9\0", 4)))
        return {Format::Wmf};
    if (le(b, 0, 4) == 1 && part(b, 40, 4) == " EMF") return {Format::Emf};
    return {};
}

bool shown_by_program(Format format) {
    return format == Format::Bmp || format == Format::Ico || format == Format::Wmf ||
           format == Format::Emf || format == Format::Jpeg;
}

std::string_view format_name(Format format) {
    switch (format) {
    case Format::Bmp:
        return "BMP";
    case Format::Ico:
        return "ICO";
    case Format::Wmf:
        return "WMF";
    case Format::Emf:
        return "EMF";
    case Format::Jpeg:
        return "JPEG";
    case Format::Png:
        return "PNG";
    case Format::Gif:
        return "GIF";
    case Format::Webp:
        return "WebP";
    case Format::Heic:
        return "HEIC";
    case Format::Unknown:
        break;
    }
    return "";
}

} // namespace editor::pictures
