/*
 * Replays a record's formatting bytes over its NUL-separated strings and appends the outcome to a
 * Topic. read_record drives a RecordReader, which holds one cursor for the formatting and one for
 * the text; read_commands alternates between them, turning a string into a run and then letting
 * one command change the font or hotspot, add a special run or end the paragraph. Paragraphs and
 * runs refer to tables, jumps and pictures by index into the topic's vectors, so the referred item
 * is appended before its index is used. A FormatError ends the record in salvage, which keeps the
 * runs gathered so far.
 */
#include "help/paragraphs.hpp"

#include "help/byte_reader.hpp"
#include "help/help_file.hpp"
#include "help/picture.hpp"

namespace help {

namespace {

// The formatting bits of a paragraph's header.
enum ParagraphBits : std::uint16_t {
    // Each bit named for something that follows announces a field later in the header, and
    // read_paragraph_info takes those fields in rising bit order. The two alignment bits carry no
    // data of their own.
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

// A tab stop packs its position into the low 14 bits, and this bit says that a second number with
// the kind comes next. For example, 0x4064 is position 100 with a kind after it.
constexpr unsigned tab_kind_follows = 0x4000;
constexpr unsigned tab_position_bits = 0x3FFF;

// One record's state while its formatting commands are replayed over its strings.
class RecordReader {
public:
    // The context and the topic are held by reference, so both must outlive the reader.
    RecordReader(std::string_view data1, std::string_view text, const RecordContext& context,
                 Topic& topic)
        : m_format(data1, "paragraph formatting"), m_text(text, "paragraph text"),
          m_context(context), m_topic(topic) {}

    // Type 0x23 is a table: its column descriptions come first, then one cell after another, each
    // with its own paragraph header and commands. Any other type has a single header and command
    // list, so the loop ends after one pass.
    void read(std::uint8_t type) {
        m_format.compressed_i32(); // the record's size, not needed once it is in memory
        // The value is dropped, but it has to be consumed or every later read would start two
        // fields off its place.
        if (type == 0x20 || type == 0x23) m_format.compressed_u16();
        int table = type == 0x23 ? read_table() : -1;
        while (true) {
            Paragraph layout;
            layout.table = table;
            if (type == 0x23) {
                layout.column = m_format.i16();
                // Column -1 takes the place of another cell and is the regular way out of the loop
                // for a table.
                if (layout.column == -1) return;
                m_format.skip(3);
            }
            read_paragraph_info(layout);
            read_commands(layout);
            if (type != 0x23) return;
        }
    }

    // Keeps the text read before the damage, then marks the damage.
    void salvage(const std::string& what) {
        // A failure in the middle of read_commands leaves the unfinished paragraph in m_current,
        // which would otherwise be lost. Without runs, only the damage note is added.
        if (!m_current.runs.empty()) m_topic.paragraphs.push_back(std::move(m_current));
        add_damage(m_topic, what);
    }

private:
    // Appends the table to the topic and returns its index, which read stores in each cell's
    // paragraph.
    int read_table() {
        Table table;
        unsigned columns = m_format.u8();
        unsigned table_type = m_format.u8();
        table.relative = table_type == 0 || table_type == 2;
        if (table.relative) m_format.i16(); // the least width, which a window always has
        for (unsigned i = 0; i < columns; ++i) {
            Table::Column column;
            column.gap = m_format.i16();
            column.width = m_format.i16();
            // A relative table keeps the stored numbers as proportions, so only the other types
            // are converted to points.
            if (!table.relative) {
                column.gap = metric(static_cast<int>(column.gap));
                column.width = metric(static_cast<int>(column.width));
            }
            table.columns.push_back(column);
        }
        m_topic.tables.push_back(std::move(table));
        return static_cast<int>(m_topic.tables.size()) - 1;
    }

    // With the default factor of 0.5, a stored 24 becomes 12 points.
    double metric(int value) const { return value * m_context.metric_to_points; }

