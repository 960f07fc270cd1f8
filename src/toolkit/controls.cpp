/*
 * Gives each kind of control its state changes and the paths by which they run handlers. A change
 * is stored, then announced through changed(), and only then does a handler run, so handlers see
 * the new state. User entry points go through the application's dispatch, while
 * set_checked_running_click calls its handler directly, inside whichever handler is already
 * running. Loading a picture or list finishes all reading and decoding before the old content is
 * replaced, so an error leaves the control as it was. Failures of the picture and sound libraries
 * are turned into the toolkit's Error on the way out.
 */
#include "toolkit/controls.hpp"

#include <algorithm>
#include <system_error>
#include <unistd.h>

#include "files/input_file.hpp"
#include "files/paths.hpp"
#include "media/sound.hpp"
#include "text/strtoint.hpp"
#include "toolkit/application.hpp"
#include "toolkit/error.hpp"
#include "toolkit/form.hpp"

namespace toolkit {

namespace {

// A folder opens on Linux, but on Windows it cannot be opened as a file at all, so it raises
// the same message as a missing file.
void require_regular(const files::InputFile& file, const std::string& native_path) {
    if (!file.regular()) throw file_open_error(native_path);
}

// A failed read raises the same message as a failed open. The explicit move avoids a copy, since
// the string inside the optional is not itself a local variable that a return would move.
std::string read_all(files::InputFile& file, const std::string& native_path) {
    std::optional<std::string> bytes = file.read_all();
    if (!bytes) throw file_open_error(native_path);
    return std::move(*bytes);
}

// The ordinary file that a Windows-made name points to.
std::string found_path(const std::string& native_path) {
    // Not found gives an empty path instead of an error; raising is left to the callers, whose
    // messages name the path that was asked for.
    return files::find_existing(native_path).value_or(std::string());
}

// The extension as written in the name's last component, without its dot.
std::string extension_of(const std::string& native_path) {
    // Cutting at the last slash first keeps a dot in a folder name out of it: "pics.old/face" has
    // no extension, while "pics.old/face.tar.BMP" gives "BMP". A name ending in a dot gives an
    // empty one.
    const auto slash = native_path.find_last_of('/');
    const std::string name = native_path.substr(slash == std::string::npos ? 0 : slash + 1);
    const auto dot = name.find_last_of('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

std::optional<media::PictureFormat> format_for(std::string extension) {
    // Works on its own copy, so the caller can still report the extension as written. The unsigned
    // char parameter matters: tolower is undefined for the negative values that non-ASCII bytes
    // can have as plain char.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == "bmp") return media::PictureFormat::Bmp;
    if (extension == "ico") return media::PictureFormat::Ico;
    if (extension == "wmf") return media::PictureFormat::Wmf;
    if (extension == "emf") return media::PictureFormat::Emf;
    if (extension == "jpg" || extension == "jpeg") return media::PictureFormat::Jpeg;
    return std::nullopt;
}

} // namespace

// The first caption goes straight into the member, so creating a label records no change.
Label::Label(Form& form, Control* parent, const Layout& layout)
    : Control(form, parent, Kind::Label, layout), m_caption(text::sjis(layout.text)) {}

void Label::set_caption(Sjis caption) {
    m_caption = std::move(caption);
    changed(Property::Caption);
}

Button::Button(Form& form, Control* parent, const Layout& layout, Kind kind)
    : Control(form, parent, kind, layout), m_caption(text::sjis(layout.text)) {}

void Button::set_caption(Sjis caption) {
    m_caption = std::move(caption);
    changed(Property::Caption);
}

void Button::user_click() {
    if (on_click) app().dispatch(on_click);
}

BitButton::BitButton(Form& form, Control* parent, const Layout& layout)
    : Button(form, parent, layout, Kind::BitButton) {}

void BitButton::set_glyph(std::shared_ptr<const media::Picture> glyph) {
    m_glyph = std::move(glyph);
    changed(Property::Picture);
}

CheckBox::CheckBox(Form& form, Control* parent, const Layout& layout)
    : Control(form, parent, Kind::CheckBox, layout), m_caption(text::sjis(layout.text)) {}

// The new state is stored and recorded before the handler runs, and it stays even if the handler
// throws. An equal value returns early and runs nothing.
void CheckBox::set_checked_running_click(bool checked) {
    if (checked == m_checked) return;
    m_checked = checked;
    changed(Property::Checked);
    if (on_click) on_click();
}

void CheckBox::user_click() {
    m_checked = !m_checked;
    changed(Property::Checked);
    if (on_click) app().dispatch(on_click);
}

Edit::Edit(Form& form, Control* parent, const Layout& layout)
    : Control(form, parent, Kind::Edit, layout), m_text(text::sjis(layout.text)) {}

// Replaces both forms of the text together; with the default empty exact, characters typed earlier
// cannot linger behind a new text. No handler runs.
void Edit::set_text(Sjis text, std::string exact) {
    m_text = std::move(text);
    m_exact = std::move(exact);
    changed(Property::Text);
}

void Edit::user_type(Sjis text) {
    take_typing(std::move(text), {});
}

void Edit::user_type_unicode(std::string_view utf8) {
    std::string unheld;
    Sjis text = text::from_utf8(utf8, unheld);
    // The UTF-8 form is kept only if something was lost, so an ordinary text always has an empty
    // exact and compares equal to the same text set by program.
    take_typing(std::move(text), unheld.empty() ? std::string() : std::string(utf8));
}

void Edit::take_typing(Sjis text, std::string exact) {
    // Both forms are compared because different characters outside the code page all become "?":
    // replacing one with another leaves text equal and shows only in exact.
    if (read_only() || (text == m_text && exact == m_exact)) return;
    m_text = std::move(text);
    m_exact = std::move(exact);
    changed(Property::Text);
    if (on_change) app().dispatch(on_change);
}

Memo::Memo(Form& form, Control* parent, const Layout& layout)
    : Control(form, parent, Kind::Memo, layout) {
    // An empty layout text gives a memo with no lines, not one with a single empty line.
    if (!layout.text.empty()) m_lines.push_back(text::sjis(layout.text));
}

Sjis Memo::text() const {
    Sjis joined;
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        if (i > 0) joined += "\r\n";
        joined += m_lines[i];
    }
    return joined;
}

void Memo::set_text(const Sjis& text) {
    m_lines.clear();
    if (!text.empty()) {
        std::size_t start = 0;
        // Neither CR nor LF can be the second byte of a double-byte character, so a byte search is
        // enough. "a\r\n\r\nb" gives "a", "" and "b"; a lone LF stays inside its line.
        for (std::size_t end; (end = text.find("\r\n", start)) != Sjis::npos; start = end + 2)
            m_lines.push_back(text.substr(start, end - start));
        // Text ending in CR LF adds no empty last line: "a\r\n" becomes the one line "a", and
        // text() then returns "a" without the break.
        if (start < text.size()) m_lines.push_back(text.substr(start));
    }
    changed(Property::Text);
}

void Memo::add_line(Sjis line) {
    m_lines.push_back(std::move(line));
    changed(Property::Text);
}

void Memo::user_click() {
    if (on_click) app().dispatch(on_click);
}

Panel::Panel(Form& form, Control* parent, const Layout& layout)
    : Control(form, parent, Kind::Panel, layout), m_caption(text::sjis(layout.text)) {}

PictureBox::PictureBox(Form& form, Control* parent, const Layout& layout)
    : Control(form, parent, Kind::PictureBox, layout) {}

PictureFile read_picture_file(const std::string& native_path) {
    // The extension is judged before the file is looked for, so an unknown one is reported even
    // when the file is missing too.
    const std::string extension = extension_of(native_path);
    const auto format = format_for(extension);
    if (!format) throw unknown_picture_extension(files::display_path(extension));
    files::InputFile file(found_path(native_path));
    require_regular(file, native_path);
    return {*format, read_all(file, native_path)};
}

media::Picture decode_picture_file(const PictureFile& file, int width, int height, bool fonts) {
    try {
        return media::decode_picture(file.format, file.bytes, width, height,
                                     fonts ? media::MetafileText::Draw : media::MetafileText::Skip);
    } catch (const media::DecodeError& error) {
        // Callers need to handle only the toolkit's Error; the decoder's message is converted from
        // UTF-8 to the code page that Error carries.
        throw Error(text::from_utf8(error.what()));
    }
}

void PictureBox::load_from_file(const std::string& native_path) {
    const PictureFile file = read_picture_file(native_path);
    // Only the bytes tell whether the file still holds the shown picture: a file replaced under
    // the same name can keep its size and time (copied with them, or within one clock tick).
    const Source source{file.bytes.size(), std::hash<std::string_view>{}(file.bytes), file.format};
    if (m_picture == nullptr || source != m_source) {
        m_picture = std::make_shared<const media::Picture>(decode_picture_file(
            file, bounds().width, bounds().height, app().platform().has_fonts()));
        // Set only after decoding succeeds, so a failed load leaves the old picture paired with
        // its own key.
        m_source = source;
    }
    // Announced even when the decoded picture was kept, so each successful load leaves a record.
    changed(Property::Picture);
}

ListBox::ListBox(Form& form, Control* parent, const Layout& layout)
    : Control(form, parent, Kind::ListBox, layout) {}

void ListBox::load_from_file(const std::string& native_path) {
    files::InputFile file(found_path(native_path));
    require_regular(file, native_path);
    // The file is read whole before the rows are assigned. The choice is then cleared without an
    // ItemIndex record of its own; Items covers both.
    m_items = text::split_lines(read_all(file, native_path));
    m_item_index = -1;
    changed(Property::Items);
}

void ListBox::set_items(std::vector<Sjis> items) {
    if (items == m_items) return;
    m_items = std::move(items);
    // The choice is kept by position, not by text: with three new rows, index 2 stays and may now
    // name another row, while index 3 becomes -1.
    if (m_item_index >= static_cast<int>(m_items.size())) m_item_index = -1;
    changed(Property::Items);
}

void ListBox::set_item_index(int index) {
    // An index out of range means no choice. This comes before the comparison, so asking for row
    // 99 when nothing is chosen changes and records nothing.
    if (index < -1 || index >= static_cast<int>(m_items.size())) index = -1;
    if (index == m_item_index) return;
    m_item_index = index;
    changed(Property::ItemIndex);
}

void ListBox::user_select(int index) {
    // Unlike in set_item_index, an index out of range is ignored here, so a user action can move
    // the choice but never clear it.
    if (index == m_item_index || index < 0 || index >= static_cast<int>(m_items.size())) return;
    m_item_index = index;
    changed(Property::ItemIndex);
    if (on_click) app().dispatch(on_click);
}

RadioGroup::RadioGroup(Form& form, Control* parent, const Layout& layout,
                       std::vector<std::string_view> items, int item_index)
    : Control(form, parent, Kind::RadioGroup, layout), m_caption(text::sjis(layout.text)),
      m_item_index(item_index) {
    for (auto item : items) m_items.push_back(text::sjis(item));
}

void RadioGroup::set_item_index(int index) {
    if (index < -1 || index >= static_cast<int>(m_items.size())) index = -1;
    if (index == m_item_index) return;
    m_item_index = index;
    changed(Property::ItemIndex);
}

void RadioGroup::user_select(int index) {
    if (index == m_item_index || index < 0 || index >= static_cast<int>(m_items.size())) return;
    m_item_index = index;
    changed(Property::ItemIndex);
    if (on_click) app().dispatch(on_click);
}

SpinEdit::SpinEdit(Form& form, Control* parent, const Layout& layout, int min_value, int max_value)
    : Control(form, parent, Kind::SpinEdit, layout), m_text(text::sjis(layout.text)),
      m_min(min_value), m_max(max_value) {}

int SpinEdit::value() const {
    // The number is not clamped: with a maximum of 10, the text "25" gives 25 until a step or
    // leaving the box corrects it.
    return text::try_str_to_int(m_text).value_or(m_min);
}

bool SpinEdit::user_key(char32_t key) {
    // Control characters below 32 pass, such as Backspace (8), but Enter (13) does not. This only
    // judges the key; the text changes later, through user_type.
    const bool editing = key < 32 && key != '\r';
    if ((key >= '0' && key <= '9') || key == '+' || key == '-' || key == '.' || editing)
        return true;
    app().platform().beep();
    return false;
}

void SpinEdit::user_type(Sjis text) {
    // Wrapping all of set_text puts its direct on_change call under dispatch as well. The capture
    // is by reference, so dispatch has to run the lambda before it returns.
    app().dispatch([&] { set_text(std::move(text)); });
}

void SpinEdit::user_step(int delta) {
    // The sum is made in long long because value() may be near the limits of int. With a range of
    // 1 to 10, "25" stepped by -1 gives 10, and text that does not convert counts as 1, so a step
    // of +1 gives 2.
    const long long stepped = static_cast<long long>(value()) + delta;
    const int clamped = static_cast<int>(std::clamp<long long>(stepped, m_min, m_max));
    app().dispatch([&] { set_text(std::to_string(clamped)); });
}

void SpinEdit::user_leave() {
    const int current = value();
    const int clamped = std::clamp(current, m_min, m_max);
    // Text that does not convert already counts as the minimum, so it is left as typed; with a
    // range of 1 to 10, only a number such as "25" is rewritten, to "10".
    if (clamped != current) app().dispatch([&] { set_text(std::to_string(clamped)); });
}

void SpinEdit::set_text(Sjis text) {
    // Equal text ends here, so a step against a limit, from "10" to "10", neither records nor runs
    // on_change.
    if (text == m_text) return;
    m_text = std::move(text);
    changed(Property::Text);
    if (on_change) on_change();
}

MediaPlayer::MediaPlayer(Form& form, Control* parent, const Layout& layout)
    : Control(form, parent, Kind::MediaPlayer, layout),
      m_sound(std::make_unique<media::SoundPlayer>()) {}

// Defined here, where SoundPlayer is a complete type; the header only declares it, and the
// unique_ptr needs the full type to delete it.
MediaPlayer::~MediaPlayer() = default;

void MediaPlayer::open() {
    // The old sound is stopped and forgotten before the search, so after a failed open play() does
    // nothing.
    m_sound->stop();
    m_opened.clear();
    const auto found = files::find_existing(m_file_name);
    if (!found)
        throw Error(
            text::sjis("サウンド ファイル " + files::display_path(m_file_name) + " を開けません"));
    // play() uses this found path, so a new file name has no effect until the next open().
    m_opened = *found;
}

void MediaPlayer::play() {
    if (m_opened.empty()) return;
    try {
        m_sound->play(m_opened);
    } catch (const media::SoundError& error) {
        throw Error(text::from_utf8(error.what()));
    }
}

namespace {
// The folder the process was started in, named as well as the system still can once it has
// been removed.
Error missing_current_folder() {
    char link[4096];
    const ssize_t length = ::readlink("/proc/self/cwd", link, sizeof link);
    // readlink adds no terminating zero, so the length is used throughout. A completely filled
    // buffer may hold a cut-off path and is treated as a failure.
    if (length <= 0 || std::size_t(length) >= sizeof link)
        return Error(text::sjis("いまのﾌｫﾙﾀﾞが見つかりません"));
    std::string path(link, std::size_t(length));
    // Linux adds this suffix to the link of a removed folder: "/home/quiz (deleted)" is reported
    // as "/home/quiz".
    const std::string deleted = " (deleted)";
    if (path.ends_with(deleted)) path.erase(path.size() - deleted.size());
    return Error(text::sjis("ﾌｫﾙﾀﾞ " + files::display_path(path) + " は開けません"));
}
} // namespace

DirectoryListBox::DirectoryListBox(Form& form, Control* parent, const Layout& layout)
    : Control(form, parent, Kind::DirectoryListBox, layout) {
    // Created outside any handler: a folder that has gone is reported when it is read.
    try {
        m_directory = files::current_folder();
    } catch (const std::system_error&) {
        m_missing = true;
    }
}

const std::string& DirectoryListBox::directory() const {
    if (m_missing) throw missing_current_folder();
    return m_directory;
}

Timer::Timer(Form& form, std::string name, int interval_ms, bool enabled)
    : m_form(form), m_name(std::move(name)), m_interval(interval_ms), m_enabled(enabled) {
    // The members are all set by now, so the platform can read the interval and enabled state
    // while attaching. The form keeps a plain pointer, so the timer must not move.
    form.m_timers.push_back(this);
    form.app().platform().attach(*this);
}

void Timer::set_enabled(bool enabled) {
    if (enabled == m_enabled) return;
    m_enabled = enabled;
    // A timer is not a Control, so it repeats the steps of Control::changed: store, record under
    // the form's name, then tell the peer.
    m_form.app().record(m_form.name() + "." + m_name, Property::Enabled);
    if (m_peer != nullptr) m_peer->update(Property::Enabled);
}

void Timer::elapse() {
    // The enabled state is checked again at each tick, so one that arrives after the timer was
    // disabled is dropped.
    if (m_enabled && on_timer) m_form.app().dispatch(on_timer);
}

bool OpenDialog::execute() {
    std::optional<std::string> chosen;
    m_form.app().run_modal([&] { chosen = m_form.app().platform().open_file_dialog(*this); });
    // Cancelling leaves file_name with the previous choice.
    if (!chosen) return false;
    file_name = std::move(*chosen);
    return true;
}

std::vector<OpenDialog::FilterEntry> OpenDialog::filter_entries() const {
    // "|" may be the second byte of a double-byte character, so walk characters, not bytes.
    std::vector<Sjis> parts(1);
    for (std::size_t i = 0; i < filter.size(); ++i) {
        const char c = filter[i];
        if (c == '|') {
            parts.emplace_back();
        } else {
            parts.back() += c;
            // For example, "ポ" is the bytes 0x83 0x7C, and 0x7C alone is "|". The second byte is
            // copied together with its lead byte and never tested; the bound covers a lead byte at
            // the very end.
            if (text::is_lead_byte(static_cast<unsigned char>(c)) && i + 1 < filter.size())
                parts.back() += filter[++i];
        }
    }
    std::vector<FilterEntry> entries;
    // Parts are taken in pairs and an unpaired last one is dropped: "Text|*.txt|All" gives one
    // entry, and an empty filter, being a single empty part, gives none.
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2)
        entries.push_back({parts[i], parts[i + 1]});
    return entries;
}

} // namespace toolkit
