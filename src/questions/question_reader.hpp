#pragma once
// Reads question-set files: the line reader of their format and the whole-file reader.
#include <algorithm>
#include <string_view>

#include "questions/question_set.hpp"

namespace questions {

// Lines end at CR or CR LF; a lone LF is an ordinary byte; byte 26 ends the file and is never
// consumed. Works on bytes: none of these bytes occurs inside a double-byte character.
class LineReader {
public:
    // Everything from the first byte 26 on is never read, so the view simply ends there.
    explicit LineReader(std::string_view bytes)
        : m_bytes(bytes.substr(0, std::min(bytes.find(char(26)), bytes.size()))) {}
    bool at_end() const;
    // The bytes up to the next line end, moving past it. At the end: an empty line.
    std::string_view read_line();

private:
    std::string_view m_bytes;
    std::size_t m_pos = 0;
};

// Reads the title and the questions of a file's bytes into title and table, at most 200 (later
// ones are ignored), and gives the number read. Cells are assigned in place, so a table that
// held a set before reuses its memory. A file without questions changes nothing and gives 0.
int read_question_set(std::string_view bytes, Sjis& title, Table& table);

// True when the text has LF bytes but no CR: written on a system whose lines end in LF alone,
// which this format reads as one single line.
bool has_lf_only_line_ends(std::string_view bytes);

} // namespace questions