    // The fields have no tags, so each one must be read exactly when its bit is set and in this
    // order; a field skipped or added here shifts everything after it, the commands included.
    void read_paragraph_info(Paragraph& p) {
        m_format.skip(4); // two unknown bytes and an id
        std::uint16_t bits = m_format.u16();
        if (bits & unknown_follows) m_format.compressed_i32();
        if (bits & space_above_follows) p.space_above = metric(m_format.compressed_i16());
        if (bits & space_below_follows) p.space_below = metric(m_format.compressed_i16());
        if (bits & line_spacing_follows) p.line_spacing = metric(m_format.compressed_i16());
        if (bits & left_indent_follows) p.left_indent = metric(m_format.compressed_i16());
        if (bits & right_indent_follows) p.right_indent = metric(m_format.compressed_i16());
        if (bits & first_indent_follows) p.first_line_indent = metric(m_format.compressed_i16());
        if (bits & border_follows) {
            // The low seven bits fill the border's flags in the order they are declared, and the
            // width follows whenever the border bit is set, even if none of the flags is.
            unsigned b = m_format.u8();
            p.border = {bool(b & 1),    bool(b & 2),    bool(b & 4),   bool(b & 8),
                        bool(b & 0x10), bool(b & 0x20), bool(b & 0x40)};
            p.border.width = metric(m_format.i16());
        }
        if (bits & tabs_follow) {
            // A negative count leaves the loop without stops.
            int stops = m_format.compressed_i16();
            for (int i = 0; i < stops; ++i) {
                unsigned stop = m_format.compressed_u16();
                TabStop tab;
                tab.position = metric(static_cast<int>(stop & tab_position_bits));
                if (stop & tab_kind_follows) {
                    unsigned kind = m_format.compressed_u16();
                    tab.kind = kind == 1   ? TabStop::Kind::Right
                               : kind == 2 ? TabStop::Kind::Center
                                           : TabStop::Kind::Left;
                }
                p.tabs.push_back(tab);
            }
        }
        if (bits & right_aligned) p.align = Paragraph::Align::Right;
        // Tested last, so centring wins when both alignment bits are set.
        if (bits & centered) p.align = Paragraph::Align::Center;
    }

    // Two commands in a row have an empty string between them, which must not leave an empty run
    // behind.
    void emit_text(std::string_view bytes) {
        if (!bytes.empty()) add_utf8(to_utf8(bytes, m_context.charset));
    }

    void add_utf8(std::string utf8) {
        Run run;
        run.text = std::move(utf8);
        add(std::move(run));
    }

    // Stamps the run with the font in force. A run that brings its own jump, as a button does,
    // keeps it; others join the hotspot that is open, or get -1 outside one.
    void add(Run run) {
        run.font = m_font;
        if (run.jump < 0) run.jump = m_jump;
        m_current.runs.push_back(std::move(run));
    }

    void add_kind(Run::Kind kind) {
        Run run;
        run.kind = kind;
        add(std::move(run));
    }

    // Used-up text gives empty strings rather than a failure, so that commands after the last
    // string are still carried out. A last string without its NUL is taken whole.
    std::string_view next_string() {
        std::size_t left = m_text.left();
        if (left == 0) return {};
        std::string_view rest = m_text.bytes().substr(m_text.pos());
        if (rest.find('\0') == std::string_view::npos) return m_text.take(left);
        return m_text.stringz();
    }

    // Returns an index rather than a pointer because the vector may move its items as it grows.
    int push_jump(Jump jump) {
        m_topic.jumps.push_back(std::move(jump));
        return static_cast<int>(m_topic.jumps.size()) - 1;
    }

    // Opens a hotspot: m_jump keeps this index, and the runs added from here on belong to it until
    // command 0x89 or another jump replaces it. The target is looked up at once, if the context
    // can do so.
    void start_jump(Jump::Kind kind, bool visible, std::uint32_t value) {
        Jump jump;
        jump.kind = kind;
        jump.visible = visible;
        if (m_context.jump_target) jump.topic = m_context.jump_target(value);
        m_jump = push_jump(std::move(jump));
    }

