/*
 * Keeps undo and redo as stacks of whole copies of the set, each with the number of the state it
 * holds. An edit that changes something passes through checkpoint before it touches the set, which
 * saves the old copy, drops the redo stack and takes a fresh state number. Undo and redo swap the
 * current set with the top of a stack and bring its number back, so undoing to the saved state
 * makes the document unmodified again.
 */
#include "editor/document.hpp"

#include <stdexcept>

namespace editor {

namespace {
// State numbers count up from 0 and edit keys start at 0, so -1 can match neither.
constexpr long kNoKey = -1;
}

Question Document::blank_question() {
    Question q;
    // Index 5 is field 6, since the array counts from 0.
    q[5].text.assign(1, '1');
    return q;
}

Document::Document() {
    m_set.questions.push_back(blank_question());
}

Document::Document(SetText set, bool converted) : m_set(std::move(set)) {
    // No state is ever numbered -1, so a converted set counts as modified until mark_saved, even
    // after undoing every edit.
    if (converted) m_saved_state = -1;
}

void Document::check_index(int index, int limit) const {
    // The limit itself is allowed. With no questions, count() - 1 is -1 and every index throws.
    if (index < 0 || index > limit) throw std::out_of_range("question index");
}

// Keeps the state before an edit for undo. Edits with the same key (typing into the same
// field) that follow each other are one step.
void Document::checkpoint(long edit_key) {
    // The first edit after a save never joins, or undo would jump past the saved state.
    const bool joins = edit_key != kNoKey && edit_key == m_last_edit && !m_undo.empty() &&
                       m_state != m_saved_state;
    m_last_edit = edit_key;
    m_redo.clear();
    if (!joins) m_undo.push_back({m_set, m_state});
    // Numbers are not reused: after edits 1 and 2 and one undo, the next edit is state 3, so it
    // can't be mistaken for a saved state 2.
    m_state = m_next_state++;
}

void Document::set_title(check::Cell cell) {
    if (cell == m_set.title) return;
    // Key 0 is the title's; field keys start at 2.
    checkpoint(0);
    m_set.title = std::move(cell);
}

void Document::set_field(int index, int field, check::Cell cell) {
    check_index(index, count() - 1);
    if (field < 1 || field > check::kFieldsPerQuestion) throw std::out_of_range("field");
    check::Cell& old = m_set.questions[std::size_t(index)][std::size_t(field - 1)];
    // Setting the same text again leaves the undo and redo stacks alone.
    if (cell == old) return;
    // Each field has its own key: question 0 has 2 to 9, question 1 has 10 to 17. The reference
    // stays valid because checkpoint copies the set without moving it.
    checkpoint(1 + long(index) * check::kFieldsPerQuestion + field);
    old = std::move(cell);
}

void Document::insert(int index, Question question) {
    check_index(index, count());
    checkpoint(kNoKey);
    m_set.questions.insert(m_set.questions.begin() + index, std::move(question));
}

void Document::remove(int index) {
    check_index(index, count() - 1);
    checkpoint(kNoKey);
    m_set.questions.erase(m_set.questions.begin() + index);
}

void Document::duplicate(int index) {
    check_index(index, count() - 1);
    // The question is passed by value, so it is copied before the insertion shifts the vector.
    insert(index + 1, m_set.questions[std::size_t(index)]);
}

void Document::move(int from, int to) {
    check_index(from, count() - 1);
    check_index(to, count() - 1);
    if (from == to) return;
    checkpoint(kNoKey);
    Question moving = std::move(m_set.questions[std::size_t(from)]);
    m_set.questions.erase(m_set.questions.begin() + from);
    // The target counts positions after the removal: moving 0 to 2 in A, B, C leaves B, C, and
    // inserting at 2 gives B, C, A.
    m_set.questions.insert(m_set.questions.begin() + to, std::move(moving));
}

void Document::undo() {
    if (m_undo.empty()) return;
    m_redo.push_back({std::move(m_set), m_state});
    m_set = std::move(m_undo.back().set);
    m_state = m_undo.back().state;
    m_undo.pop_back();
    // Typing after an undo starts a step of its own, even in the field edited last.
    m_last_edit = kNoKey;
}

void Document::redo() {
    if (m_redo.empty()) return;
    m_undo.push_back({std::move(m_set), m_state});
    m_set = std::move(m_redo.back().set);
    m_state = m_redo.back().state;
    m_redo.pop_back();
    m_last_edit = kNoKey;
}

} // namespace editor
