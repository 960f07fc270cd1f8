// Opens attachments with the program's own picture box and list box, so that a finding says
// exactly what the child would meet: the same name lookup, extensions and decoders.
#include <iterator>

#include "check/findings.hpp"
#include "files/input_file.hpp"
#include "files/paths.hpp"
#include "questions/question_set.hpp"
#include "toolkit/application.hpp"
#include "toolkit/controls.hpp"
#include "toolkit/error.hpp"
#include "toolkit/form.hpp"

namespace check {

namespace {

// Nothing is ever shown: the probe's form stays hidden.
class NoScreen final : public toolkit::Platform {
public:
    void attach(toolkit::Form&) override {}
    void attach(toolkit::Timer&) override {}
    void show_error_box(const Sjis&, const Sjis&) override {}
    int ask(const std::string&, const std::string&, const std::vector<std::string>&) override {
        return -1;
    }
    std::optional<std::string> open_file_dialog(const toolkit::OpenDialog&) override {
        return std::nullopt;
    }
    void help(const std::string&, toolkit::HelpCommand) override {}
    void beep() override {}
    int screen_ppi() const override { return 96; }
    bool has_fonts() const override { return false; } // a check reads the records, draws no text
    void quit() override {}
};

// The extension as the program names it in its message: the name's last part after its dot.
std::string extension_of(const std::string& name_utf8) {
    const auto slash = name_utf8.find_last_of("\\/");
    const std::string last = name_utf8.substr(slash == std::string::npos ? 0 : slash + 1);
    const auto dot = last.find_last_of('.');
    return dot == std::string::npos ? std::string() : last.substr(dot + 1);
}

// Word processors' files: an OLE compound file (.doc), a ZIP (.docx), RTF; and any file with
// a NUL byte, where the program's text viewer would stop.
bool looks_like_text(const std::string& path) {
    const std::string bytes = files::InputFile(path).read_all().value_or("");
    if (bytes.starts_with("\xD0\xCF\x11\xE0") || bytes.starts_with("PK\x03\x04") ||
        bytes.starts_with("{\\rtf"))
        return false;
    return bytes.find('\0') == std::string::npos;
}

} // namespace

struct AttachmentProbe::Loader {
    NoScreen screen;
    toolkit::Application app{screen};
    toolkit::Form form{app, {"Probe", "", {0, 0, 429, 357}}};
    // The size of the viewers' picture box, so that decoding keeps no more than they show.
    toolkit::PictureBox picture{form, nullptr, {"Image1", {16, 16, 369, 249}}};
    toolkit::ListBox list{form, nullptr, {"ListBox1", {8, 44, 370, 250}}};
};

AttachmentProbe::AttachmentProbe(std::string folder)
    : m_folder(std::move(folder)), m_loader(std::make_unique<Loader>()) {}

AttachmentProbe::~AttachmentProbe() = default;

std::optional<Finding> AttachmentProbe::look(const Sjis& name) {
    for (const auto& [seen, finding] : m_seen)
        if (seen == name) return finding;
    const std::string path = files::join_field(m_folder, name);
    const std::string shown = text::to_utf8(name);
    const bool is_text = questions::IsTextAttachment(name);
    std::optional<Finding> finding;
    const auto found = files::find_existing(path);
    try {
        if (is_text) {
            m_loader->list.load_from_file(path);
            if (!looks_like_text(*found)) finding = about_set(Kind::NotTextDocument, 0, shown);
        } else {
            m_loader->picture.load_from_file(path);
        }
    } catch (const toolkit::Error& error) {
        if (!is_text && error.message().find(text::sjis("拡張子")) != Sjis::npos)
            finding = about_set(Kind::PictureExtension, 0, extension_of(shown));
        else if (!found)
            finding = about_set(Kind::MissingAttachment, 0, shown);
        else
            finding = about_set(Kind::UnreadableAttachment, 0,
                                shown + "：" + text::to_utf8(error.message()));
    }
    m_seen.emplace_back(name, finding);
    return finding;
}

} // namespace check
