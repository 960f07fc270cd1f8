/*
 * Reads the bytes of a set file into a SetText and writes one back. read_set looks only at the
 * text before the first byte 26, settles encoding and line ends for all of it, and deals the lines
 * out as a title and groups of eight fields. Each departure from the expected form is recorded in
 * conversions, which describe puts into words. The bytes from the 26 onward are kept in the tail,
 * and write_set appends them unchanged.
 */
#include "check/set_text.hpp"

#include <algorithm>
#include <cerrno>
#include <optional>

#include "files/input_file.hpp"
#include "questions/question_reader.hpp"
#include "text/utf8.hpp"

namespace check {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr char kEof = 26;

bool has_non_ascii(std::string_view bytes) {
    return std::any_of(bytes.begin(), bytes.end(),
                       [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// The physical lines of the text, read as the program reads them: the title is always read,
// then lines while the reader is not at the end.
std::vector<std::string_view> program_lines(std::string_view text) {
    questions::LineReader reader(text);
    // The title is read before at_end is asked, so there is at least one line even for an empty
    // text.
    std::vector<std::string_view> lines{reader.read_line()};
    while (!reader.at_end()) lines.push_back(reader.read_line());
    return lines;
}

// The same for a text whose lines end in LF alone, which the program would take as one line.
std::vector<std::string_view> lf_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        // A final LF ends the last line and does not begin another: "a\nb\n" gives two lines, not
        // three.
        if (end == std::string_view::npos || end + 1 == text.size()) break;
        start = end + 1;
    }
    return lines;
}

// A CR as the very last byte counts as lone too, since no LF can follow it.
bool has_lone_cr(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')) return true;
    return false;
}

// Outside the LF-only case, a bare LF at the end is no line end.
bool ends_with_line_end(std::string_view text, bool lf_only) {
    if (text.empty()) return false;
    if (lf_only) return text.back() == '\n';
    return text.back() == '\r' || text.ends_with("\r\n");
}

} // namespace

// On failure errno holds the reason for the caller's message, and bytes is left untouched.
bool read_bytes(const std::string& path, std::string& bytes) {
    files::InputFile file(path);
    if (file.error() != 0) {
        errno = file.error();
        return false;
    }
    // A folder or a device is no set: say so instead of reading it as empty.
    if (!file.regular()) {
        errno = EISDIR;
        return false;
    }
    std::optional<std::string> read = file.read_all();
    if (!read) {
        errno = file.error();
        return false;
    }
    bytes = std::move(*read);
    return true;
}

Cell cell_from_utf8(std::string_view utf8) {
    Cell cell;
    cell.text = text::from_utf8(utf8, cell.unheld);
    // The original UTF-8 is kept only when the conversion lost something; otherwise exact stays
    // empty.
    if (!cell.unheld.empty()) cell.exact = utf8;
    return cell;
}

SetText read_set(std::string_view bytes) {
    SetText set;
    bool utf8 = false;
    if (bytes.starts_with(kBom)) {
        bytes.remove_prefix(kBom.size());
        set.conversions = {Conversion::FromUtf8, Conversion::ByteOrderMark};
        utf8 = true;
    }
    // Without a byte 26, find gives npos, and min turns that into the full size.
    const std::size_t eof = std::min(bytes.find(kEof), bytes.size());
    const std::string_view text = bytes.substr(0, eof);
    // Plain ASCII is the same in both encodings, so it is not reported as converted.
    if (!utf8 && has_non_ascii(text) && text::is_valid_utf8(text)) {
        set.conversions.push_back(Conversion::FromUtf8);
        utf8 = true;
    }
    const bool lf_only = questions::has_lf_only_line_ends(text);
    if (lf_only)
        set.conversions.push_back(Conversion::LfLineEnds);
    else if (has_lone_cr(text))
        set.conversions.push_back(Conversion::LineEnds);

    const auto lines = lf_only ? lf_lines(text) : program_lines(text);
    const auto cell = [utf8](std::string_view line) {
        return utf8 ? cell_from_utf8(line) : Cell{Sjis(line), {}, {}};
    };
    set.title = cell(lines.front());
    for (std::size_t i = 1; i < lines.size(); ++i) {
        // Line index 1 is field 0 of the first question, index 8 its field 7, and index 9 starts
        // the second question.
        const std::size_t field = (i - 1) % kFieldsPerQuestion;
        if (field == 0) set.questions.emplace_back();
        set.questions.back()[field] = cell(lines[i]);
    }
    const std::size_t read = lines.size() - 1;
    if (read % kFieldsPerQuestion != 0) {
        // With 11 lines after the title, 11 % 8 is 3, so 5 are missing. Those cells stay empty,
        // and write_set writes them as empty lines.
        set.missing_lines = int(kFieldsPerQuestion - read % kFieldsPerQuestion);
        set.conversions.push_back(Conversion::MissingLines);
    }
    set.final_line_end = ends_with_line_end(text, lf_only);
    if (eof < bytes.size()) {
        set.tail = Sjis(bytes.substr(eof));
        // After a line end the byte 26 stands on a line of its own, one past the last line read;
        // otherwise it shares that line.
        set.tail_line = int(lines.size()) + (set.final_line_end ? 1 : 0);
    }
    return set;
}

// Lines are joined with CR LF whatever the source used, and no byte-order mark is written.
std::string write_set(const SetText& set) {
    std::string out = set.title.text;
    for (const Question& question : set.questions)
        for (const Cell& cell : question) {
            out += "\r\n";
            out += cell.text;
        }
    // An empty last line exists for the reader only when a line end follows it.
    const bool empty_last = !set.questions.empty() && set.questions.back().back().text.empty();
    if (set.final_line_end || empty_last) out += "\r\n";
    out += set.tail;
    return out;
}

// Only MissingLines reads the set, for its count; the other texts are fixed.
std::string describe(Conversion conversion, const SetText& set) {
    switch (conversion) {
    case Conversion::FromUtf8:
        return "UTF-8 のファイルでした。シフトJIS（コードページ932）に変換しました。";
    case Conversion::ByteOrderMark:
        return "ファイルの先頭の BOM（バイト順マーク）を取りのぞきました。";
    case Conversion::LfLineEnds:
        return "行の終わりが LF だけでした。CR LF に変換しました。";
    case Conversion::LineEnds:
        return "CR だけの行の終わりを CR LF にそろえました。";
    case Conversion::MissingLines:
        return "最後の問題の行が足りませんでした。空の行を " + std::to_string(set.missing_lines) +
               " 行たしました。";
    }
    return {};
}

} // namespace check
