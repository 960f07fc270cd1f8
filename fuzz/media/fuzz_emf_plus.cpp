// libFuzzer target for the EMF+ reader and player: any bytes, taken as the EMF+ records of one
// comment in an otherwise plain EMF (or, when they are a whole EMF already, as that file, so
// that the real samples seed it), decode or fail with DecodeError and never crash.
#include <string>

#include "metafile_fuzz.hpp"

namespace {

void put(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(char(v >> (8 * i)));
}

// A 400 × 300 EMF of a 96-dpi device: the header, one comment with the records, EOF.
std::string wrapped(std::string_view records) {
    std::string out;
    for (std::uint32_t v : {1u,       88u, 0u, 0u, 399u, 299u, 0u, 0u,   10583u, 7938u, 0x464D4520u,
                            0x10000u, 0u,  3u, 1u, 0u,   0u,   0u, 960u, 960u,   254u,  254u})
        put(out, v);
    const std::uint32_t data = std::uint32_t(4 + records.size());
    const std::uint32_t padded = (data + 3) / 4 * 4;
    put(out, 70);
    put(out, 12 + padded);
    put(out, data);
    put(out, 0x2B464D45);
    out += records;
    out.append(padded - data, '\0');
    for (std::uint32_t v : {14u, 20u, 0u, 16u, 20u}) put(out, v);
    const std::uint32_t size = std::uint32_t(out.size());
    for (int i = 0; i < 4; ++i) out[48 + i] = char(size >> (8 * i));
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (size >= 44 && bytes.substr(0, 4) == std::string_view("\1\0\0\0", 4) &&
        bytes.substr(40, 4) == " EMF")
        return fuzz_metafile(data, size, media::decode_emf);
    const std::string file = wrapped(bytes);
    return fuzz_metafile(reinterpret_cast<const std::uint8_t*>(file.data()), file.size(),
                         media::decode_emf);
}
