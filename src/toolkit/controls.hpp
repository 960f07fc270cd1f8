#pragma once
// The controls that the program's windows are made of. Each holds its own state; a handler
// is raised only by a user entry point (user_click, user_type, ...) or by a setter whose name
// says that it runs the handler.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "media/picture.hpp"
#include "toolkit/control.hpp"

namespace media {
class SoundPlayer;
}

namespace toolkit {

class Label final : public Control {
public:
    Label(Form& form, Control* parent, const Layout& layout);
    const Sjis& caption() const { return m_caption; }
    void set_caption(Sjis caption);

private:
    Sjis m_caption;
};

class Button : public Control {
public:
    Button(Form& form, Control* parent, const Layout& layout, Kind kind = Kind::Button);
    const Sjis& caption() const { return m_caption; }
    void set_caption(Sjis caption);

    std::function<void()> on_click;
    void user_click();

private:
    Sjis m_caption;
};

// A button with a picture at its left edge.
class BitButton final : public Button {
public:
    BitButton(Form& form, Control* parent, const Layout& layout);
    const std::shared_ptr<const media::Picture>& glyph() const { return m_glyph; }
    void set_glyph(std::shared_ptr<const media::Picture> glyph);

private:
    std::shared_ptr<const media::Picture> m_glyph;
};

class CheckBox final : public Control {
public:
    CheckBox(Form& form, Control* parent, const Layout& layout);
    const Sjis& caption() const { return m_caption; }
    bool checked() const { return m_checked; }

    // Changing the state by program runs on_click, nested in the caller: its error travels up.
    void set_checked_running_click(bool checked);

    std::function<void()> on_click;
    void user_click(); // toggles, then runs on_click

private:
    Sjis m_caption;
    bool m_checked = false;
};

class Edit final : public Control {
public:
    Edit(Form& form, Control* parent, const Layout& layout);
    const Sjis& text() const { return m_text; }
    // The text as the user typed it, in UTF-8, when it holds characters that code page 932
    // lacks (they stand as "?" in text()); empty otherwise. The box goes on showing it.
    const std::string& exact() const { return m_exact; }
    void set_text(Sjis text, std::string exact = {});

    std::function<void()> on_change; // the user changed the text
    // The box's whole text after the user's edit; a read-only box takes none.
    void user_type(Sjis text);
    // The same, as the keyboard gives it (UTF-8): what code page 932 lacks is kept in exact().
    void user_type_unicode(std::string_view utf8);

private:
    void take_typing(Sjis text, std::string exact);
    Sjis m_text;
    std::string m_exact;
};

// A multi-line text box. Only CR LF separates its lines, as in a Windows edit control.
class Memo final : public Control {
public:
    Memo(Form& form, Control* parent, const Layout& layout);
    const std::vector<Sjis>& lines() const { return m_lines; }
    Sjis text() const; // the lines joined with CR LF
    void set_text(const Sjis& text);
    void add_line(Sjis line);

    std::function<void()> on_click;
    void user_click();

private:
    std::vector<Sjis> m_lines;
};

class Panel final : public Control {
public:
    Panel(Form& form, Control* parent, const Layout& layout);
    const Sjis& caption() const { return m_caption; }

private:
    Sjis m_caption;
};

// Shows a picture at its own size from the top-left corner, cut off at its edges.
// A picture file as a picture box reads it: the decoder chosen by the name's extension
// (without regard to case), the file found as a Windows-made name finds it, its bytes whole.
// Raises the toolkit's messages.
struct PictureFile {
    media::PictureFormat format{};
    std::string bytes;
};
PictureFile read_picture_file(const std::string& native_path);
// Decodes it, keeping the region of at most width x height pixels from the top-left corner;
// metafile text is drawn only where the platform has fonts. Raises Error.
media::Picture decode_picture_file(const PictureFile& file, int width, int height, bool fonts);

class PictureBox final : public Control {
public:
    PictureBox(Form& form, Control* parent, const Layout& layout);
    const std::shared_ptr<const media::Picture>& picture() const { return m_picture; }

    // Chooses the decoder by the name's extension (without regard to case); the old picture
    // stays until the new one has been decoded completely. Raises the toolkit's messages.
    // Loading the same bytes it shows again (the mascot of every question) keeps the decoded
    // picture instead of decoding it once more.
    void load_from_file(const std::string& native_path);

private:
    struct Source {
        std::size_t size = 0;
        std::size_t hash = 0;
        media::PictureFormat format{};
        friend bool operator==(const Source&, const Source&) = default;
    };
    std::shared_ptr<const media::Picture> m_picture;
    Source m_source;
};

class ListBox final : public Control {
public:
    ListBox(Form& form, Control* parent, const Layout& layout);
    const std::vector<Sjis>& items() const { return m_items; }
    int item_index() const { return m_item_index; } // the chosen row from 0; -1 for none

