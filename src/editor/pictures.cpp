/*
 * Turns a decoded picture into the bytes of a BMP or JPEG file, shrunk to the viewer's box on
 * request. read_pixels checks the header's size and picks a decoder; convert then has prepare put
 * the pixels on white, shrink them and choose the file type, before the BMP writer here or the
 * build's JPEG encoder makes the bytes. Flattening has to come first, because shrink and
 * encode_bmp ignore alpha. The later steps work on the same Pixels, whose argb must hold width
 * times height entries.
 */
#include "editor/pictures.hpp"

#include <algorithm>
#include <cmath>

#include "editor/picture_codec.hpp"
#include "media/picture.hpp"

namespace editor::pictures {

namespace {

// Where a row or column of the smaller picture takes its source pixels from, with weights.
struct Span {
    // The first source index; weights[k] belongs to source pixel first + k.
    int first = 0;
    std::vector<float> weights;
};

// Each target pixel covers from / to source pixels, and those cut by its edges count in part, so
// the weights add up to about 1. From 10 to 4 the scale is 2.5: target 0 takes pixels 0 to 2 with
// weights 0.4, 0.4 and 0.2, target 1 takes pixels 2 to 4 with 0.2, 0.4 and 0.4. `to` must be above
// 0.
std::vector<Span> spans(int from, int to) {
    std::vector<Span> out(static_cast<std::size_t>(to));
    const double scale = double(from) / to;
    for (int i = 0; i < to; ++i) {
        // The upper edge is held to `from`, as rounding could carry the last one slightly beyond
        // it.
        const double a = i * scale, b = std::min<double>(from, (i + 1) * scale);
        Span& s = out[std::size_t(i)];
        s.first = int(a);
        for (int k = s.first; k < from && k < b; ++k)
            s.weights.push_back(
                float((std::min<double>(b, k + 1) - std::max<double>(a, k)) / scale));
    }
    return out;
}

std::uint32_t channel(std::uint32_t argb, int shift) {
    return argb >> shift & 0xFF;
}

// Low byte first, as BMP headers need, whatever the machine's own byte order.
void put16(std::string& out, unsigned v) {
    out += char(v & 0xFF);
    out += char(v >> 8 & 0xFF);
}

void put32(std::string& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

} // namespace

namespace {

// BMP and JPEG through the program's own decoders.
[[gnu::noinline]] Pixels read_shown(const Header& header, std::string_view bytes) {
    try {
        media::Picture picture = media::decode_picture(
            header.format == Format::Bmp ? media::PictureFormat::Bmp : media::PictureFormat::Jpeg,
            bytes, header.width, header.height, media::MetafileText::Skip);
        // The size comes from the decoded picture, not from the header, so that it matches the
        // pixels moved out with it.
        return {picture.stored_width, picture.stored_height, std::move(picture.pixels)};
    } catch (const media::DecodeError& error) {
        // Rethrown so that callers of read_pixels meet a decoder's failure as a PictureError.
        throw PictureError(error.what());
    }
}

// What convert makes of the pixels: a BMP's bytes, or else the pixels its JPEG is made of.
// Kept apart from the encoder, which waits for the browser in the page.
[[gnu::noinline]] std::string prepare(Pixels& pixels, bool shrink_to_box) {
    // Changes the caller's pixels in place; when the result is empty, convert encodes those same
    // pixels as JPEG.
    const bool transparent = flatten(pixels);
    if (shrink_to_box) {
        const Size to = fitting_size(pixels.width, pixels.height);
        if (to.width != pixels.width || to.height != pixels.height) pixels = shrink(pixels, to);
        // An opaque picture leaves here as JPEG even if it already fitted the box, without its
        // colours being counted.
        if (!transparent) return {};
    }
    if (transparent || few_colours(pixels)) return encode_bmp(pixels);
    return {};
}

} // namespace

// The product is taken in 64 bits, since two large int sides could overflow before the comparison.
// Formats for which sniff gives no size, such as ICO, are refused here too.
Pixels read_pixels(const Header& header, std::string_view bytes) {
    if (header.width <= 0 || header.height <= 0 ||
        std::int64_t(header.width) * header.height > kMaxPixels)
        throw PictureError(too_large_message(header));
    if (header.format == Format::Bmp || header.format == Format::Jpeg)
        return read_shown(header, bytes);
    return decode_other(header, bytes);
}

bool flatten(Pixels& pixels) {
    bool transparent = false;
    for (std::uint32_t& p : pixels.argb) {
        const std::uint32_t a = p >> 24;
        if (a == 0xFF) continue;
        transparent = true;
        std::uint32_t out = 0xFF000000;
        // Blends each channel with white by alpha; adding 127 rounds to the nearest value.
        // 0x80FF0000, half-transparent red, has a = 128 and becomes 0xFFFF7F7F.
        for (int shift : {16, 8, 0})
            out |= (channel(p, shift) * a + 0xFF * (0xFF - a) + 127) / 0xFF << shift;
        p = out;
    }
    return transparent;
}

// The tighter side sets the scale for both: 4000 x 3000 gives min(0.09225, 0.083) and so 332 x
// 249. The clamp keeps a very flat picture visible: 10000 x 10 would round to a height of 0 and
// gets 1.
Size fitting_size(int width, int height) {
    if (width <= kBoxWidth && height <= kBoxHeight) return {width, height};
    const double scale = std::min(double(kBoxWidth) / width, double(kBoxHeight) / height);
    return {std::clamp(int(std::lround(width * scale)), 1, kBoxWidth),
            std::clamp(int(std::lround(height * scale)), 1, kBoxHeight)};
}

// Two passes, across and then down, give the same area average as one pass over each rectangle
// with far fewer multiplications. Between them the sums stay floats, so rounding happens once, at
// the end.
[[gnu::noinline]] Pixels shrink(const Pixels& pixels, Size to) {
    const std::vector<Span> across = spans(pixels.width, to.width);
    const std::vector<Span> down = spans(pixels.height, to.height);
    // Across first: every source row becomes a row of the new width, three channels a pixel.
    std::vector<float> rows(std::size_t(pixels.height) * to.width * 3);
    for (int y = 0; y < pixels.height; ++y) {
        const std::uint32_t* in = &pixels.argb[std::size_t(y) * pixels.width];
        float* out = &rows[std::size_t(y) * to.width * 3];
        for (int x = 0; x < to.width; ++x) {
            const Span& s = across[std::size_t(x)];
            float sum[3] = {0, 0, 0};
            // Channel c sits at shift 16 - 8 * c, so red, green and blue are stored in that order;
            // the second pass relies on it.
            for (std::size_t k = 0; k < s.weights.size(); ++k)
                for (int c = 0; c < 3; ++c)
                    sum[c] += s.weights[k] * float(channel(in[s.first + int(k)], 16 - 8 * c));
            std::copy(sum, sum + 3, out + std::size_t(x) * 3);
        }
    }
    Pixels out{to.width, to.height, std::vector<std::uint32_t>(std::size_t(to.width) * to.height)};
    for (int y = 0; y < to.height; ++y) {
        const Span& s = down[std::size_t(y)];
        for (int x = 0; x < to.width; ++x) {
            std::uint32_t argb = 0xFF000000;
            for (int c = 0; c < 3; ++c) {
                float sum = 0;
                for (std::size_t k = 0; k < s.weights.size(); ++k)
                    sum += s.weights[k] *
                           rows[(std::size_t(s.first) + k) * to.width * 3 + std::size_t(x) * 3 + c];
                // The clamp matters because the channels are joined with OR: a sum that drifted up
                // to 256 would set a bit of the neighbouring channel.
                argb |= std::uint32_t(std::clamp(std::lround(sum), 0L, 255L)) << (16 - 8 * c);
            }
            out.argb[std::size_t(y) * to.width + x] = argb;
        }
    }
    return out;
}

// Keeps two lists: `sorted` for quick lookup and `colours` for the order of appearance. The search
// ends at the 257th different colour, so a photo is usually given up early. Whole ARGB values are
// compared, so pixels should be flattened first.
[[gnu::noinline]] std::optional<std::vector<std::uint32_t>> few_colours(const Pixels& pixels) {
    std::vector<std::uint32_t> colours, sorted;
    for (std::size_t i = 0; i < pixels.argb.size(); ++i) {
        const std::uint32_t p = pixels.argb[i];
        // A run of equal pixels needs no lookup, which saves most of the work in drawings.
        if (i > 0 && p == pixels.argb[i - 1]) continue;
        const auto at = std::lower_bound(sorted.begin(), sorted.end(), p);
        if (at != sorted.end() && *at == p) continue;
        if (colours.size() == 256) return std::nullopt;
        sorted.insert(at, p);
        colours.push_back(p);
    }
    return colours;
}

[[gnu::noinline]] std::string encode_bmp(const Pixels& pixels) {
    const auto palette = few_colours(pixels);
    const int bits = palette ? 8 : 24;
    // BMP rows are padded to a multiple of 4 bytes: a width of 5 takes 15 bytes at 24 bits, padded
    // to 16, and 5 bytes at 8 bits, padded to 8.
    const std::uint32_t stride = (std::uint32_t(pixels.width) * bits / 8 + 3) / 4 * 4;
    const std::uint32_t table = palette ? std::uint32_t(palette->size()) * 4 : 0;
    // The file header is 14 bytes and the info header 40; the palette follows with 4 bytes a
    // colour. The fields written below must add up to exactly this.
    const std::uint32_t offset = 14 + 40 + table;
    const std::uint32_t image = stride * std::uint32_t(pixels.height);
    std::string out = "BM";
    put32(out, offset + image);
    put32(out, 0);
    put32(out, offset);
    put32(out, 40);
    put32(out, std::uint32_t(pixels.width));
    put32(out, std::uint32_t(pixels.height)); // rows from the bottom up
    put16(out, 1);
    put16(out, unsigned(bits));
    put32(out, 0); // no compression
    put32(out, image);
    put32(out, 3780); // 96 dots an inch
    put32(out, 3780);
    put32(out, palette ? std::uint32_t(palette->size()) : 0);
    put32(out, 0);
    // Written low byte first, a colour comes out as blue, green, red and a zero, the order of a
    // BMP palette.
    if (palette)
        for (const std::uint32_t c : *palette) put32(out, c & 0xFFFFFF);
    std::vector<std::uint8_t> index;
    if (palette) {
        // Pairs each colour with its palette position, then sorts by colour for a binary search.
        // Positions fit a byte because the palette has at most 256 entries.
        std::vector<std::pair<std::uint32_t, std::uint8_t>> sorted;
        for (std::size_t i = 0; i < palette->size(); ++i)
            sorted.emplace_back((*palette)[i], std::uint8_t(i));
        std::sort(sorted.begin(), sorted.end());
        index.resize(pixels.argb.size());
        // Position 0 in the key sorts no later than the colour's own pair, so lower_bound lands on
        // that pair. It exists for every pixel, as the palette was made from these same pixels.
        for (std::size_t i = 0; i < pixels.argb.size(); ++i)
            index[i] = std::lower_bound(sorted.begin(), sorted.end(),
                                        std::make_pair(pixels.argb[i], std::uint8_t(0)))
                           ->second;
    }
    for (int y = pixels.height - 1; y >= 0; --y) {
        const std::size_t start = out.size();
        for (int x = 0; x < pixels.width; ++x) {
            const std::size_t at = std::size_t(y) * pixels.width + x;
            if (palette) {
                out += char(index[at]);
            } else {
                const std::uint32_t p = pixels.argb[at];
                out += char(channel(p, 0));
                out += char(channel(p, 8));
                out += char(channel(p, 16));
            }
        }
        // Fills the row up to the stride with zeros.
        out.resize(start + stride, '\0');
    }
    return out;
}

// The pixels are taken by value because prepare alters them. An empty result can stand for "make a
// JPEG", since encode_bmp's output has at least its headers.
Converted convert(Pixels pixels, bool shrink_to_box) {
    std::string bmp = prepare(pixels, shrink_to_box);
    if (!bmp.empty()) return {std::move(bmp), ".bmp"};
    return {encode_jpeg(pixels), ".jpg"};
}

// Covers both refusals of read_pixels: a side of 0 is reported as a damaged file, otherwise the
// size is named. The limit is spelled out in the text, so it must be changed together with
// kMaxPixels.
std::string too_large_message(const Header& header) {
    if (header.width <= 0 || header.height <= 0)
        return std::string(format_name(header.format)) +
               " の ファイルが こわれています（えの おおきさが よめません）";
    return "この え（" + std::to_string(header.width) + " × " + std::to_string(header.height) +
           " ピクセル）は おおきすぎて よめません。5000まん ピクセル までの えに してください";
}

} // namespace editor::pictures
