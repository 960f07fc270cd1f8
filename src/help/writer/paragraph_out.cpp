/*
 * Turns one source paragraph or topic title into a topic record. ParagraphOut gathers text until a
 * command comes, then stores the text as a string in one buffer and the command in another, which
 * keeps the two in step. Fonts and spans are fed in reading order, and finish, called once at the
 * end, puts sizes and paragraph format before the commands. Links depend on the version and on the
 * callbacks in EncodeContext.
 */
#include "help/writer/paragraph_out.hpp"

#include <stdexcept>

#include "help/help_file.hpp"
#include "help/writer/bytes_out.hpp"
#include "text/sjis.hpp"

namespace help::writer {

namespace {

// Each bit announces an optional field of the paragraph format. finish writes the fields in rising
// order of these bits.
enum ParagraphBits : unsigned {
    space_above_follows = 0x0002,
    space_below_follows = 0x0004,
    line_spacing_follows = 0x0008,
    border_follows = 0x0100,
    tabs_follow = 0x0200,
};

// Writes one paragraph's formatting commands and strings: every command follows a string,
// perhaps an empty one.
class ParagraphOut {
public:
    explicit ParagraphOut(const EncodeContext& context) : m_context(context) {}

    // Ends the current string, even an empty one, and adds a command after it. With the font
    // already set, "a", a tab and "b" give the strings "a", "b" and "" for the commands 83, 82 and
    // FF.
    void command(std::string_view bytes) {
        put_stringz(m_data2, text::from_utf8(m_pending));
        m_pending.clear();
        m_commands.append(bytes);
    }
    void font(FontId id) {
        // A repeated font would only add a command and an empty string.
        if (id == m_font) return;
        std::string c("\x80");
        put_u16(c, id);
        command(c);
        m_font = id;
    }
    void text(std::string_view utf8) {
        // Going byte by byte is fine for tabs, as no byte of a multibyte UTF-8 character equals
        // one. Conversion waits until command has the whole run.
        for (char ch : utf8) {
            if (ch == '\t')
                command("\x83");
            else
                m_pending += ch;
        }
    }
    void span(const Span& span) {
        switch (span.link) {
        case Span::Link::None:
            return text(span.text);
        case Span::Link::Button:
            return button(span);
        case Span::Link::Picture:
            return picture(span.picture);
        case Span::Link::Macro: {
            std::string c("\xC8");
            std::string macro = text::from_utf8(span.target);
            put_u16(c, static_cast<unsigned>(macro.size() + 1)); // with its NUL
            put_stringz(c, macro);
            command(c);
            break;
        }
        case Span::Link::Jump:
        case Span::Link::Popup:
            command(jump(span));
            break;
        }
        // The shown text stands between the link's opening command and the 89 that ends it.
        // Buttons and pictures return earlier because they carry all their content in their own
        // command.
        text(span.text);
        command("\x89");
    }
    // Closes the paragraph and builds the record. It moves the strings out, so the object is
    // finished after this call.
    Link finish(const SourceParagraph& p, int space_above, int space_below) {
        if (p.unknown_command) command("\x7F");
        command("\x82");
        command("\xFF");
        Link link;
        bool v30 = m_context.version == Source::Version::V30;
        link.type = v30 ? 1 : 0x20;
        link.data2 = std::move(m_data2);
        // The sizes come first in data1 but count the strings, so the closing commands above have
        // to be added before this.
        put_compressed_i32(link.data1, static_cast<std::int32_t>(link.data2.size()));
        if (!v30) put_compressed_u16(link.data1, static_cast<unsigned>(link.data2.size()));
        put_u8(link.data1, 0);
        put_u8(link.data1, 0x80);
        put_u16(link.data1, 0);
        unsigned bits = space_above_follows | space_below_follows;
        if (p.line_spacing) bits |= line_spacing_follows;
        if (p.box) bits |= border_follows;
        if (!p.tabs.empty()) bits |= tabs_follow;
        put_u16(link.data1, bits);
        put_compressed_i16(link.data1, space_above); // half points, as all metrics here
        put_compressed_i16(link.data1, space_below);
        // The source gives points and the record holds half points: spacing 18 is stored as 36.
        if (p.line_spacing) put_compressed_i16(link.data1, p.line_spacing * 2);
        if (p.box) {
            put_u8(link.data1, 0x01);
            put_u16(link.data1, 1);
        }
        if (!p.tabs.empty()) {
            // The count comes before the stops: tabs 60 and 120 are written as 2, 120, 240.
            put_compressed_i16(link.data1, static_cast<int>(p.tabs.size()));
            for (int tab : p.tabs) put_compressed_u16(link.data1, static_cast<unsigned>(tab * 2));
        }
        link.data1 += m_commands;
        link.broken = p.broken_link;
        return link;
    }

private:
    std::string jump(const Span& span) {
        bool popup = span.link == Span::Link::Popup;
        // Topic numbers and the jump_value callback have meaning only inside this file, so a jump
        // to another file uses the hash.
        std::uint32_t value =
            span.file.empty() ? m_context.jump_value(span.target) : context_hash(span.target);
        // A jump within the file and its main window takes the short form, a command byte and four
        // bytes of value. Everything else needs the long form below, which 3.0 lacks.
        if (span.window.empty() && span.file.empty()) {
            bool v30 = m_context.version == Source::Version::V30;
            std::string c(1, static_cast<char>(popup ? (v30 ? 0xE0 : 0xE2) : (v30 ? 0xE1 : 0xE3)));
            put_u32(c, value);
            return c;
        }
        if (m_context.version == Source::Version::V30)
            throw std::runtime_error("3.0 files have no secondary windows or jumps to files");
        std::string body;
        // A window of this file is stored by number. With another file the window goes by name,
        // since the numbers follow this source's own window list.
        if (!span.window.empty() && span.file.empty()) {
            put_u8(body, 1);
            put_u32(body, value);
            put_u8(body, static_cast<unsigned>(m_context.window_number(span.window)));
        } else {
            put_u8(body, span.window.empty() ? 4 : 6);
            put_u32(body, value);
            if (!span.window.empty()) put_stringz(body, text::from_utf8(span.window));
            put_stringz(body, text::from_utf8(span.file));
        }
        std::string c(1, static_cast<char>(popup ? 0xEA : 0xEB));
        // The length counts the body alone. A jump to "other.hlp" without a window has 1 + 4 + 10
        // = 15 bytes.
        put_u16(c, static_cast<unsigned>(body.size()));
        return c + body;
    }
    // A picture kept in the paragraph itself: one colour, 8 bits a pixel, unpacked, with its
    // hotspot list after the pixels.
    void picture(const SourcePicture& p) {
        // Rows are padded to a multiple of four bytes: a width of 5 gives a stride of 8, and 3
        // such rows take 24 bytes.
        const std::uint32_t stride = (static_cast<std::uint32_t>(p.width) + 3) / 4 * 4;
        const std::uint32_t pixels = stride * static_cast<std::uint32_t>(p.height);
        std::string hotspots;
        put_u8(hotspots, 1);
        put_u16(hotspots, static_cast<unsigned>(p.hotspots.size()));
        // The list stores all rectangles, then all macros, then all strings, so one pass fills
        // three buffers that are joined afterwards.
        std::string rects, macros, strings;
        for (const SourceHotspot& h : p.hotspots) {
            unsigned kind = h.kind == '!' ? 0xC8 : h.kind == '?' ? 0xE2 : 0xE3;
            std::string target = text::from_utf8(h.target);
            if (h.kind == '!') put_stringz(macros, target);
            if (h.kind != '!' && (!h.window.empty() || !h.file.empty())) {
                kind = h.kind == '?' ? 0xEA : 0xEB;
                if (!h.window.empty()) target += ">" + text::from_utf8(h.window);
                if (!h.file.empty()) target += "@" + text::from_utf8(h.file);
            }
            put_u8(rects, kind);
            put_u8(rects, 0);
            put_u8(rects, 0);
            for (int v : {h.x, h.y, h.width, h.height}) put_u16(rects, unsigned(v));
            // Only plain jumps and popups store a topic value here. Each rectangle entry takes 15
            // bytes whatever its kind.
            put_u32(rects, kind == 0xE2 || kind == 0xE3 ? m_context.jump_value(h.target)
                           : h.kind == '!'              ? 1
                                                        : 0);
            put_stringz(strings, "hotspot");
            put_stringz(strings, target);
        }
        put_u32(hotspots, static_cast<std::uint32_t>(macros.size()));
        hotspots += rects + macros + strings;

        std::string header; // from the picture type on; offsets count from it
        put_u8(header, 6);  // a device-independent bitmap
        put_u8(header, 0);  // unpacked
        put_u16(header, 96 * 2);
        put_u16(header, 96 * 2);
        put_compressed_u16(header, 1);
        put_compressed_u16(header, 8);
        // The doubled value with a clear low bit is the short form of a compressed number.
        // picture_span limits sides to 2000, so it fits in 16 bits.
        put_u16(header, static_cast<unsigned>(p.width) * 2);
        put_u16(header, static_cast<unsigned>(p.height) * 2);
        put_u16(header, 1 * 2); // colours used
        put_u16(header, 0);
        // The long form sets the low bit: 40000 becomes 80001.
        put_u32(header, pixels * 2 + 1); // sizes written long: they may pass 32767
        put_u32(header, static_cast<std::uint32_t>(hotspots.size()) * 2 + 1);
        // Remembers where the two offsets go; they are filled in once the colour entry has been
        // added and the header has its full length.
        const std::size_t offsets = header.size();
        put_u32(header, 0);
        put_u32(header, 0);
        // The only palette entry. All pixel bytes are 0, so the whole picture shows this colour;
        // 0xFF8000 is written 00 80 FF 00.
        put_u8(header, p.rgb & 0xFF); // RGBQUAD: blue, green, red
        put_u8(header, p.rgb >> 8 & 0xFF);
        put_u8(header, p.rgb >> 16 & 0xFF);
        put_u8(header, 0);
        set_u32(header, offsets, static_cast<std::uint32_t>(header.size()));
        set_u32(header, offsets + 4, static_cast<std::uint32_t>(header.size() + pixels));
        std::string data;
        put_u16(data, 0x506C);
        put_u16(data, 1);
        // The picture starts at byte 8, after these 2 + 2 + 4 bytes.
        put_u32(data, 8);
        data += header + std::string(pixels, '\0') + hotspots;

        std::string body;
        put_u16(body, 1); // the picture itself, not a |bm file's number
        body += data;
        std::string c("\x86\x03");
        put_compressed_i32(c, static_cast<std::int32_t>(body.size()));
        command(c + body);
    }
    // The caption and macro travel as one string, so "OK" with Back() gives "!OK,Back()". With six
    // leading zero bytes and the NUL the body is 17 bytes long.
    void button(const Span& span) {
        std::string body(6, '\0');
        put_stringz(body, text::from_utf8("!" + span.text + "," + span.target));
        std::string c("\x86\x05");
        put_compressed_i32(c, static_cast<std::int32_t>(body.size()));
        command(c + body);
    }

    // Held by reference, so the context must outlive this object.
    const EncodeContext& m_context;
    std::string m_pending;
    std::string m_data2;
    std::string m_commands;
    // No FontId is -1, so the first font call always writes its command.
    int m_font = -1;
};

} // namespace

Link paragraph_link(const SourceParagraph& p, const EncodeContext& context) {
    ParagraphOut out(context);
    FontId base = p.heading ? heading_font : normal_font;
    out.font(base);
    for (const Span& span : p.spans) {
        // Bold spans change nothing in a heading, which keeps its own font throughout.
        out.font(span.bold && !p.heading ? bold_font : base);
        out.span(span);
    }
    // Sizes in half points: headings stand apart from what comes before them.
    return out.finish(p, p.heading ? 12 : 0, 6);
}

// Encodes the title like a paragraph without options, in its own font and with 6 points below, and
// marks the record as non-scrolling.
Link title_link(const std::string& title, const EncodeContext& context) {
    ParagraphOut out(context);
    out.font(title_font);
    out.text(title);
    Link link = out.finish(SourceParagraph{}, 0, 12);
    link.non_scrolling = true;
    return link;
}

} // namespace help::writer
