// JSON string literals for the page calls that take structured values (page_calls.hpp).
#include <cstdio>

#include "toolkit/web/page_calls.hpp"

namespace toolkit::web::page {

std::string json_string(const std::string& s) {
    std::string out = "\"";
    for (const char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
            out += buffer;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

} // namespace toolkit::web::page
