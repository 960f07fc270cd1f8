#include "help/paragraphs.hpp"

#include "help/byte_reader.hpp"
#include "help/picture.hpp"

namespace help {

namespace {

// The formatting bits of a paragraph's header.
enum ParagraphBits : std::uint16_t {
    unknown_follows = 0x0001,
    space_above_follows = 0x0002,
    space_below_follows = 0x0004,
    line_spacing_follows = 0x0008,
    left_indent_follows = 0x0010,
    right_indent_follows = 0x0020,
    first_indent_follows = 0x0040,
    border_follows = 0x0100,
    tabs_follow = 0x0200,
    right_aligned = 0x0400,
    centered = 0x0800,
};

// One record's state while its formatting commands are replayed over its strings.
class RecordReader {
public:
    RecordReader(std::string_view data1, std::string_view text, const RecordContext& context,
                 Topic& topic)
        : m_format(data1, "paragraph formatting"), m_text(text, "paragraph text"),
          m_context(context), m_topic(topic) {}

    void read(std::uint8_t type) {
        m_format.compressed_i32(); // the record's size, not needed once it is in memory
        if (type == 0x20 || type == 0x23) m_format.compressed_u16();
        if (type == 0x23) skip_table_columns();
        while (true) {
            Paragraph layout;
            if (type == 0x23) {
                layout.column = m_format.i16();
                if (layout.column == -1) return;
                m_format.skip(3);
            }
            read_paragraph_info(layout);
            read_commands(layout);
            if (type != 0x23) return;
        }
    }

private:
    void skip_table_columns() {
        unsigned columns = m_format.u8();
        unsigned table_type = m_format.u8();
        if (table_type == 0 || table_type == 2) m_format.skip(2);
        m_format.skip(4 * columns);
    }

    double metric(int value) const { return value * m_context.metric_to_points; }

    void read_paragraph_info(Paragraph& p) {
        m_format.skip(4); // two unknown bytes and an id
        std::uint16_t bits = m_format.u16();
        if (bits & unknown_follows) m_format.compressed_i32();
        if (bits & space_above_follows) p.space_above = metric(m_format.compressed_i16());
        if (bits & space_below_follows) p.space_below = metric(m_format.compressed_i16());
        if (bits & line_spacing_follows) m_format.compressed_i16();
        if (bits & left_indent_follows) p.left_indent = metric(m_format.compressed_i16());
        if (bits & right_indent_follows) p.right_indent = metric(m_format.compressed_i16());
        if (bits & first_indent_follows) p.first_line_indent = metric(m_format.compressed_i16());
        if (bits & border_follows) m_format.skip(3);
        if (bits & tabs_follow) {
            int stops = m_format.compressed_i16();
            for (int i = 0; i < stops; ++i)
                if (m_format.compressed_u16() & 0x4000) m_format.compressed_u16();
        }
        if (bits & right_aligned) p.align = Paragraph::Align::Right;
        if (bits & centered) p.align = Paragraph::Align::Center;
    }

    void emit_text(std::string_view bytes) {
        if (!bytes.empty()) add_utf8(to_utf8(bytes, m_context.charset));
    }

    void add_utf8(std::string utf8) {
        Run run;
        run.text = std::move(utf8);
        add(std::move(run));
    }

    void add(Run run) {
        run.font = m_font;
        run.jump = m_jump;
        m_current.runs.push_back(std::move(run));
    }

    void add_kind(Run::Kind kind) {
        Run run;
        run.kind = kind;
        add(std::move(run));
    }

    std::string_view next_string() {
        std::size_t left = m_text.left();
        if (left == 0) return {};
        std::string_view rest = m_text.bytes().substr(m_text.pos());
        if (rest.find('\0') == std::string_view::npos) return m_text.take(left);
        return m_text.stringz();
    }

    void start_jump(Jump::Kind kind, std::uint32_t value) {
        Jump jump;
        jump.kind = kind;
        if (m_context.jump_target) jump.topic = m_context.jump_target(value);
        open_jump(std::move(jump));
    }

