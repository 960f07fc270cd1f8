/*
 * Checks a parsed set and collects what it finds in one list. check_set looks at the file as a
 * whole, then the title, then each question field by field, and the helpers append to the same
 * vector. Only at the end is the list sorted by line, so helpers may add findings out of order.
 * Severity and wording are not decided here: a finding carries just its kind, its place and a
 * detail.
 */
#include "check/findings.hpp"

#include <algorithm>

#include "questions/question_set.hpp"
#include "text/strtoint.hpp"

namespace check {

namespace {

using questions::Field;

Finding at(Kind kind, int question, int field, std::string detail = {}) {
    return {kind, line_of(question, field), question, field, std::move(detail)};
}

// The tail after a byte 26 matters only when it holds more than the end-of-file marks and
// blank lines that old editors leave there.
bool tail_holds_text(const Sjis& tail) {
    // The tail begins with the byte 26 itself, so that byte has to be among the ignored ones.
    return tail.find_first_not_of("\x1A\r\n \t") != Sjis::npos;
}

void check_file(const SetText& set, std::vector<Finding>& out) {
    for (Conversion c : set.conversions) {
        if (c == Conversion::FromUtf8) out.push_back(about_set(Kind::NotUtf8Readable));
        if (c == Conversion::LfLineEnds) out.push_back(about_set(Kind::LfOnly));
    }
    // Points at the first field that is absent: with 3 lines missing, 8 - 3 + 1 gives field 6 of
    // the last question.
    if (set.missing_lines > 0) {
        const int last = int(set.questions.size());
        out.push_back(at(Kind::CutShort, last, questions::kFields - set.missing_lines + 1,
                         std::to_string(set.missing_lines)));
    }
    // The count leaves out the byte 26 that opens the tail.
    if (tail_holds_text(set.tail))
        out.push_back(
            about_set(Kind::StopsAtEof, set.tail_line, std::to_string(set.tail.size() - 1)));
}

// Gives at most one finding: empty, not a number, or out of range, tested in that order. 0 and 3
// pass, 4 and -1 do not.
void check_number(const Sjis& number, int q, std::vector<Finding>& out) {
    if (number.empty()) {
        out.push_back(at(Kind::EmptyNumber, q, Field::CorrectChoiceField));
        return;
    }
    const auto value = text::try_str_to_int(number);
    if (!value)
        out.push_back(at(Kind::NotANumber, q, Field::CorrectChoiceField, text::to_utf8(number)));
    else if (*value < 0 || *value > 3)
        out.push_back(
            at(Kind::NumberOutOfRange, q, Field::CorrectChoiceField, std::to_string(*value)));
}

// Makes one finding for all the empty choices, placed at the first. If choices 1 and 3 are empty,
// it stands at field 3 with the detail "1・3".
void check_choices(const Question& question, int q, std::vector<Finding>& out) {
    std::string empty;
    int first = 0;
    for (int f = Field::Choice1; f <= Field::Choice3; ++f) {
        if (!question[f - 1].text.empty()) continue;
        if (first == 0) first = f;
        empty += (empty.empty() ? "" : "・") + std::to_string(f - Field::Choice1 + 1);
    }
    if (first != 0) out.push_back(at(Kind::EmptyChoices, q, first, empty));
}

bool any_choice(const SetText& set) {
    return std::any_of(set.questions.begin(), set.questions.end(), [](const Question& q) {
        return !q[2].text.empty() || !q[3].text.empty() || !q[4].text.empty();
    });
}

void check_question(const Question& question, int q, bool choices_used, AttachmentProbe* probe,
                    std::vector<Finding>& out) {
    for (int f = 1; f <= questions::kFields; ++f) {
        const Cell& cell = question[f - 1];
        if (cell.text.find('\x1A') != Sjis::npos) out.push_back(at(Kind::EofInField, q, f));
        if (!cell.unheld.empty()) out.push_back(at(Kind::Unheld, q, f, cell.unheld));
        if (f == Field::QuestionText && cell.text.empty())
            out.push_back(at(Kind::EmptyQuestion, q, f));
        if (f == Field::AnswerText && cell.text.empty()) out.push_back(at(Kind::EmptyAnswer, q, f));
        // Called once, at the first choice, because check_choices goes through all three itself.
        if (f == Field::Choice1 && choices_used) check_choices(question, q, out);
        if (f == Field::CorrectChoiceField) check_number(cell.text, q, out);
        // Covers fields 7 and 8. An empty name means no attachment, so the probe is not asked.
        if (f >= Field::QuestionAttachment && probe != nullptr && !cell.text.empty()) {
            if (auto found = probe->look(cell.text)) {
                // The probe keeps results by name, and several questions may name one file, so the
                // place is filled in on this copy.
                found->line = line_of(q, f);
                found->question = q;
                found->field = f;
                out.push_back(std::move(*found));
            }
        }
    }
}

} // namespace

std::vector<Finding> check_set(const SetText& set, AttachmentProbe* probe) {
    std::vector<Finding> out;
    check_file(set, out);
    if (set.questions.empty()) out.push_back(about_set(Kind::NoQuestions, 1));
    // Placed at the first question past the limit. The questions beyond it are still checked
    // below.
    if (int(set.questions.size()) > kMaxQuestions)
        out.push_back(
            at(Kind::TooMany, kMaxQuestions + 1, 1, std::to_string(set.questions.size())));
    if (!set.title.unheld.empty()) out.push_back(about_set(Kind::Unheld, 1, set.title.unheld));
    if (set.title.text.find('\x1A') != Sjis::npos) out.push_back(about_set(Kind::EofInField, 1));
    // A set whose questions have no choices at all is not meant for three-choice mode.
    const bool choices_used = any_choice(set);
    for (std::size_t i = 0; i < set.questions.size(); ++i)
        check_question(set.questions[i], int(i) + 1, choices_used, probe, out);
    std::stable_sort(out.begin(), out.end(), [](const Finding& a, const Finding& b) {
        return (a.question == 0 ? 0 : a.line) < (b.question == 0 ? 0 : b.line);
    });
    return out;
}

// A single Stop is enough; notices alone, or an empty list, give false.
bool stops(const std::vector<Finding>& findings) {
    return std::any_of(findings.begin(), findings.end(),
                       [](const Finding& f) { return f.severity() == Severity::Stop; });
}

} // namespace check
