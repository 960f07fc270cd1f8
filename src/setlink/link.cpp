// Making and reading the fragment of a link that carries a set.
#include "setlink/link.hpp"

#include <memory>

#include "questions/question_reader.hpp"
#include "setlink/base64url.hpp"
#include "setlink/deflate.hpp"

namespace setlink {

// Packs, deflates and encodes in that order, stopping at the first limit passed. Each size is
// stored before its test, so a refused result still shows how far it got: deflated stays 0 when
// packed alone was over the limit.
MadeLink make_link(std::string_view address, const std::vector<Entry>& entries) {
    MadeLink made;
    const std::string packed = pack(entries);
    made.packed = packed.size();
    if (packed.size() > kMaxPacked) return made;
    const std::string deflated = deflate_raw(packed);
    made.deflated = deflated.size();
    if (deflated.size() > kMaxDeflated) return made;
    made.fits = true;
    // Without a '#', find gives npos and substr keeps the whole address; "a/b#old" is cut to
    // "a/b", so the link has one fragment.
    made.link =
        std::string(address.substr(0, address.find('#'))) + "#" + base64url_encode(deflated);
    return made;
}

OpenedLink read_fragment(std::string_view fragment) {
    OpenedLink opened;
    if (!fragment.empty() && fragment.front() == '#') fragment.remove_prefix(1);
    // Clears the entries but keeps bad_name, so a case that reports a name must set it before
    // calling this.
    const auto fail = [&](LinkError error) {
        opened.error = error;
        opened.entries.clear();
        return opened;
    };
    // Tested before decoding, so the decoder is given at most 43,691 characters.
    if (fragment.size() > kMaxFragment) return fail(LinkError::TooLong);
    const std::optional<std::string> deflated = base64url_decode(fragment);
    if (!deflated) return fail(LinkError::NotBase64);
    const Inflated inflated = inflate_raw(*deflated, kMaxPacked);
    switch (inflated.status) {
    case InflateStatus::Done:
        break;
    case InflateStatus::CutOff:
        return fail(LinkError::CutOff);
    case InflateStatus::Damaged:
        return fail(LinkError::Damaged);
    case InflateStatus::TooLarge:
        return fail(LinkError::TooLarge);
    }
    Unpacked unpacked = unpack(inflated.bytes);
    switch (unpacked.status) {
    case UnpackStatus::Done:
        break;
    case UnpackStatus::UnknownVersion:
        return fail(LinkError::UnknownVersion);
    case UnpackStatus::Damaged:
        return fail(LinkError::Damaged);
    case UnpackStatus::TooMany:
        return fail(LinkError::TooMany);
    case UnpackStatus::BadName:
        opened.bad_name = unpacked.bad_name;
        return fail(LinkError::BadName);
    }
    // The program's own reader decides whether the first entry is a set it can play.
    auto table = std::make_unique<questions::Table>();
    questions::Sjis title;
    // front() needs at least one entry; unpack reports Done only when it has one.
    opened.questions = questions::read_question_set(unpacked.entries.front().bytes, title, *table);
    if (opened.questions == 0) return fail(LinkError::NotASet);
    // Moved only once the reader has counted a question, so entries stay empty on the failing
    // paths above.
    opened.entries = std::move(unpacked.entries);
    return opened;
}

std::string message(const OpenedLink& opened) {
    const std::string demo = "デモの フォルダを ひらきます。";
    switch (opened.error) {
    case LinkError::None:
        return "";
    case LinkError::CutOff:
        return "この リンクは とちゅうで きれています。リンクを さいごまで コピーしたか、"
               "せんせいに たしかめてね。" +
               demo;
    case LinkError::TooLong:
        return "この リンクは ながすぎて よめません。" + demo;
    case LinkError::TooLarge:
        return "この リンクの もんだいは おおきすぎて ひらけません。" + demo;
    case LinkError::UnknownVersion:
        return "この リンクは あたらしい ソラニカで つくられています。ページを よみなおしてね。" +
               demo;
    case LinkError::BadName:
        // bad_name is empty when the name was not text; then the message leaves out the quoted
        // name.
        if (opened.bad_name.empty())
            return "この リンクには つかえない ファイルの なまえが あります。" + demo;
        return "この リンクには つかえない ファイルの なまえ「" + opened.bad_name +
               "」が あります。" + demo;
    case LinkError::NotASet:
        return "この リンクには もんだいが ありません。" + demo;
    // These three share the general text after the switch: the visitor can only copy the link
    // again.
    case LinkError::NotBase64:
    case LinkError::Damaged:
    case LinkError::TooMany:
        break;
    }
    return "この リンクは こわれていて ひらけません。リンクを もういちど コピーしてね。" + demo;
}

} // namespace setlink
