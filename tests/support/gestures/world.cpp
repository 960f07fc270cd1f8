#include "world.hpp"

#include <fstream>

#include "text/sjis.hpp"

namespace gestures {

namespace fs = std::filesystem;

namespace {

void write(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string le(std::uint32_t value, int size) {
    std::string out;
    for (int i = 0; i < size; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
}

// Names as a question set writes them (code page 932, "\" between folders): present, in
// another case, missing, broken, text documents, a folder, a Japanese sub-folder whose names
// hold the trail byte 0x5C, blanks, no extension, an extension that is no picture.
const char* const kAttachments[] = {
    "good.bmp", "GOOD.BMP", "missing.jpg",  "broken.bmp",     "note.doc",
    "NOTE.Doc", "dir.bmp",  "ソ表\\表.bmp", "ソ表\\NOTE.DOC", "  ",
    "noext",    "pic.docx", "missing.doc",  "empty.doc",      "ソ表\\ない.bmp",
};

// Field 6: the three choices, out of range, blanks, words, huge and negative numbers.
const char* const kCorrect[] = {"1",  "2",    "3",           "0",  "4",   "",   " 2",
                                "3 ", "いち", "99999999999", "-1", "$10", "２", "0x2"};

// Mostly the Windows line end, which every question set is made with.
const char* const kLineEnds[] = {"\r\n", "\r\n", "\r\n", "\r\n", "\r", "\n"};

} // namespace

std::string tiny_bmp() {
    const int width = 2, height = 2, stride = 8;
    const std::uint32_t pixels = stride * height;
    std::string bmp = "BM" + le(54 + pixels, 4) + le(0, 4) + le(54, 4);
    bmp += le(40, 4) + le(width, 4) + le(height, 4) + le(1, 2) + le(24, 2) + le(0, 4) +
           le(pixels, 4) + le(2835, 4) + le(2835, 4) + le(0, 4) + le(0, 4);
    for (int row = 0; row < height; ++row)
        bmp += std::string("\x00\x00\xff\xff\xff\xff\x00\x00", 8);
    return bmp;
}

std::string tiny_wav() {
    const std::string samples(80, '\x80');
    std::string wav = "RIFF" + le(36 + static_cast<std::uint32_t>(samples.size()), 4) + "WAVE";
    wav +=
        "fmt " + le(16, 4) + le(1, 2) + le(1, 2) + le(8000, 4) + le(8000, 4) + le(1, 2) + le(8, 2);
    wav += "data" + le(static_cast<std::uint32_t>(samples.size()), 4) + samples;
    return wav;
}

World::World(const fs::path& root, Bytes& bytes) : m_root(root), m_start(root / "start") {
    fs::remove_all(m_root);
    fs::create_directories(m_start);
    make_media(bytes);

    const fs::path sets = m_root / "sets";
    const fs::path sub = sets / "ソ表";
    fs::create_directories(sub);
    make_attachments(sets);
    make_attachments(sub);
    const int count = 1 + bytes.pick(3);
    for (int number = 1; number <= count; ++number)
        m_choices.push_back(make_set(bytes.pick(4) == 0 ? sub : sets, number, bytes));
    m_choices.push_back((sets / "nothing.txt").string());
    m_choices.push_back(sub.string());
}

World::~World() {
    std::error_code ignored;
    fs::remove_all(m_root, ignored);
}

void World::make_media(Bytes& bytes) {
    struct Media {
        const char* name;
        std::string good;
    };
    const Media media[] = {{"mascot.bmp", tiny_bmp()}, {"maru1.bmp", tiny_bmp()},
                           {"batu1.bmp", tiny_bmp()},  {"maru1.wav", tiny_wav()},
                           {"batu1.wav", tiny_wav()},  {"chime.wav", tiny_wav()}};
    for (const Media& m : media) {
        // Mostly present (and present for bytes that ran out), so that runs get past the
        // mascot of every question.
        switch (bytes.pick(8)) {
        case 6:
            break; // missing
        case 7:
            write(m_start / m.name, "broken" + std::string(m.good, 0, 10));
            break;
        default:
            write(m_start / m.name, m.good);
            break;
        }
    }
}

void World::make_attachments(const fs::path& folder) {
    write(folder / "good.bmp", tiny_bmp());
    write(folder / "broken.bmp", "BM" + std::string(60, '\x7f'));
    write(folder / "note.doc", text::sjis("いちぎょうめ\r\nにぎょうめ\r\n"));
    write(folder / "empty.doc", "");
    fs::create_directories(folder / "dir.bmp");
    fs::create_directories(folder / "ソ表");
    write(folder / "ソ表" / "表.bmp", tiny_bmp());
    write(folder / "ソ表" / "note.doc", text::sjis("ソ表\r\n"));
}

std::string World::make_set(const fs::path& folder, int number, Bytes& bytes) {
    const std::string end = kLineEnds[bytes.pick(6)];
    const int size = bytes.byte();
    // Mostly short sets; now and then one around and past the table's 200 rows, or none.
    const int questions = size < 200 ? (size + 3) % 13 : 190 + size % 61;
    std::string out = text::sjis("もんだいしゅう" + std::to_string(number)) + end;
    for (int q = 1; q <= questions; ++q) {
        const std::uint8_t kinds = bytes.byte();
        const std::uint8_t attachments = bytes.byte();
        const std::string n = std::to_string(q);
        // A quarter of the questions has each attachment.
        const char* question_file =
            (attachments & 0xC0) != 0xC0 ? "" : kAttachments[attachments % 15];
        const char* answer_file =
            (attachments & 0x30) != 0x30 ? "" : kAttachments[(attachments >> 2) % 15];
        for (const std::string& field :
             {"もんだい" + n, "こたえ" + n, "あ" + n, "い" + n, "う" + n,
              std::string(kCorrect[kinds < 128 ? kinds % 3 : kinds % 14]),
              std::string(question_file), std::string(answer_file)})
            out += text::sjis(field) + end;
    }
    if (bytes.pick(8) == 7) out.insert(out.size() / 2, 1, '\x1a'); // the end-of-text byte
    const fs::path path =
        folder / ("set" + std::to_string(number) + (number % 2 ? ".txt" : ".TXT"));
    write(path, out);
    return path.string();
}

} // namespace gestures
