#pragma once
// The one kind of failure a handler step raises. It carries the message of the error box in
// code page 932; the toolkit's event dispatch shows it, nothing else catches it.
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "text/sjis.hpp"

namespace toolkit {

class Error : public std::exception {
public:
    explicit Error(text::Sjis message) : m_message(std::move(message)) {}
    const text::Sjis& message() const { return m_message; }
    const char* what() const noexcept override { return m_message.c_str(); }

private:
    text::Sjis m_message;
};

// The toolkit's own messages, with %s filled in. Paths are native and shown as the file
// manager shows them.
Error file_open_error(std::string_view native_path); // ﾌｧｲﾙ %s は開けません
Error unknown_picture_extension(
    std::string_view extension_utf8); // 拡張子 .%s の画像形式は処理できません
Error not_an_integer(std::string_view sjis_text); // '%s' は整数ではありません

// The standard text-to-integer conversion; raises not_an_integer with the text as written.
std::int32_t StrToInt(std::string_view sjis_text);

// The message as the error box shows it: "." appended unless the message is empty or its last
// byte is 0x2E or lower.
text::Sjis error_box_text(const text::Sjis& message);

} // namespace toolkit
