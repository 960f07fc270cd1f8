// Attachments: a chosen picture or text document is copied beside the set (or, while the set has
// no file, into its holding folder) under a name that code page 932 can hold, and the field
// gets its Windows-style relative name. A picture the program cannot show (PNG, GIF, WebP,
// HEIC) is converted into a new file there instead, and one larger than the viewers' box can
// be made smaller to fit (pictures.hpp); the chosen file itself is never changed.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "editor/edit_form.hpp"
#include "editor/editor.hpp"
#include "editor/pictures.hpp"
#include "files/input_file.hpp"
#include "files/paths.hpp"
#include "questions/question_set.hpp"
#include "text/utf8.hpp"
#include "toolkit/error.hpp"

namespace editor {

namespace fs = std::filesystem;
using text::sjis;

namespace {

constexpr std::string_view kAttachmentFilter =
    "え と ぶんしょう|*.bmp;*.ico;*.wmf;*.emf;*.jpg;*.jpeg;*.png;*.gif;*.webp;*.heic;*.heif;*.doc;"
    "*.BMP;*.ICO;*.WMF;*.EMF;*.JPG;*.JPEG;*.PNG;*.GIF;*.WEBP;*.HEIC;*.HEIF;*.DOC|"
    "All files(*.*)|*.*";

toolkit::Error error_of(const std::string& utf8) {
    return toolkit::Error(sjis(utf8));
}

// A message about the chosen file: its name in 「」 and what follows.
toolkit::Error about(const std::string& name, std::initializer_list<std::string_view> rest) {
    std::string text = "「" + name + "」";
    for (const std::string_view part : rest) text += part;
    return error_of(text);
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

// stem + extension, or stem-2 + extension and so on: the first name in the folder that names
// no other file (a file there for which `same` holds is reused).
template <typename Same>
std::string free_name(const std::string& folder, const std::string& stem,
                      const std::string& extension, Same same) {
    std::string name = stem + extension;
    for (int n = 2; fs::exists(folder + name) && !same(folder + name); ++n)
        name = stem + "-" + std::to_string(n) + extension;
    return name;
}

std::string shown_name(const std::string& native_path) {
    return fs::path(files::display_path(native_path)).filename().string();
}

// A new file, the teacher's own to read and write whatever the process's mask says (the page's
// file system reports one that would leave it no permissions at all); nothing is left of it
// when writing fails.
void write_file(const std::string& path, std::string_view bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    bool written = fd >= 0;
    while (written && !bytes.empty()) {
        const long n = long(::write(fd, bytes.data(), bytes.size()));
        if (n < 0 && errno == EINTR) continue;
        written = n > 0;
        if (written) bytes.remove_prefix(std::size_t(n));
    }
    if (fd >= 0) {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, (0666 & ~mask) | 0600);
        written = ::close(fd) == 0 && written;
        if (!written) ::unlink(path.c_str());
    }
    if (!written)
        throw about(shown_name(path), {"を かけませんでした（", std::strerror(errno), "）"});
}

enum class Offer { Shrink, AsItIs, Cancel };

Offer offer_to_shrink(Editor& e, const std::string& name, const pictures::Header& header) {
    const std::string size = std::to_string(header.width) + " × " + std::to_string(header.height);
    const int answer = e.app.ask(
        "「" + name + "」は " + size +
            " ピクセルで、えの わく（369 × 249）より おおきいので、ひだりうえしか みえません。"
            "わくに あわせて ちいさくした えを つくりますか？（もとの ファイルは そのままです）",
        {"ちいさくする", "このまま つかう", "やめる"});
    return answer == 0 ? Offer::Shrink : answer == 1 ? Offer::AsItIs : Offer::Cancel;
}

// The picture's bytes when it is one that attaching may convert or shrink; nothing when the
// file is copied as it is (the findings then say what the program makes of it).
std::optional<std::string> picture_to_convert(const std::string& chosen, const std::string& name,
                                              pictures::Header& header) {
    files::InputFile file(chosen);
    if (file.error() != 0 || !file.regular()) return std::nullopt; // copying it says why
    if (file.size() > std::int64_t(pictures::kMaxFileBytes)) {
        // Too large to convert: the program's own formats are copied as they are.
        std::string extension = fs::path(chosen).extension().string();
        for (char& c : extension) c = char(std::tolower(static_cast<unsigned char>(c)));
        if (std::string_view(".png.gif.webp.heic.heif").find(extension) != std::string_view::npos &&
            extension.size() > 3)
            throw about(name, {"は ファイルが おおきすぎて よめません（64 MB まで）"});
        return std::nullopt;
    }
    std::optional<std::string> bytes = file.read_all();
    if (!bytes) return std::nullopt;
    header = pictures::sniff(*bytes);
    const bool foreign =
        header.format != pictures::Format::Unknown && !pictures::shown_by_program(header.format);
    if (!foreign && header.format != pictures::Format::Bmp &&
        header.format != pictures::Format::Jpeg)
        return std::nullopt;
    if (header.width <= 0 || header.height <= 0 ||
        std::int64_t(header.width) * header.height > pictures::kMaxPixels) {
        if (!foreign) return std::nullopt;
        throw about(name, {"： ", pictures::too_large_message(header)});
    }
    return bytes;
}

// Writes the converted picture into the folder under a free name (or finds it there already)
// and says so among the conversions.
std::string keep_converted(Editor& e, const std::string& chosen, const std::string& folder,
                           const pictures::Converted& converted, pictures::Format format,
                           bool shrunk) {
    const std::string stem = held_name(fs::path(chosen).stem().string()) + (shrunk ? "-small" : "");
    const std::string name =
        free_name(folder, stem, converted.extension, [&](const std::string& there) {
            std::string old;
            return check::read_bytes(there, old) && old == converted.bytes;
        });
    if (!fs::exists(folder + name)) write_file(folder + name, converted.bytes);
    e.conversions.push_back("「" + shown_name(chosen) + "」（" +
                            std::string(pictures::format_name(format)) + "）を " +
                            (shrunk ? "ちいさくして " : "") + "「" + name + "」に しました");
    return name;
}

// A picture the program cannot show, or one larger than the box that the teacher wants
// smaller, becomes a new file in the folder: its name, or "" when the teacher cancelled.
// Nothing when the chosen file is to be copied as it is.
std::optional<std::string> converted_picture(Editor& e, const std::string& chosen,
                                             const std::string& folder) {
    const std::string name = shown_name(chosen);
    pictures::Header header;
    std::optional<std::string> bytes = picture_to_convert(chosen, name, header);
    if (!bytes) return std::nullopt;
    bool shrink = false;
    if (header.width > pictures::kBoxWidth || header.height > pictures::kBoxHeight) {
        const Offer offer = offer_to_shrink(e, name, header);
        if (offer == Offer::Cancel) return std::string();
        shrink = offer == Offer::Shrink;
    }
    if (pictures::shown_by_program(header.format) && !shrink) return std::nullopt;
    pictures::Converted converted;
    try {
        converted = pictures::convert(pictures::read_pixels(header, *bytes), shrink);
    } catch (const pictures::PictureError& error) {
        throw about(name, {"を えに できませんでした（", error.what(), "）"});
    }
    bytes.reset();
    return keep_converted(e, chosen, folder, converted, header.format, shrink);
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
    return free_name(folder, held_name(source.stem().string()),
                     held_name(source.extension().string()),
                     [&](const std::string& there) { return same_bytes(there, chosen); });
}

void ChooseAttachmentClick(Editor& e, int field) {
    if (e.document.count() == 0) return;
    if (!choose_file(e, kAttachmentFilter, true, "ひらく")) return;
    const std::string chosen = e.form->FileDialog.file_name;
    // A set without a file holds its attachments aside until its first save copies them.
    const std::string folder = e.path.empty() ? e.holding_folder() : e.folder();
    std::optional<std::string> converted;
    if (!questions::IsTextAttachment(chosen)) converted = converted_picture(e, chosen, folder);
    if (converted && converted->empty()) return; // the teacher changed their mind
    const std::string name = converted ? *converted : attachment_name(folder, chosen);
    const std::string target = folder + name;
    if (!converted && target != chosen && !fs::exists(target)) {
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
