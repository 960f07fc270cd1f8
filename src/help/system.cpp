/*
 * Parses the system data in one forward pass: a fixed header, then either a bare title or a run of
 * typed records. Each recognised record fills one part of the result, and other types are passed
 * over by their size. The field readers must be called in file order.
 */
#include "help/system.hpp"

#include "help/byte_reader.hpp"

namespace help {

namespace {

constexpr std::uint16_t system_magic = 0x036C;
constexpr std::uint16_t japanese_lcid = 0x0411;
constexpr int shiftjis_charset = 128;
constexpr std::size_t window_record_size = 90;

enum WindowBits : std::uint16_t {
    type_valid = 0x01,
    name_valid = 0x02,
    caption_valid = 0x04,
    x_valid = 0x08,
    y_valid = 0x10,
    width_valid = 0x20,
    height_valid = 0x40,
    maximize_window = 0x80,
    rgb_valid = 0x100,
    rgb_nsr_valid = 0x200,
    always_on_top = 0x400,
};

// Takes the whole field even when a NUL ends the text earlier, so the reader stands at the next
// field. Without a NUL the full field is the text.
std::string fixed_string(ByteReader& r, std::size_t size) {
    std::string_view s = r.take(size);
    return std::string(s.substr(0, s.find('\0')));
}

// The fourth byte is read only to step past it. Bytes 11 22 33 00 in hex give 0x112233.
std::uint32_t colorref(ByteReader& r) {
    std::uint32_t red = r.u8(), green = r.u8(), blue = r.u8();
    r.u8();
    return red << 16 | green << 8 | blue;
}

// Reads every field before looking at the bits, since an unset field still takes up its bytes: 2 +
// 70 + 8 + 2 + 8 = 90, the size the caller checks for.
WindowStyle read_window(ByteReader& r) {
    WindowStyle w;
    std::uint16_t bits = r.u16();
    std::string type = fixed_string(r, 10);
    std::string name = fixed_string(r, 9);
    std::string caption = fixed_string(r, 51);
    int x = r.i16(), y = r.i16(), width = r.i16(), height = r.i16();
    r.i16(); // window styles, which our windows do not imitate
    std::uint32_t rgb = colorref(r), rgb_nsr = colorref(r);
    if (bits & type_valid) w.type = type;
    if (bits & name_valid) w.name = name;
    if (bits & caption_valid) w.caption = caption;
    if (bits & x_valid) w.x = x;
    if (bits & y_valid) w.y = y;
    if (bits & width_valid) w.width = width;
    if (bits & height_valid) w.height = height;
    w.maximize = bits & maximize_window;
    w.on_top = bits & always_on_top;
    if (bits & rgb_valid) w.rgb = rgb;
    if (bits & rgb_nsr_valid) w.non_scrolling_rgb = rgb_nsr;
    return w;
}

} // namespace

SystemInfo read_system(std::string_view system) {
    ByteReader r(system, "|SYSTEM");
    SystemInfo info;
    if (r.u16() != system_magic) r.fail("wrong magic number");
    info.minor = r.u16();
    r.u16();
    r.u32();
    info.flags = r.u16();
    if (info.minor <= last_30_minor) {
        info.title = std::string(r.stringz());
        return info;
    }
    while (r.left() >= 4) {
        std::uint16_t type = r.u16();
        std::uint16_t size = r.u16();
        if (size > r.left()) break; // a cut-off record: keep what came before it
        // A reader per record keeps bytes that a case leaves unread from shifting the next record.
        ByteReader data(r.take(size), "|SYSTEM record");
        std::string_view bytes = data.bytes();
        switch (type) {
        case 1:
            info.title = std::string(bytes.substr(0, bytes.find('\0')));
            break;
        case 3:
            if (size >= 4) info.contents = data.u32();
            break;
        case 4:
            info.macros.emplace_back(bytes.substr(0, bytes.find('\0')));
            break;
        case 6:
            if (size >= window_record_size) info.windows.push_back(read_window(data));
            break;
        case 9:
            // Type 11 sets the charset too, so the later of the two records wins.
            if (size >= 2 && data.u16() == japanese_lcid) info.charset = shiftjis_charset;
            break;
        case 11:
            if (size >= 1) info.charset = data.u8();
            break;
        default:
            break;
        }
    }
    return info;
}

} // namespace help
