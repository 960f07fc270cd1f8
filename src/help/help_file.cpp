/*
 * Loads a Windows help file and serves its topics, keywords, windows and jump targets. Loading
 * splits the bytes into internal files, reads the tables, settles the code page from them, and
 * then indexes the topics by walking the links of |TOPIC. Only that index is kept: a topic's
 * paragraphs are built anew each time topic() is called. Jumps, context names and keywords are all
 * resolved to an index into m_topics, with -1 for not found. Damage in an optional table or a
 * single record is noted as a problem and the rest stays usable.
 */
#include "help/help_file.hpp"

#include <algorithm>
#include <cctype>
#include <iterator>

#include "files/input_file.hpp"
#include "help/keywords.hpp"
#include "help/paragraphs.hpp"
#include "help/phrases.hpp"
#include "help/topic_stream.hpp"
#include "text/sjis.hpp"

namespace help {

namespace {

// Far beyond any real topic; keeps a forged file's phrases from multiplying without end.
constexpr std::size_t max_topic_text = 16u << 20;

// A help file's own idea of its text's code page: SHIFTJIS_CHARSET.
constexpr int shiftjis_charset = 128;

// Expects the name as stored, before conversion to UTF-8, because the second test looks for a code
// page 932 byte pair.
bool is_japanese_face(std::string_view face) {
    // Japanese fonts name themselves in code page 932 ("ＭＳ 明朝") or in ASCII.
    static constexpr std::string_view ascii_names[] = {"MS Mincho",  "MS Gothic",    "MS PMincho",
                                                       "MS PGothic", "MS UI Gothic", "Osaka"};
    for (std::string_view name : ascii_names)
        if (face.size() == name.size() &&
            std::equal(face.begin(), face.end(), name.begin(),
                       [](char a, char b) { return std::tolower(a) == std::tolower(b); }))
            return true;
    // A lead byte counts only with a possible trail byte after it, so a lone one at the end of the
    // name decides nothing.
    for (std::size_t i = 0; i + 1 < face.size(); ++i)
        if (text::is_lead_byte(static_cast<unsigned char>(face[i])) &&
            static_cast<unsigned char>(face[i + 1]) >= 0x40)
            return true;
    return false;
}

// The text up to the first NUL, or all of it when there is none: find then gives npos, which
// substr takes as the rest.
std::string first_string(std::string_view bytes) {
    return std::string(bytes.substr(0, bytes.find('\0')));
}

} // namespace

// The number under which |CONTEXT files a context name. Upper and lower case ASCII letters share
// table values, so "AB" and "ab" both give 17 * 43 + 18 = 749. The table has to stay exactly as it
// is, or names no longer meet the hashes stored in help files.
std::uint32_t context_hash(std::string_view name) {
    static constexpr signed char table[256] = {
        0x00,  -0x2F, -0x2E, -0x2D, -0x2C, -0x2B, -0x2A, -0x29, -0x28, -0x27, -0x26, -0x25, -0x24,
        -0x23, -0x22, -0x21, -0x20, -0x1F, -0x1E, -0x1D, -0x1C, -0x1B, -0x1A, -0x19, -0x18, -0x17,
        -0x16, -0x15, -0x14, -0x13, -0x12, -0x11, -0x10, 0x0B,  -0x0E, -0x0D, -0x0C, -0x0B, -0x0A,
        -0x09, -0x08, -0x07, -0x06, -0x05, -0x04, -0x03, 0x0C,  -0x01, 0x0A,  0x01,  0x02,  0x03,
        0x04,  0x05,  0x06,  0x07,  0x08,  0x09,  0x0A,  0x0B,  0x0C,  0x0D,  0x0E,  0x0F,  0x10,
        0x11,  0x12,  0x13,  0x14,  0x15,  0x16,  0x17,  0x18,  0x19,  0x1A,  0x1B,  0x1C,  0x1D,
        0x1E,  0x1F,  0x20,  0x21,  0x22,  0x23,  0x24,  0x25,  0x26,  0x27,  0x28,  0x29,  0x2A,
        0x0B,  0x0C,  0x0D,  0x0E,  0x0D,  0x10,  0x11,  0x12,  0x13,  0x14,  0x15,  0x16,  0x17,
        0x18,  0x19,  0x1A,  0x1B,  0x1C,  0x1D,  0x1E,  0x1F,  0x20,  0x21,  0x22,  0x23,  0x24,
        0x25,  0x26,  0x27,  0x28,  0x29,  0x2A,  0x2B,  0x2C,  0x2D,  0x2E,  0x2F,  0x50,  0x51,
        0x52,  0x53,  0x54,  0x55,  0x56,  0x57,  0x58,  0x59,  0x5A,  0x5B,  0x5C,  0x5D,  0x5E,
        0x5F,  0x60,  0x61,  0x62,  0x63,  0x64,  0x65,  0x66,  0x67,  0x68,  0x69,  0x6A,  0x6B,
        0x6C,  0x6D,  0x6E,  0x6F,  0x70,  0x71,  0x72,  0x73,  0x74,  0x75,  0x76,  0x77,  0x78,
        0x79,  0x7A,  0x7B,  0x7C,  0x7D,  0x7E,  0x7F,  -0x80, -0x7F, -0x7E, -0x7D, 0x0B,  -0x7B,
        -0x7A, -0x79, -0x78, -0x77, -0x76, -0x75, -0x74, -0x73, -0x72, -0x71, -0x70, -0x6F, -0x6E,
        -0x6D, -0x6C, -0x6B, -0x6A, -0x69, -0x68, -0x67, -0x66, -0x65, -0x64, -0x63, -0x62, -0x61,
        -0x60, -0x5F, -0x5E, -0x5D, -0x5C, -0x5B, -0x5A, -0x59, -0x58, -0x57, -0x56, -0x55, -0x54,
        -0x53, -0x52, -0x51, -0x50, -0x4F, -0x4E, -0x4D, -0x4C, -0x4B, -0x4A, -0x49, -0x48, -0x47,
        -0x46, -0x45, -0x44, -0x43, -0x42, -0x41, -0x40, -0x3F, -0x3E, -0x3D, -0x3C, -0x3B, -0x3A,
        -0x39, -0x38, -0x37, -0x36, -0x35, -0x34, -0x33, -0x32, -0x31};
    if (name.empty()) return 1;
    // Unsigned on purpose: the sum wraps modulo 2^32, and a negative table value, converted to
    // unsigned, still subtracts.
    std::uint32_t hash = 0;
    for (char c : name)
        hash = hash * 43 + static_cast<std::uint32_t>(table[static_cast<unsigned char>(c)]);
    return hash;
}

// Defaulted here rather than in the class, at a point where the types held through unique_ptr are
// complete.
HelpFile::HelpFile(HelpFile&&) noexcept = default;
HelpFile& HelpFile::operator=(HelpFile&&) noexcept = default;
HelpFile::~HelpFile() = default;

// Trouble with the file itself is an OpenError; trouble with its contents comes out of from_bytes
// as a format error.
HelpFile HelpFile::open(const std::string& native_path) {
    files::InputFile in(native_path);
    if (in.error() != 0) throw OpenError("cannot open " + native_path);
    std::optional<std::string> bytes = in.read_all();
    if (!bytes) throw OpenError("cannot read " + native_path);
    return from_bytes(std::move(*bytes));
}

// The order of steps matters. read_tables collects the font names that choose_charset examines,
// and read_topics needs the phrases, the topic numbers and the final code page. Errors in the
// container or |SYSTEM are not caught here, since nothing can be shown without them.
HelpFile HelpFile::from_bytes(std::string bytes) {
    HelpFile file;
    // On the heap, so that the container's views into the bytes stay valid when the HelpFile is
    // moved; moving a short std::string directly would relocate its characters.
    file.m_bytes = std::make_unique<std::string>(std::move(bytes));
    file.m_container = std::make_unique<Container>(*file.m_bytes);
    const Container& c = *file.m_container;
    auto system = c.file("|SYSTEM");
    if (!system || !c.file("|TOPIC"))
        throw NotHelpFileError("no |SYSTEM or |TOPIC: a help container, but not a help file");
    SystemInfo info = read_system(*system);
    file.m_minor = info.minor;
    file.m_flags = info.flags;
    file.m_title = std::move(info.title);
    file.m_contents_offset = info.contents;
    file.m_system_charset = info.charset;
    file.m_windows = std::move(info.windows);
    file.m_macros = std::move(info.macros);
    file.read_tables();
    file.choose_charset();
    file.read_topics();
    // A title from |TTLBTREE only fills in for a topic whose own header gave none, and only at
    // exactly the same offset. These titles were stored as raw bytes, so they are converted here.
    for (auto& topic : file.m_topics)
        if (auto it = file.m_titles.find(topic.offset);
            topic.title.empty() && it != file.m_titles.end())
            topic.title = to_utf8(it->second, file.m_charset);
    file.m_titles.clear();
    return file;
}

// Runs one optional loading step and turns its FormatError into an entry in m_problems. Whatever
// the step stored before failing is kept; exceptions of other types pass through.
template <class Step> void HelpFile::tolerate(const char* what, Step step) {
    try {
        step();
    } catch (const FormatError& e) {
        m_problems.push_back(std::string(what) + ": " + e.what());
    }
}

void HelpFile::read_tables() {
    const Container& c = *m_container;
    // Made even when the file has no phrases, because text_of is later handed *m_phrases
    // unconditionally.
    m_phrases = std::make_unique<PhraseTable>();
    bool packed_phrases = m_minor > last_30_minor;
    tolerate("phrases", [&] {
        if (auto phrases = c.file("|Phrases"))
            *m_phrases = PhraseTable::from_phrases(*phrases, packed_phrases);
        else if (auto index = c.file("|PhrIndex"), image = c.file("|PhrImage"); index && image)
            *m_phrases = PhraseTable::from_hall(*index, *image);
    });
    tolerate("fonts", [&] {
        if (auto fonts = c.file("|FONT")) read_fonts(*fonts);
    });
    tolerate("context names", [&] {
        if (auto contexts = c.file("|CONTEXT"))
            for_each_btree_entry(*contexts, "|CONTEXT", [&](ByteReader& r) {
                std::uint32_t hash = r.u32();
                // A hash that occurs twice keeps the later offset.
                m_contexts[hash] = r.u32();
            });
    });
    // Needs no tolerate: the loop stops when fewer than 4 bytes are left, so a ragged end is
    // dropped without an error.
    if (auto tomap = c.file("|TOMAP")) {
        ByteReader r(*tomap, "|TOMAP");
        while (r.left() >= 4) m_topic_numbers.push_back(r.u32());
    }
    tolerate("topic titles", [&] {
        if (auto ttl = c.file("|TTLBTREE"))
            for_each_btree_entry(*ttl, "|TTLBTREE", [&](ByteReader& r) {
                std::uint32_t offset = r.u32();
                m_titles[offset] = std::string(r.stringz());
            });
    });
}

void HelpFile::read_fonts(std::string_view font_file) {
    ByteReader r(font_file, "|FONT");
    unsigned faces = r.u16();
    unsigned descriptors = r.u16();
    unsigned faces_at = r.u16();
    unsigned descriptors_at = r.u16();
    // Larger headers belong to the multimedia viewer's font records, which help files of
    // the versions read here do not use.
    if (faces_at >= 12 || faces == 0 || descriptors_at < faces_at) return;
    // The names fill the space up to the descriptors in equal slots: 5 faces between 8 and 168
    // give 160 / 5 = 32 bytes each. The check above rules out a division by zero and a negative
    // span.
    std::size_t face_size = (descriptors_at - faces_at) / faces;
    r.seek(faces_at);
    for (unsigned i = 0; i < faces; ++i) m_raw_faces.push_back(first_string(r.take(face_size)));
    r.seek(descriptors_at);
    for (unsigned i = 0; i < descriptors; ++i) {
        Font f;
        std::uint8_t attributes = r.u8();
        f.bold = attributes & 0x01;
        f.italic = attributes & 0x02;
        f.underline = attributes & 0x04;
        f.strike_out = attributes & 0x08;
        f.double_underline = attributes & 0x10;
        f.small_caps = attributes & 0x20;
        // Stored in half points: 24 is 12 points.
        f.points = r.u8() / 2.0;
        r.u8();
        std::uint16_t face = r.u16();
        std::uint32_t red = r.u8(), green = r.u8(), blue = r.u8();
        // Packed as 0xRRGGBB, so the bytes 80 00 FF become 0x8000FF.
        f.rgb = red << 16 | green << 8 | blue;
        // Not used, but they must be consumed: a descriptor is 11 bytes, and the next one starts
        // right behind them.
        r.skip(3);
        // A face number past the list leaves the name empty and keeps the font, so that later
        // fonts keep their numbers.
        f.face = face < m_raw_faces.size() ? m_raw_faces[face] : std::string();
        m_fonts.push_back(std::move(f));
    }
}

// Settles the code page, then converts in place the texts read so far. It must run exactly once,
// since a second pass would decode UTF-8 as if it were code page bytes. One Japanese face is
// enough, even if |SYSTEM names another character set.
void HelpFile::choose_charset() {
    bool japanese = m_system_charset == shiftjis_charset ||
                    std::any_of(m_raw_faces.begin(), m_raw_faces.end(), is_japanese_face);
    m_charset = japanese ? Charset::Japanese : Charset::Western;
    m_title = to_utf8(m_title, m_charset);
    for (Font& f : m_fonts) f.face = to_utf8(f.face, m_charset);
    for (WindowStyle& w : m_windows) {
        w.caption = to_utf8(w.caption, m_charset);
        w.name = to_utf8(w.name, m_charset);
    }
    for (std::string& macro : m_macros) macro = to_utf8(macro, m_charset);
}

void HelpFile::read_topics() {
    TopicLayout layout;
    if (m_minor <= last_30_minor) {
        layout.block_size = 2048;
        layout.lz77 = false;
        layout.version30 = true;
    } else {
        layout.lz77 = m_flags == 4 || m_flags == 8;
        layout.block_size = m_flags == 8 ? 2048 : 4096;
    }
    m_stream = std::make_unique<TopicStream>(*m_container->file("|TOPIC"), layout);
    for (const std::string& problem : m_stream->problems()) m_problems.push_back(problem);
    const auto& links = m_stream->links();
    for (std::size_t i = 0; i < links.size(); ++i) {
        // A link of type 2 is a topic's header. The topic runs from there to the next header, or
        // to the end of the links for the last one.
        if (links[i].type != 2) continue;
        if (!m_topics.empty()) m_topics.back().end_link = i;
        TopicEntry entry;
        entry.first_link = i;
        entry.end_link = links.size();
        // Both forms go into the same field, so topic_at_offset can compare without knowing the
        // version.
        entry.offset = layout.version30 ? links[i].position : links[i].offset;
        try {
            entry.title = to_utf8(first_string(m_stream->text_of(links[i], *m_phrases)), m_charset);
        } catch (const FormatError& e) {
            m_problems.push_back(std::string("topic title: ") + e.what());
        }
        m_topics.push_back(std::move(entry));
    }
    // The compiler ends the chain with a header of no topic.
    if (!m_topics.empty() && m_topics.back().first_link + 1 == links.size() &&
        m_topics.back().title.empty())
        m_topics.pop_back();

    // Files of the 3.0 format name their contents topic in the first entry of |TOMAP, later ones
    // in |SYSTEM. If neither leads to a topic, the first one serves.
    if (m_minor <= last_30_minor && !m_topic_numbers.empty())
        m_contents = topic_at_offset(m_topic_numbers[0]);
    else if (m_contents_offset)
        m_contents = topic_at_offset(*m_contents_offset);
    if (m_contents < 0 && !m_topics.empty()) m_contents = 0;
}

// The topic that contains an offset, which need not be its start. With topics at 0, 100 and 250,
// offset 120 finds 250 as the first one beyond it and steps back to index 1. An offset before the
// first topic gives -1. The binary search relies on m_topics being in ascending order of offset.
int HelpFile::topic_at_offset(std::uint32_t offset) const {
    auto it = std::upper_bound(m_topics.begin(), m_topics.end(), offset,
                               [](std::uint32_t o, const TopicEntry& t) { return o < t.offset; });
    if (it == m_topics.begin()) return -1;
    return static_cast<int>(it - m_topics.begin()) - 1;
}

int HelpFile::topic_for_context(std::string_view name) const {
    return topic_for_hash(context_hash(name));
}

// A jump in a 3.0 file holds an index into |TOMAP; in later files it holds a context hash.
int HelpFile::topic_for_jump(std::uint32_t value) const {
    if (m_minor <= last_30_minor)
        return value < m_topic_numbers.size() ? topic_at_offset(m_topic_numbers[value]) : -1;
    return topic_for_hash(value);
}

int HelpFile::topic_for_hash(std::uint32_t hash) const {
    auto it = m_contexts.find(hash);
    return it == m_contexts.end() ? -1 : topic_at_offset(it->second);
}

// Compares lengths as well as letters, so a mere prefix does not match.
int HelpFile::window_index(std::string_view name) const {
    for (std::size_t i = 0; i < m_windows.size(); ++i)
        if (std::equal(name.begin(), name.end(), m_windows[i].name.begin(), m_windows[i].name.end(),
                       [](char a, char b) { return std::tolower(a) == std::tolower(b); }))
            return static_cast<int>(i);
    return -1;
}

// The letter picks the keyword table: 'K' reads |KWBTREE and |KWDATA. If either is absent the list
// is empty.
std::vector<Keyword> HelpFile::keywords(char letter) const {
    std::string prefix = std::string("|") + letter;
    auto tree = m_container->file(prefix + "WBTREE");
    auto data = m_container->file(prefix + "WDATA");
    std::vector<Keyword> keywords;
    if (!tree || !data) return keywords;
    for (RawKeyword& raw : read_keywords(*tree, *data)) {
        Keyword keyword;
        keyword.word = to_utf8(raw.word, m_charset);
        for (std::uint32_t offset : raw.offsets) {
            int topic = topic_at_offset(offset);
            // Several offsets can fall inside one topic, which is then listed once, at its first
            // place.
            if (topic >= 0 && std::find(keyword.topics.begin(), keyword.topics.end(), topic) ==
                                  keyword.topics.end())
                keyword.topics.push_back(topic);
        }
        keywords.push_back(std::move(keyword));
    }
    return keywords;
}

// The callbacks capture this, so the context must not be used after the HelpFile is moved or
// destroyed.
RecordContext HelpFile::record_context() const {
    RecordContext context;
    context.charset = m_charset;
    context.jump_target = [this](std::uint32_t value) { return topic_for_jump(value); };
    context.window_name = [this](int number) {
        return number >= 0 && static_cast<std::size_t>(number) < m_windows.size()
                   ? m_windows[number].name
                   : std::string();
    };
    context.bitmap = [this](int number) {
        std::string name = (m_minor <= last_30_minor ? "bm" : "|bm") + std::to_string(number);
        return m_container->file(name);
    };
    return context;
}

// The header's browse sequence, non-scrolling region and macros.
void HelpFile::read_header(const TopicEntry& entry, Topic& topic, std::uint32_t& non_scroll,
                           std::uint32_t& scroll) const {
    const TopicLink& header = m_stream->links()[entry.first_link];
    ByteReader r(header.data1, "topic header");
    r.u32();
    if (m_minor <= last_30_minor) {
        // -1 or 0xFFFF where a browse sequence starts or ends.
        std::uint32_t previous = r.u32(), next = r.u32();
        // These are topic numbers and go through |TOMAP, whereas the later format below stores
        // offsets. The two region bounds are left as the caller set them.
        if (previous < 0xFFFF) topic.browse_previous = topic_for_jump(previous);
        if (next < 0xFFFF) topic.browse_next = topic_for_jump(next);
        return;
    }
    std::uint32_t previous = r.u32(), next = r.u32();
    if (previous != UINT32_MAX) topic.browse_previous = topic_at_offset(previous);
    if (next != UINT32_MAX) topic.browse_next = topic_at_offset(next);
    r.u32();
    non_scroll = r.u32();
    scroll = r.u32();
}

Topic HelpFile::topic(std::size_t index) const {
    const TopicEntry& entry = m_topics.at(index);
    Topic topic;
    topic.title = entry.title;
    topic.offset = entry.offset;
    // UINT32_MAX means no such region, and remains if the header is too short to tell.
    std::uint32_t non_scroll = UINT32_MAX, scroll = UINT32_MAX;
    try {
        read_header(entry, topic, non_scroll, scroll);
        std::string text = m_stream->text_of(m_stream->links()[entry.first_link], *m_phrases);
        ByteReader strings(text, "topic header");
        // The first string is the title, already known from loading; the rest are macros.
        if (!strings.at_end()) strings.stringz();
        while (!strings.at_end()) {
            std::string_view macro = strings.stringz();
            if (!macro.empty()) topic.entry_macros.push_back(to_utf8(macro, m_charset));
        }
    } catch (const FormatError&) {
        // A header without its optional parts shows its topic all the same.
    }
    RecordContext context = record_context();
    const auto& links = m_stream->links();
    std::size_t total_text = 0;
    for (std::size_t i = entry.first_link + 1; i < entry.end_link; ++i) {
        const TopicLink& link = links[i];
        if (link.problem >= 0) add_damage(topic, m_stream->problems()[link.problem]);
        if (link.type != 1 && link.type != 0x20 && link.type != 0x23) continue;
        std::size_t first_paragraph = topic.paragraphs.size();
        try {
            std::string text = m_stream->text_of(link, *m_phrases);
            // The sum runs over the whole topic, so once it passes the limit the remaining records
            // are refused too, while earlier paragraphs stay.
            if ((total_text += text.size()) > max_topic_text)
                throw FormatError("topic longer than 16 MB of text");
            read_record(link.type, link.data1, text, context, topic);
        } catch (const FormatError& e) {
            add_damage(topic, e.what());
        }
        // With bounds 100 and 180, a link at position 120 is fixed and one at 180 scrolls. Without
        // a scrolling bound, the fixed part runs to the topic's end.
        bool fixed = non_scroll != UINT32_MAX && link.position >= non_scroll &&
                     (scroll == UINT32_MAX || link.position < scroll);
        for (std::size_t p = first_paragraph; p < topic.paragraphs.size(); ++p)
            topic.paragraphs[p].non_scrolling = fixed;
    }
    return topic;
}

} // namespace help
