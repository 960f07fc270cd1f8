// Attachments: a chosen picture or text document is copied beside the set (or, while the set has
// no file, into its holding folder) under a name that code page 932 can hold, and the field
// gets its Windows-style relative name.
#include <algorithm>
#include <filesystem>

#include "editor/edit_form.hpp"
#include "editor/editor.hpp"
#include "text/utf8.hpp"
#include "toolkit/error.hpp"

namespace editor {

namespace fs = std::filesystem;
using text::sjis;

namespace {

constexpr std::string_view kAttachmentFilter =
    "え と ぶんしょう|*.bmp;*.ico;*.wmf;*.emf;*.jpg;*.jpeg;*.doc;*.BMP;*.ICO;*.WMF;*.EMF;*.JPG;"
    "*.JPEG;*.DOC|All files(*.*)|*.*";

toolkit::Error error_of(const std::string& utf8) {
    return toolkit::Error(sjis(utf8));
}

// Characters that code page 932 lacks become "_", so that the name survives in the set; so does
// each byte that is no UTF-8.
std::string held_name(std::string_view utf8) {
    std::string out;
    while (!utf8.empty()) {
        const std::size_t n = std::max<std::size_t>(text::decode_utf8(utf8).length, 1);
        const std::string_view character = utf8.substr(0, n);
        out += check::cell_from_utf8(character).unheld.empty() ? character : "_";
        utf8.remove_prefix(n);
    }
    return out;
}

} // namespace

bool same_bytes(const std::string& a, const std::string& b) {
    std::string bytes_a, bytes_b;
    return check::read_bytes(a, bytes_a) && check::read_bytes(b, bytes_b) && bytes_a == bytes_b;
}

std::string attachment_name(const std::string& folder, const std::string& chosen) {
    if (chosen.starts_with(folder)) {
        // A file already inside the set's folder keeps its place, unless the set cannot name it.
        std::string unheld;
        text::from_utf8(chosen.substr(folder.size()), unheld);
        if (unheld.empty()) return chosen.substr(folder.size());
    }
    const fs::path source(chosen);
    const std::string stem = held_name(source.stem().string());
    const std::string extension = held_name(source.extension().string());
    std::string name = stem + extension;
    for (int n = 2; fs::exists(folder + name) && !same_bytes(folder + name, chosen); ++n)
        name = stem + "-" + std::to_string(n) + extension;
    return name;
}

void ChooseAttachmentClick(Editor& e, int field) {
    if (e.document.count() == 0) return;
    if (!choose_file(e, kAttachmentFilter, true, "ひらく")) return;
    const std::string chosen = e.form->FileDialog.file_name;
    // A set without a file holds its attachments aside until its first save copies them.
    const std::string folder = e.path.empty() ? e.holding_folder() : e.folder();
    const std::string name = attachment_name(folder, chosen);
    const std::string target = folder + name;
    if (target != chosen && !fs::exists(target)) {
        std::error_code error;
        fs::copy_file(chosen, target, error);
        if (error) throw error_of("ファイルを コピーできませんでした（" + error.message() + "）");
    }
    std::string field_text = sjis(name);
    std::replace(field_text.begin(), field_text.end(), '/', '\\');
    e.forget_attachments(); // a name found missing before may be there now
    e.document.set_field(e.current, field, field_text);
    e.preview_field = field;
    e.refresh();
}

} // namespace editor
