#pragma once
// A question set being edited: its lines, the edits that undo and redo walk through, and
// whether it differs from its file. It knows nothing of windows or of the disk.
#include <string>
#include <vector>

#include "check/set_text.hpp"

namespace editor {

using check::Question;
using check::SetText;
using text::Sjis;

class Document {
public:
    Document(); // a new set with one empty question
    explicit Document(SetText set, bool converted = false);

    const SetText& set() const { return m_set; }
    int count() const { return int(m_set.questions.size()); }
    // Questions are counted from 0 here; the file and the findings count them from 1.
    const Question& question(int index) const { return m_set.questions.at(std::size_t(index)); }

    // A question as a new one starts: empty texts, choice 1 right.
    static Question blank_question();

    // A cell as typed: with what code page 932 could not hold, if anything.
    void set_title(check::Cell cell);
    void set_title(Sjis text) { set_title(check::Cell{std::move(text), {}, {}}); }
    void set_field(int index, int field, check::Cell cell); // field 1 to 8
    void set_field(int index, int field, Sjis text) {
        set_field(index, field, check::Cell{std::move(text), {}, {}});
    }
    void insert(int index, Question question = blank_question()); // index 0 to count()
    void remove(int index);
    void duplicate(int index);   // the copy follows the original
    void move(int from, int to); // `to` is the question's index afterwards

    bool can_undo() const { return !m_undo.empty(); }
    bool can_redo() const { return !m_redo.empty(); }
    void undo();
    void redo();

    // Unsaved edits, or a file that reading had to convert.
    bool modified() const { return m_state != m_saved_state; }
    void mark_saved() { m_saved_state = m_state; }

private:
    struct Snapshot {
        SetText set;
        long state;
    };
    void checkpoint(long edit_key);
    void check_index(int index, int limit) const;

    SetText m_set;
    std::vector<Snapshot> m_undo, m_redo;
    long m_state = 0, m_saved_state = 0, m_next_state = 1;
    long m_last_edit = -1; // typing into one field again joins the undo step it began
};

} // namespace editor
