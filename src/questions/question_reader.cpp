/*
 * Turns the bytes of a question file into a title and rows of eight text cells, and reads single
 * cells back by row and field. One LineReader carries its position from the title through every
 * cell, so line order alone decides where text lands.
 */
#include "questions/question_reader.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace questions {

namespace {
constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr char kEof = 26;
} // namespace

const Sjis& QuestionSet::field(int row, Field field) const {
    static const Sjis empty;
#ifdef SORANIKA_CHECKED_ROWS
    // Gesture runs stop here: every step that reads a question must name a loaded one.
    if (row < 1 || row > QuestionCount) {
        std::fprintf(stderr, "question row %d read with %d questions loaded\n", row, QuestionCount);
        std::abort();
    }
#endif
    // The kRows test covers a QuestionCount above the table's size, where Table::row would throw.
    if (row < 1 || row > QuestionCount || row > kRows) return empty;
    return QuestionTable.row(row)[static_cast<std::size_t>(field - 1)];
}

bool IsTextAttachment(std::string_view name) {
    std::string tail(name.size() < 3 ? name : name.substr(name.size() - 3));
    for (char& c : tail)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 0x20);
    return tail == "DOC";
}

void Table::clear() {
    for (auto& row : m_rows)
        for (auto& cell : row) cell.clear();
}

bool LineReader::at_end() const {
    return m_pos >= m_bytes.size() || m_bytes[m_pos] == kEof;
}

std::string_view LineReader::read_line() {
    const std::size_t start = m_pos;
    while (m_pos < m_bytes.size() && m_bytes[m_pos] != kCr && m_bytes[m_pos] != kEof) ++m_pos;
    const std::string_view line = m_bytes.substr(start, m_pos - start);
    if (m_pos < m_bytes.size() && m_bytes[m_pos] == kCr) {
        ++m_pos;
        // CR LF is one line end, while CR CR leaves an empty line between.
        if (m_pos < m_bytes.size() && m_bytes[m_pos] == kLf) ++m_pos;
    }
    return line;
}

int read_question_set(std::string_view bytes, Sjis& title, Table& table) {
    LineReader reader(bytes);
    const std::string_view first_line = reader.read_line();
    // Tested before any assignment, so a file holding only a title leaves the earlier set
    // untouched.
    if (reader.at_end()) return 0;
    title.assign(first_line);
    int count = 0;
    while (!reader.at_end() && count < kRows) {
        ++count;
        // A file that stops mid-question still counts it: three lines after the title give count
        // 1, with cells 4 to 8 assigned empty.
        for (auto& cell : table.row(count)) cell.assign(reader.read_line());
    }
    return count;
}

bool has_lf_only_line_ends(std::string_view bytes) {
    const auto text = bytes.substr(0, std::min(bytes.find(kEof), bytes.size()));
    return text.find(kLf) != std::string_view::npos && text.find(kCr) == std::string_view::npos;
}

} // namespace questions
