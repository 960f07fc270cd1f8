// The link reader on arbitrary input, both as the fragment text a visitor's address holds and,
// so that the fuzzer reaches past base64 and inflate quickly, as the deflated bytes themselves.
// It must never crash, inflate past its limit, or hand on a name outside the page's folder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "setlink/base64url.hpp"
#include "setlink/link.hpp"

namespace {

void check(const setlink::OpenedLink& opened) {
    if (opened.error != setlink::LinkError::None) {
        if (!opened.entries.empty()) std::abort();
        (void)setlink::message(opened);
        return;
    }
    if (opened.entries.empty() || opened.questions <= 0) std::abort();
    std::size_t total = 0;
    for (const setlink::Entry& entry : opened.entries) {
        if (setlink::check_name(entry.name) != setlink::NameProblem::None) std::abort();
        total += entry.name.size() + entry.bytes.size();
    }
    if (total > setlink::kMaxPacked) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    check(setlink::read_fragment(bytes));
    check(setlink::read_fragment(setlink::base64url_encode(bytes)));
    return 0;
}
