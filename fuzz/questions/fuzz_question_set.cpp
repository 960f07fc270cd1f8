// The question-set reader on arbitrary bytes: it must never write outside the table, and the
// line reader must always make progress.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "questions/question_reader.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto table = std::make_unique<questions::Table>();
    questions::Sjis title;
    const int count = questions::read_question_set(bytes, title, *table);
    if (count < 0 || count > questions::kRows) std::abort();
    std::size_t stored = title.size();
    for (int row = 1; row <= count; ++row)
        for (const auto& cell : table->row(row)) stored += cell.size();
    if (stored > size) std::abort(); // every byte of a field comes from the file
    (void)questions::has_lf_only_line_ends(bytes);
    return 0;
}
