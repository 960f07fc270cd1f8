#pragma once
// The loaded question set: the 200-row table of eight text fields per question, and what
// loading records about the file. Reading and loading live in question_reader and load.
#include <array>
#include <string>
#include <string_view>

#include "text/sjis.hpp"

namespace questions {

using text::Sjis;

inline constexpr int kRows = 200;
inline constexpr int kFields = 8;

// The meaning of each field of a question row, counted from 1 like the file's lines.
enum Field : int {
    QuestionText = 1,
    AnswerText = 2,
    Choice1 = 3,
    Choice2 = 4,
    Choice3 = 5,
    CorrectChoiceField = 6,
    QuestionAttachment = 7,
    AnswerAttachment = 8,
};

class Table {
public:
    using Row = std::array<Sjis, kFields>;

    void clear();
    // Rows are counted from 1. Writing outside 1 to 200 is refused by the reader before it
    // gets here.
    Row& row(int number) { return m_rows.at(static_cast<std::size_t>(number - 1)); }
    const Row& row(int number) const { return m_rows.at(static_cast<std::size_t>(number - 1)); }

private:
    std::array<Row, kRows> m_rows;
};

// An attachment whose name ends in DOC (any case, on the last three bytes) is a text document
// for a list viewer; any other is a picture.
bool IsTextAttachment(std::string_view name);

struct QuestionSet {
    Table QuestionTable;
    int QuestionCount = 0;
    Sjis QuizTitle;
    std::string QuizFilePath; // native, as the dialog returned it
    std::string QuizFolder;   // native, ending in "/"
    bool QuizLoaded = false;

    // A field of a loaded question. Rows outside the loaded questions read as empty, so that no
    // step ever shows a stale row of an earlier set or reads outside the table.
    const Sjis& field(int row, Field field) const;
    // The run handlers act only on a set that holds at least one question.
    bool usable() const { return QuizLoaded && QuestionCount > 0; }
};

} // namespace questions