    // A hotspot of a picture becomes a jump of the topic, as one in the text would.
    void add_hotspot(Picture& picture, const PictureLink& link) {
        Jump jump;
        const unsigned kind = link.kind;
        jump.visible = kind == 0xC8 || kind == 0xE2 || kind == 0xE3 || kind == 0xEA || kind == 0xEB;
        if (kind == 0xC8 || kind == 0xCC) {
            jump.kind = Jump::Kind::Macro;
            jump.macro = to_utf8(link.target, m_context.charset);
        } else if (kind == 0xE2 || kind == 0xE3 || kind == 0xE6 || kind == 0xE7) {
            jump.kind = kind == 0xE3 || kind == 0xE7 ? Jump::Kind::Topic : Jump::Kind::Popup;
            if (m_context.jump_target) jump.topic = m_context.jump_target(link.hash);
        } else if (kind >= 0xEA && kind <= 0xEF) {
            // "context>window@file", where either part may be missing.
            jump.kind = kind == 0xEA || kind == 0xEE ? Jump::Kind::Popup : Jump::Kind::Topic;
            std::string_view target = link.target;
            const std::size_t at = target.find('@');
            if (at != std::string_view::npos) {
                jump.file = to_utf8(target.substr(at + 1), m_context.charset);
                target = target.substr(0, at);
            }
            const std::size_t bracket = target.find('>');
            if (bracket != std::string_view::npos) {
                jump.window = to_utf8(target.substr(bracket + 1), m_context.charset);
                target = target.substr(0, bracket);
            }
            jump.hash = context_hash(target);
            // With a file named, the hash belongs to that file's contexts, so it is kept in the
            // jump and not looked up here.
            if (jump.file.empty() && m_context.jump_target)
                jump.topic = m_context.jump_target(jump.hash);
        } else {
            return; // a kind of hotspot nobody has described: nothing to click
        }
        picture.hotspots.push_back(
            {link.x, link.y, link.width, link.height, push_jump(std::move(jump))});
    }

    // Jumps that name a file or a window besides the topic: the type byte says which.
    void read_named_jump(bool popup, bool visible) {
        // The block gets a reader of its own, so the formatting cursor lands behind it however
        // much of it is understood. The cast keeps lengths above 32767 from turning negative:
        // 0x8000 stays 32768.
        ByteReader j(m_format.take(static_cast<std::uint16_t>(m_format.i16())), "jump");
        unsigned type = j.u8();
        std::uint32_t hash = j.u32();
        Jump jump;
        jump.kind = popup ? Jump::Kind::Popup : Jump::Kind::Topic;
        jump.visible = visible;
        // Type 1 names a window by number, type 4 a file, and type 6 a window and then a file,
        // both as strings. The order of the two strings matters for type 6.
        if (type == 1) {
            int number = j.u8();
            jump.window = m_context.window_name ? m_context.window_name(number) : std::string();
        } else if (type == 6) {
            jump.window = to_utf8(j.stringz(), m_context.charset);
        }
        if (type == 4 || type == 6) jump.file = to_utf8(j.stringz(), m_context.charset);
        jump.hash = hash;
        if (jump.file.empty() && m_context.jump_target) jump.topic = m_context.jump_target(hash);
        m_jump = push_jump(std::move(jump));
    }

    void read_macro(bool visible) {
        // The length counts the macro and its terminating NUL.
        std::string_view bytes = m_format.take(static_cast<std::uint16_t>(m_format.i16()));
        Jump jump;
        jump.kind = Jump::Kind::Macro;
        jump.visible = visible;
        // Cuts at the first NUL; if there is none, the whole block is the macro.
        jump.macro = to_utf8(bytes.substr(0, bytes.find('\0')), m_context.charset);
        m_jump = push_jump(std::move(jump));
    }

    void read_picture() {
        unsigned kind = m_format.u8();
        std::int32_t size = m_format.compressed_i32();
        // Checked before the size is used as a length, where a negative value would turn into a
        // huge one.
        if (size < 0) m_format.fail("negative picture size");
        // This number stands before the body and is not part of its size, so it is read before the
        // body is taken.
        if (kind == 0x22) m_format.compressed_u16();
        ByteReader body(m_format.take(size), "picture reference");
        if (kind == 5) return read_embedded(body);
        Picture picture;
        std::vector<PictureLink> links;
        if (kind == 3 || kind == 0x22) {
            // Zero means the picture is stored elsewhere in the file and a number follows;
            // anything else means its data fills the rest of the body.
            if (body.i16() == 0) {
                int number = body.i16();
                auto bytes = m_context.bitmap ? m_context.bitmap(number) : std::nullopt;
                if (bytes)
                    picture = decode_picture(*bytes, &links);
                else
                    picture.error = "picture |bm" + std::to_string(number) + " is missing";
            } else {
                picture = decode_picture(body.take(body.left()), &links);
            }
        } else {
            // A picture that cannot be read carries its error instead of throwing, so the text
            // around it is still read.
            picture.error = "unknown kind of picture " + std::to_string(kind);
        }
        // The hotspots are turned into jumps before the picture is moved into the topic, since
        // add_hotspot fills the picture's own list.
        for (const PictureLink& link : links) add_hotspot(picture, link);
        m_topic.pictures.push_back(std::move(picture));
        Run run;
        run.kind = Run::Kind::Picture;
        run.picture = static_cast<int>(m_topic.pictures.size()) - 1;
        add(std::move(run));
    }

