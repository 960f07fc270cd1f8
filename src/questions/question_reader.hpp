#pragma once
// Reads question-set files: the line reader of their format and the whole-file reader.
#include <string_view>
#include <vector>

#include "questions/question_set.hpp"

namespace questions {

// Lines end at CR or CR LF; a lone LF is an ordinary byte; byte 26 ends the file and is never
// consumed. Works on bytes: none of these bytes occurs inside a double-byte character.
class LineReader {
public:
    explicit LineReader(std::string_view bytes) : m_bytes(bytes) {}
    bool at_end() const;
    // The bytes up to the next line end, moving past it. At the end: an empty line.
    std::string_view read_line();

private:
    std::string_view m_bytes;
    std::size_t m_pos = 0;
};

// What a file holds: its title and its questions, at most 200 (later ones are ignored).
struct ParsedSet {
    Sjis title;
    std::vector<Table::Row> rows;
    bool has_lf_only_line_ends = false; // LF bytes but no CR: written on another system
};

ParsedSet parse_question_set(std::string_view bytes);

} // namespace questions