    // Replaces the rows with the lines of a text file; the rows stay when it cannot be read.
    void load_from_file(const std::string& native_path);
    // Changes by program run no handler. Rows equal to the shown ones change nothing, so that
    // a list being clicked is not rebuilt under the mouse.
    void set_items(std::vector<Sjis> items);
    void set_item_index(int index);

    std::function<void()> on_click; // the user chose another row
    void user_select(int index);

private:
    std::vector<Sjis> m_items;
    int m_item_index = -1;
};

class RadioGroup final : public Control {
public:
    RadioGroup(Form& form, Control* parent, const Layout& layout,
               std::vector<std::string_view> items, int item_index);
    const Sjis& caption() const { return m_caption; }
    const std::vector<Sjis>& items() const { return m_items; }
    int item_index() const { return m_item_index; }

    std::function<void()> on_click; // the selected item changed
    void user_select(int index);    // re-selecting the selected item runs nothing
    void set_item_index(int index); // by program: runs nothing; -1 selects none

private:
    Sjis m_caption;
    std::vector<Sjis> m_items;
    int m_item_index;
};

// A whole-number box with up and down arrows. Its value is its text converted, or its minimum
// when the text does not convert; only the arrows and leaving the box keep it in range.
class SpinEdit final : public Control {
public:
    SpinEdit(Form& form, Control* parent, const Layout& layout, int min_value, int max_value);
    const Sjis& text() const { return m_text; }
    int min_value() const { return m_min; }
    int max_value() const { return m_max; }
    int value() const;

    std::function<void()> on_change; // runs at every change of the text

    // Digits, "+", "-", the decimal separator and editing keys other than Enter reach the box;
    // any other key is refused with a beep. Returns whether the key was accepted.
    bool user_key(char32_t key);
    void user_type(Sjis text); // the box's whole text after an accepted edit
    void user_step(int delta); // arrow buttons, Up and Down keys
    void user_leave();         // the focus moves to another control of the form

private:
    void set_text(Sjis text);
    Sjis m_text;
    int m_min, m_max;
};

// Plays sounds by file name; it is never visible.
class MediaPlayer final : public Control {
public:
    MediaPlayer(Form& form, Control* parent, const Layout& layout);
    ~MediaPlayer() override;
    const std::string& file_name() const { return m_file_name; }
    void set_file_name(std::string native_path) { m_file_name = std::move(native_path); }

    // Closes (and so stops) the sound that was open, then opens file_name; raises when the
    // file cannot be opened or is no sound.
    void open();
    // Starts the opened sound from the beginning and returns at once.
    void play();

private:
    std::string m_file_name;
    std::string m_opened;
    std::unique_ptr<media::SoundPlayer> m_sound;
};

// Starts in the process's current folder; the program only reads that folder from it.
class DirectoryListBox final : public Control {
public:
    DirectoryListBox(Form& form, Control* parent, const Layout& layout);
    // Raises when the process had no current folder as the box was created (it was removed).
    const std::string& directory() const;

private:
    std::string m_directory;
    bool m_missing = false;
};

// A repeating timer. Enabling an enabled timer changes nothing: its rhythm is not restarted.
class Timer final {
public:
    Timer(Form& form, std::string name, int interval_ms, bool enabled);
    const std::string& name() const { return m_name; }
    Form& form() const { return m_form; }
    int interval() const { return m_interval; }
    bool enabled() const { return m_enabled; }
    void set_enabled(bool enabled);

    std::function<void()> on_timer;
    void elapse(); // one tick, delivered by the backend's clock; nothing while disabled

    void attach_peer(Peer* peer) { m_peer = peer; }

private:
    Form& m_form;
    std::string m_name;
    int m_interval;
    bool m_enabled;
    Peer* m_peer = nullptr;
};

// The modal file-open dialog. The filter is "label|pattern|label|pattern..." in code page 932.
class OpenDialog final {
public:
    explicit OpenDialog(Form& form, std::string name) : m_form(form), m_name(std::move(name)) {}
    const std::string& name() const { return m_name; }
    Sjis filter;
    int filter_index = 1; // counted from 1
    bool hide_read_only = false;
    bool file_must_exist = false;
    // The dialog's title and the caption of its button; empty: the backend's own.
    Sjis title;
    Sjis button;
    std::string file_name; // native path of the last choice

    // Shows the dialog and waits; timers keep ticking meanwhile. False when cancelled.
    bool execute();

    struct FilterEntry {
        Sjis label;
        Sjis pattern;
    };
    std::vector<FilterEntry> filter_entries() const;

private:
    Form& m_form;
    std::string m_name;
};

} // namespace toolkit