    void open_jump(Jump jump) {
        m_topic.jumps.push_back(std::move(jump));
        m_jump = static_cast<int>(m_topic.jumps.size()) - 1;
    }

    void read_external_jump(bool popup) {
        ByteReader j(m_format.take(static_cast<std::uint16_t>(m_format.i16())), "external jump");
        unsigned kind = j.u8();
        j.u32();
        if (kind == 1) j.u8();
        Jump jump;
        jump.kind = popup ? Jump::Kind::Popup : Jump::Kind::External;
        if (kind == 4 || kind == 6) {
            jump.kind = Jump::Kind::External;
            jump.detail = to_utf8(j.stringz(), m_context.charset);
        }
        open_jump(std::move(jump));
    }

    void read_picture() {
        unsigned kind = m_format.u8();
        std::int32_t size = m_format.compressed_i32();
        if (size < 0) m_format.fail("negative picture size");
        if (kind == 0x22) m_format.compressed_u16();
        ByteReader body(m_format.take(size), "picture reference");
        Picture picture;
        if (kind == 3 || kind == 0x22) {
            if (body.i16() == 0) {
                int number = body.i16();
                auto bytes = m_context.bitmap ? m_context.bitmap(number) : std::nullopt;
                if (bytes)
                    picture = decode_picture(*bytes);
                else
                    picture.error = "picture |bm" + std::to_string(number) + " is missing";
            } else {
                picture = decode_picture(body.take(body.left()));
            }
        } else {
            picture.error = "embedded windows and buttons are not shown";
        }
        m_topic.pictures.push_back(std::move(picture));
        Run run;
        run.kind = Run::Kind::Picture;
        run.picture = static_cast<int>(m_topic.pictures.size()) - 1;
        add(std::move(run));
    }

    void end_paragraph(const Paragraph& layout) {
        m_topic.paragraphs.push_back(std::move(m_current));
        m_current = layout;
        m_current.runs.clear();
    }

    void read_commands(const Paragraph& layout) {
        m_current = layout;
        while (true) {
            emit_text(next_string());
            std::uint8_t command = m_format.u8();
            switch (command) {
            case 0xFF:
                if (!m_current.runs.empty()) end_paragraph(layout);
                return;
            case 0x20:
                m_format.u32();
                break;
            case 0x21:
                m_format.u16();
                break;
            case 0x80:
                m_font = m_format.i16();
                break;
            case 0x81:
                add_kind(Run::Kind::LineBreak);
                break;
            case 0x82:
                end_paragraph(layout);
                break;
            case 0x83:
                add_kind(Run::Kind::Tab);
                break;
            case 0x86:
            case 0x87:
            case 0x88:
                read_picture();
                break;
            case 0x89:
                m_jump = -1;
                break;
            case 0x8B:
                add_utf8("\u00A0");
                break;
            case 0x8C:
                break;
            case 0xC8:
            case 0xCC: {
                std::int16_t length = m_format.i16();
                Jump jump;
                jump.kind = Jump::Kind::Macro;
                jump.detail =
                    to_utf8(m_format.take(length < 3 ? 0 : length - 3), m_context.charset);
                open_jump(std::move(jump));
                break;
            }
            case 0xE0:
            case 0xE2:
            case 0xE6:
                start_jump(Jump::Kind::Popup, m_format.u32());
                break;
            case 0xE1:
            case 0xE3:
            case 0xE7:
                start_jump(Jump::Kind::Topic, m_format.u32());
                break;
            case 0xEA:
            case 0xEB:
                read_external_jump(true);
                break;
            case 0xEE:
            case 0xEF:
                read_external_jump(false);
                break;
            default:
                m_format.fail("unknown formatting command " + std::to_string(command));
            }
        }
    }

    ByteReader m_format;
    ByteReader m_text;
    const RecordContext& m_context;
    Topic& m_topic;
    Paragraph m_current;
    int m_font = -1;
    int m_jump = -1;
};

} // namespace

void read_record(std::uint8_t type, std::string_view data1, std::string_view text,
                 const RecordContext& context, Topic& topic) {
    RecordReader(data1, text, context, topic).read(type);
}

} // namespace help
