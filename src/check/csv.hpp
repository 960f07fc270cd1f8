#pragma once
// Question sets from spreadsheets: a CSV file (RFC 4180, as Excel, Google Sheets and Numbers
// write it) whose columns are the eight fields in order, one question a row, with an optional
// header row; Excel's Shift-JIS CSV and UTF-8 with or without a byte-order mark. The set's
// title is not in the table: the caller gives it (the file's name). Writing gives the
// Shift-JIS CSV that Excel opens as it is. Nothing here touches the disk.
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "check/findings.hpp"
#include "check/set_text.hpp"

namespace check {

// The bytes are no table of questions; the message is Japanese (UTF-8) and names the line.
class CsvError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What reading had to change in one row: a line break inside a cell (LineBreakInCell, `column`
// from 1) or cells past the eighth (ExtraColumns, `column` 9).
struct CsvNote {
    int line;         // where the row begins in the CSV, from 1
    std::string text; // UTF-8, as the editor says it
    Kind kind;
    int question; // from 1
    int column;
};

struct CsvSet {
    SetText set;
    std::vector<int> row_lines; // the CSV line on which each question's row begins
    std::vector<CsvNote> notes; // what reading had to change, row by row
    bool header = false;        // the first row named the columns
};

inline constexpr std::size_t kMaxCsvBytes = 4 * 1024 * 1024;

// Raises CsvError for binary bytes, a quote left open, more rows than a set holds, or a file
// larger than kMaxCsvBytes. A line break inside a cell becomes a space, with a note.
CsvSet read_csv_set(std::string_view bytes, const Cell& title);

// The header row and one row per question, code page 932, CR LF; cells quoted where needed.
std::string write_csv_set(const SetText& set);

// Whether a native path names a CSV file (by its extension, in any case).
bool is_csv_name(std::string_view path);

// A spreadsheet's set is titled with the file's name, without its folder and extension.
Cell csv_title(std::string_view native_path);

// Every finding of a set read from a CSV file, as check_set gives them for a set file, and what
// reading changed in its rows; each at the CSV line on which its question's row begins (the
// title, the file's name, has no line: 0), in the order of the lines.
std::vector<Finding> check_csv_set(const CsvSet& csv, AttachmentProbe* probe);

} // namespace check
