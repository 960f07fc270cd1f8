// Making a link that carries the editor's set.
#include "editor/link.hpp"

#include <algorithm>
#include <cstdlib>

#include "editor/editor.hpp"
#include "files/input_file.hpp"
#include "setlink/link.hpp"
#include "setlink/qr_code.hpp"
#include "setlink/set_files.hpp"
#include "text/sjis.hpp"
#include "toolkit/error.hpp"

namespace editor {

namespace {

// Rounds up, so a part of a kilobyte counts as a whole one: 1 byte gives "1 KB", 1024 bytes "1 KB"
// and 1025 bytes "2 KB".
std::string kilobytes(std::size_t bytes) {
    return std::to_string((bytes + 1023) / 1024) + " KB";
}

} // namespace

// The checks that raise an error come before any offer exists. A set that is too large, or a link
// too long for a QR code, raises nothing: it still reaches on_link, explained in the offer's
// message.
void LinkClick(Editor& e) {
    if (e.link_address.empty())
        throw toolkit::Error(
            text::sjis("リンクに つかう ページの アドレスが きまっていません。"
                       "README の「Sharing sets with a class」を みて、SORANIKA_PAGE_ADDRESS か "
                       "~/.config/soranika/page-address に かいてください"));
    // gather_set below reads the file at e.path, not the document in memory, so unsaved edits
    // would be missing from the link.
    if (e.path.empty() || e.document.modified())
        throw toolkit::Error(text::sjis("ほぞんしてから リンクを つくってね"));
    const setlink::Gathered gathered = setlink::gather_set(e.path);
    if (!gathered.read) throw toolkit::Error(text::sjis("ほぞんした ファイルが よめません"));

    LinkOffer offer;
    offer.left_out = gathered.left_out;
    const setlink::MadeLink made = setlink::make_link(e.link_address, gathered.entries);
    if (!made.fits) {
        offer.message = "この もんだいは リンクには おおきすぎます（ちぢめて " +
                        kilobytes(made.deflated) + "、リンクに はいるのは " +
                        kilobytes(setlink::kMaxDeflated) +
                        " まで）。え の ファイルを へらすか、クラスページで くばってください"
                        "（ページの「クラスに くばる」、または soranika-publish）。";
    } else {
        offer.fits = true;
        offer.link = made.link;
        // Without a code the offer still fits: the link stays usable, and only the picture is
        // absent.
        if (const auto code = setlink::qr_encode(made.link))
            offer.qr_bmp = setlink::qr_bmp(*code, setlink::qr_scale(*code));
        else
            offer.message = "リンクが ながすぎて QR コードに できません。リンクを コピーして "
                            "くばるか、クラスページで くばってください。";
    }
    // Runs whether or not the set fits, so the names go on a new line after an earlier message
    // instead of replacing it.
    if (!offer.left_out.empty()) {
        std::string names;
        for (const std::string& name : offer.left_out) names += (names.empty() ? "" : "、") + name;
        offer.message += (offer.message.empty() ? "" : "\n") +
                         std::string("リンクに はいらない ファイル: ") + names +
                         "（みつからないか、フォルダの そとに あります）";
    }
    if (e.on_link) e.on_link(offer);
}

std::string desktop_page_address() {
    // A variable that is set but empty counts as unset, and the file is tried next.
    if (const char* address = std::getenv("SORANIKA_PAGE_ADDRESS"); address && *address)
        return address;
    const char* home = std::getenv("HOME");
    if (!home) return "";
    files::InputFile file(std::string(home) + "/.config/soranika/page-address");
    std::string line = file.read_all().value_or("");
    // Without a newline find gives npos, the largest size, so min keeps the whole text.
    line.resize(std::min(line.size(), line.find('\n')));
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    return line;
}

} // namespace editor