    // {button label,macro} becomes a button; embedded windows and sound are not shown.
    void read_embedded(ByteReader& body) {
        body.skip(6);
        std::string_view what = body.stringz();
        if (!what.starts_with('!')) {
            Picture picture;
            picture.error = "embedded windows and media are not shown";
            m_topic.pictures.push_back(std::move(picture));
            return;
        }
        what.remove_prefix(1);
        // Only the first comma separates, so later ones stay in the macro: "!Go,Jump(a,b)" is the
        // label "Go" with the macro "Jump(a,b)". Without a comma the whole text is the label and
        // the macro stays empty.
        std::size_t comma = what.find(',');
        Jump jump;
        jump.kind = Jump::Kind::Macro;
        if (comma != std::string_view::npos)
            jump.macro = to_utf8(what.substr(comma + 1), m_context.charset);
        Run run;
        run.kind = Run::Kind::Button;
        run.text = to_utf8(what.substr(0, comma), m_context.charset);
        run.jump = push_jump(std::move(jump));
        add(std::move(run));
    }

    // Finishes the current paragraph and starts the next with the same layout. The font and the
    // open hotspot are not touched, so both run on across the break.
    void end_paragraph(const Paragraph& layout) {
        m_topic.paragraphs.push_back(std::move(m_current));
        m_current = layout;
        m_current.runs.clear();
    }

    // Returns false at the end of the paragraphs' commands.
    bool read_command(const Paragraph& layout) {
        std::uint8_t command = m_format.u8();
        switch (command) {
        // The end of the list adds a paragraph only if it has runs, whereas 0x82 adds one even
        // when empty, which keeps blank lines.
        case 0xFF:
            if (!m_current.runs.empty()) end_paragraph(layout);
            return false;
        // The operands of this command and the next are read only to reach the command after them.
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
        case 0xCC:
            read_macro(command == 0xC8);
            break;
        // The three codes share one operand and differ only in whether the hotspot is marked
        // visible; 0xE6 is the hidden one, as 0xE7 is for topic jumps.
        case 0xE0:
        case 0xE2:
        case 0xE6:
            start_jump(Jump::Kind::Popup, command != 0xE6, m_format.u32());
            break;
        case 0xE1:
        case 0xE3:
        case 0xE7:
            start_jump(Jump::Kind::Topic, command != 0xE7, m_format.u32());
            break;
        case 0xEA:
        case 0xEB:
        case 0xEE:
        case 0xEF:
            read_named_jump(command == 0xEA || command == 0xEE, command == 0xEA || command == 0xEB);
            break;
        default:
            // The length of an unknown command's operands is unknown too, so nothing after it
            // could be read in step.
            m_format.fail("unknown formatting command " + std::to_string(command));
        }
        return true;
    }

    // A string comes before its command and is shown in the state left by earlier ones. With
    // "Hello " and "world" and the commands font 2 and 0xFF, "Hello " keeps the old font, "world"
    // gets font 2, and 0xFF then stores the paragraph.
    void read_commands(const Paragraph& layout) {
        m_current = layout;
        do emit_text(next_string());
        while (read_command(layout));
    }

    ByteReader m_format;
    ByteReader m_text;
    const RecordContext& m_context;
    Topic& m_topic;
    Paragraph m_current;
    // Both stay in force from paragraph to paragraph and from cell to cell of a record; a new
    // record starts again at -1, meaning none.
    int m_font = -1;
    int m_jump = -1;
};

} // namespace

// Only FormatError is caught here; other exceptions, such as a failed allocation, reach the
// caller.
void read_record(std::uint8_t type, std::string_view data1, std::string_view text,
                 const RecordContext& context, Topic& topic) {
    RecordReader reader(data1, text, context, topic);
    try {
        reader.read(type);
    } catch (const FormatError& e) {
        reader.salvage(e.what());
    }
}

// The note is a paragraph of its own without runs, so it never mixes with text that was read.
void add_damage(Topic& topic, std::string what) {
    Paragraph note;
    note.damage = std::move(what);
    topic.paragraphs.push_back(std::move(note));
}

} // namespace help
