/*
 * Converts between the bytes of a spreadsheet and a question set. Reading turns away oversized or
 * binary input, settles one encoding for the whole table, cuts the bytes into rows, drops a header
 * and fills one question from each remaining row. On the way it keeps row_lines parallel to the
 * questions and collects notes on what it changed. check_csv_set needs both, since it moves the
 * findings of check_set from set-file lines to CSV lines and adds the notes as findings of their
 * own.
 */
#include "check/csv.hpp"

#include <algorithm>
#include <cctype>

#include "files/paths.hpp"
#include "text/strtoint.hpp"
#include "text/utf8.hpp"

namespace check {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr std::string_view kHeader[kFieldsPerQuestion] = {"もんだい",     "こたえ",    "えらび1",
                                                          "えらび2",      "えらび3",   "せいかい",
                                                          "もんだいのえ", "こたえのえ"};

struct Row {
    int line = 0;
    std::vector<std::string> cells;
    std::vector<int> broken; // columns (from 1) whose cell held a line break
};

// Splits the bytes into rows of cells. The delimiters are ASCII, and neither code page 932 nor
// UTF-8 uses an ASCII byte inside a character other than as itself (932's trail bytes start at
// 0x40), so the bytes are read as they are in either encoding.
std::vector<Row> split(std::string_view bytes) {
    std::vector<Row> rows;
    int line = 1;
    std::size_t i = 0;
    // Reads bytes[at] unchecked, so callers test the index against the size first.
    const auto line_end = [&](std::size_t at) { return bytes[at] == '\n' || bytes[at] == '\r'; };
    // CR LF, a lone LF and a lone CR each count as one line. Call it only with i on a line end.
    const auto skip_line_end = [&] {
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        ++i;
        ++line;
    };
    while (i < bytes.size()) {
        Row row;
        row.line = line;
        for (;;) {
            std::string cell;
            if (i < bytes.size() && bytes[i] == '"') {
                // An open quote swallows the rest of the input, so the error names the line where
                // it opened rather than the last one.
                const int opened = line;
                ++i;
                for (;;) {
                    if (i >= bytes.size())
                        throw CsvError(std::to_string(opened) +
                                       " ぎょうめ： \" で はじまる セルが とじていません");
                    if (bytes[i] == '"') {
                        // A doubled quote stands for one literal quote: "a""b" in the file gives
                        // a"b.
                        if (i + 1 < bytes.size() && bytes[i + 1] == '"') {
                            cell += '"';
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    // The break stays in the cell for now, but its line is counted, so later rows
                    // keep their true line numbers.
                    if (line_end(i)) {
                        const std::size_t before = i;
                        skip_line_end();
                        cell.append(bytes.substr(before, i - before));
                        continue;
                    }
                    cell += bytes[i++];
                }
                // Anything between the closing quote and the next comma belongs to the cell.
                while (i < bytes.size() && bytes[i] != ',' && !line_end(i)) cell += bytes[i++];
            } else {
                while (i < bytes.size() && bytes[i] != ',' && !line_end(i)) cell += bytes[i++];
            }
            // Only a cell that began with a quote can hold a break here, because the unquoted
            // loops stop at one.
            if (cell.find_first_of("\r\n") != std::string::npos) {
                // The cell is not stored yet, so the size plus one is its own column.
                row.broken.push_back(int(row.cells.size()) + 1);
                std::string flat;
                for (std::size_t k = 0; k < cell.size(); ++k) {
                    // Skipping the CR of a CR LF pair leaves the LF to become the space, so one
                    // break gives one space, not two.
                    if (cell[k] == '\r' && k + 1 < cell.size() && cell[k + 1] == '\n') continue;
                    flat += (cell[k] == '\r' || cell[k] == '\n') ? ' ' : cell[k];
                }
                cell = std::move(flat);
            }
            row.cells.push_back(std::move(cell));
            // A comma promises another cell, so "a," gives two cells, the second empty, even at
            // the end of the input.
            if (i < bytes.size() && bytes[i] == ',') {
                ++i;
                continue;
            }
            break;
        }
        if (i < bytes.size()) skip_line_end();
        // A row with nothing in it (an empty line, or only commas) is no question.
        if (std::any_of(row.cells.begin(), row.cells.end(),
                        [](const std::string& c) { return !c.empty(); }))
            rows.push_back(std::move(row));
    }
    return rows;
}

// The sixth cell decides, as a question has its number there: "2" or an empty cell makes the row a
// question, せいかい makes it a header.
bool is_header(const Row& row) {
    if (row.cells.size() < 6) return false;
    std::string sixth = row.cells[5];
    return !sixth.empty() && !text::try_str_to_int(sixth);
}

Cell cell_of(const std::string& bytes, bool utf8) {
    if (utf8) return cell_from_utf8(bytes);
    return Cell{bytes, {}, {}};
}

// Quotes a cell that holds a delimiter or has a space at either end, doubling the quotes inside:
// 5" wide becomes "5"" wide". This is what split undoes.
std::string quoted(const Sjis& cell) {
    const bool plain = cell.find_first_of(",\"\r\n") == std::string::npos &&
                       (cell.empty() || (cell.front() != ' ' && cell.back() != ' '));
    if (plain) return cell;
    std::string out = "\"";
    for (const char c : cell) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

} // namespace

CsvSet read_csv_set(std::string_view bytes, const Cell& title) {
    if (bytes.size() > kMaxCsvBytes)
        throw CsvError("ファイルが おおきすぎます（" + std::to_string(bytes.size() / 1024) +
                       " KB）。もんだいの CSV は " + std::to_string(kMaxCsvBytes / 1048576) +
                       " MB までです");
    // The mark must go before splitting, or it would stick to the first cell.
    bool utf8 = bytes.starts_with(kBom);
    if (utf8) bytes.remove_prefix(kBom.size());
    int line = 1;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b == '\n') ++line;
        // The unsigned copy matters: as a negative char, a byte of a Japanese character would pass
        // for a control byte. Byte 26 is refused here too, so no cell can hold one.
        if (b < 0x20 && b != '\n' && b != '\r' && b != '\t')
            throw CsvError(
                std::to_string(line) +
                " ぎょうめに もじでない バイトが あります。CSV の ファイルでは ありません");
    }
    if (!utf8) utf8 = text::is_valid_utf8(bytes);
    std::vector<Row> rows = split(bytes);
    CsvSet out;
    out.set.title = title;
    // Blank rows are already gone, so this is the first row with content, even when empty lines
    // stand above it.
    if (!rows.empty() && is_header(rows.front())) {
        out.header = true;
        rows.erase(rows.begin());
    }
    // Counted after the header is dropped, so a full set with a header still fits.
    if (rows.size() > std::size_t(kMaxQuestions))
        throw CsvError("もんだいが " + std::to_string(rows.size()) +
                       " ぎょう あります。ソラニカの もんだいは " + std::to_string(kMaxQuestions) +
                       " までです");
    for (const Row& row : rows) {
        Question q;
        // A short row leaves its remaining fields empty; cells past the eighth are not copied.
        for (std::size_t f = 0; f < q.size() && f < row.cells.size(); ++f)
            q[f] = cell_of(row.cells[f], utf8);
        out.set.questions.push_back(std::move(q));
        out.row_lines.push_back(row.line);
        const int number = int(out.set.questions.size());
        for (int column : row.broken)
            out.notes.push_back({row.line,
                                 "もんだい " + std::to_string(number) + " の " +
                                     std::to_string(column) +
                                     " れつめの セルの なかの かいぎょうは もんだいに "
                                     "いれられないので、くうはくに しました",
                                 Kind::LineBreakInCell, number, column});
        // The min keeps the start inside a row of fewer than eight cells. Empty extra cells, such
        // as those from trailing commas, give no note.
        const auto extra =
            std::find_if(row.cells.begin() + std::min<std::size_t>(8, row.cells.size()),
                         row.cells.end(), [](const std::string& c) { return !c.empty(); });
        if (extra != row.cells.end())
            out.notes.push_back(
                {row.line,
                 "もんだい " + std::to_string(number) + " の 9 れつめ から あとは よみませんでした",
                 Kind::ExtraColumns, number, kFieldsPerQuestion + 1});
    }
    return out;
}

// The title is not written. The header's sixth name is no number, so is_header recognises the row
// when the table is read again.
std::string write_csv_set(const SetText& set) {
    std::string out;
    for (std::size_t f = 0; f < std::size(kHeader); ++f)
        out += (f ? "," : "") + text::from_utf8(kHeader[f]);
    out += "\r\n";
    for (const Question& q : set.questions) {
        for (std::size_t f = 0; f < q.size(); ++f) out += (f ? "," : "") + quoted(q[f].text);
        out += "\r\n";
    }
    return out;
}

bool is_csv_name(std::string_view path) {
    if (path.size() < 4) return false;
    std::string ext(path.substr(path.size() - 4));
    // tolower needs a value in the range of unsigned char, which a plain char above 0x7F may not
    // be.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return ext == ".csv";
}

Cell csv_title(std::string_view native_path) {
    std::string name = files::display_path(native_path);
    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, which keeps the whole
    // name.
    name = name.substr(name.find_last_of('/') + 1);
    if (is_csv_name(name)) name.resize(name.size() - 4);
    return cell_from_utf8(name);
}

std::vector<Finding> check_csv_set(const CsvSet& csv, AttachmentProbe* probe) {
    std::vector<Finding> out = check_set(csv.set, probe);
    for (Finding& f : out) {
        if (f.question > 0 && f.question <= int(csv.row_lines.size()))
            f.line = csv.row_lines[std::size_t(f.question - 1)];
        else if (f.line == 1 && f.question == 0 && f.kind != Kind::NoQuestions)
            f.line = 0; // the title is the file's name
    }
    for (const CsvNote& note : csv.notes)
        out.push_back({note.kind, note.line, note.question,
                       note.kind == Kind::LineBreakInCell ? note.column : 0,
                       std::to_string(note.column)});
    // By row, and within a row by column; what concerns the whole row comes after its cells.
    const auto place = [](const Finding& f) {
        // Field 0 of a question is ranked as 9, after fields 1 to 8, so ExtraColumns follows the
        // cell findings of its row.
        return std::pair(f.line, f.question > 0 && f.field == 0 ? kFieldsPerQuestion + 1 : f.field);
    };
    std::stable_sort(out.begin(), out.end(),
                     [&](const Finding& a, const Finding& b) { return place(a) < place(b); });
    return out;
}

} // namespace check
