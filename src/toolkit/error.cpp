/*
 * Builds the toolkit's error messages in code page 932 by putting a value into a fixed pattern,
 * and prepares message text for the error box. StrToInt raises one of these errors when its text
 * does not convert.
 */
#include "toolkit/error.hpp"

#include "files/paths.hpp"
#include "text/strtoint.hpp"

namespace toolkit {

namespace {
text::Sjis fill(std::string_view pattern_utf8, const text::Sjis& value) {
    text::Sjis pattern = text::sjis(pattern_utf8);
    // The pattern must contain "%s", or replace throws std::out_of_range. Only the first is
    // filled, and a "%s" inside the value stays as it is.
    const auto at = pattern.find("%s");
    return pattern.replace(at, 2, value);
}
} // namespace

Error file_open_error(std::string_view native_path) {
    return Error(fill("ﾌｧｲﾙ %s は開けません", text::from_utf8(files::display_path(native_path))));
}

Error unknown_picture_extension(std::string_view extension_utf8) {
    return Error(fill("拡張子 .%s の画像形式は処理できません", text::from_utf8(extension_utf8)));
}

Error not_an_integer(std::string_view sjis_text) {
    return Error(fill("'%s' は整数ではありません", text::Sjis(sjis_text)));
}

std::int32_t StrToInt(std::string_view sjis_text) {
    if (const auto value = text::try_str_to_int(sjis_text)) return *value;
    throw not_an_integer(sjis_text);
}

text::Sjis error_box_text(const text::Sjis& message) {
    // Bytes up to 0x2E, the full stop, include "!" and ")", so "Failed!" stays while "Failed"
    // becomes "Failed.". Without the unsigned cast, where char is signed, a message ending in a
    // byte of 0x80 or more would count as negative and get no full stop.
    if (message.empty() || static_cast<unsigned char>(message.back()) <= 0x2E) return message;
    return message + ".";
}

} // namespace toolkit
