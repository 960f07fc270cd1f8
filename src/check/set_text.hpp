#pragma once
// A question set as lines of text: what the program reads from a file, in the shape an editor
// changes and a checker inspects, and the exact bytes it is saved as. Files made on other
// systems (UTF-8, LF line ends) are converted on reading, and the conversion is recorded.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "text/sjis.hpp"

namespace check {

using text::Sjis;

inline constexpr int kFieldsPerQuestion = 8;
inline constexpr int kMaxQuestions = 200; // the program's table holds no more

// One line of the set. `unheld` lists, in UTF-8, the characters of a converted or typed text
// that code page 932 lacks: they stand as "?" in `text`, and saving would lose them. Until
// then `exact` keeps the whole text as it was (UTF-8), so that an editor can still show it.
struct Cell {
    Sjis text;
    std::string unheld;
    std::string exact; // empty while `unheld` is
    friend bool operator==(const Cell&, const Cell&) = default;
};

using Question = std::array<Cell, kFieldsPerQuestion>;

// What reading had to change so that the program can read the set.
enum class Conversion {
    FromUtf8,      // the file was UTF-8
    ByteOrderMark, // ... with a byte-order mark, which is dropped
    LfLineEnds,    // lines ended in LF alone, which the program reads as one line
    LineEnds,      // other line ends (a lone CR) became CR LF
    MissingLines,  // the last question was cut short; empty lines complete it
};

struct SetText {
    Cell title;
    std::vector<Question> questions;
    std::vector<Conversion> conversions;
    bool final_line_end = true; // the last line ends with CR LF
    // From the first byte 26 on: the program never reads it; kept as it was.
    Sjis tail;
    int tail_line = 0;     // the line on which the tail begins (0: no tail)
    int missing_lines = 0; // how many lines MissingLines added

    friend bool operator==(const SetText&, const SetText&) = default;
};

// The line of the file on which a question's field stands (the title is line 1).
constexpr int line_of(int question, int field) {
    return 1 + (question - 1) * kFieldsPerQuestion + field;
}

// Reads a file's bytes with the program's own line reader. UTF-8 (with or without a byte-order
// mark) and LF-only files are converted and say so in `conversions`.
SetText read_set(std::string_view bytes);

// The bytes of the file: code page 932, CR LF line ends. A set read from a file that needed no
// conversion gives back that file's bytes.
std::string write_set(const SetText& set);

// A converted cell: code page 932 text, and the characters it could not hold.
Cell cell_from_utf8(std::string_view utf8);

// Reads a whole file; false, with errno set, when it cannot be read or is a folder.
bool read_bytes(const std::string& path, std::string& bytes);

// A short Japanese sentence (UTF-8) for the editor to say what reading converted.
std::string describe(Conversion conversion, const SetText& set);

} // namespace check
