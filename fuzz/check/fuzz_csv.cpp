// The spreadsheet reader on arbitrary bytes: it gives a set no larger than a set holds, with a
// line for each question's row in the order of the rows and every note and finding at a line
// of the file, or one CsvError. What it gives is written as CSV and read back to the same
// questions, wherever the written bytes cannot be mistaken for UTF-8.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "check/csv.hpp"
#include "text/utf8.hpp"

namespace {

bool all_empty(const check::Question& q) {
    return std::all_of(q.begin(), q.end(), [](const check::Cell& c) { return c.text.empty(); });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    check::CsvSet csv;
    try {
        csv = check::read_csv_set(bytes, check::Cell{"t", {}, {}});
    } catch (const check::CsvError& error) {
        if (std::string_view(error.what()).empty()) std::abort();
        return 0;
    }
    const auto lines = std::count(bytes.begin(), bytes.end(), '\n') +
                       std::count(bytes.begin(), bytes.end(), '\r') + 1;
    const auto& rows = csv.row_lines;
    if (csv.set.questions.size() > std::size_t(check::kMaxQuestions)) std::abort();
    if (rows.size() != csv.set.questions.size()) std::abort();
    if (!std::is_sorted(rows.begin(), rows.end()) ||
        std::adjacent_find(rows.begin(), rows.end()) != rows.end())
        std::abort();
    if (!rows.empty() && (rows.front() < 1 || rows.back() > lines)) std::abort();
    for (const check::CsvNote& note : csv.notes)
        if (note.line < 1 || note.line > lines || note.question < 1 ||
            note.question > int(rows.size()))
            std::abort();
    for (const check::Finding& f : check::check_csv_set(csv, nullptr))
        if (f.line < 0 || f.line > lines) std::abort();

    const std::string written = check::write_csv_set(csv.set);
    const bool ascii = std::all_of(written.begin(), written.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (std::any_of(csv.set.questions.begin(), csv.set.questions.end(), all_empty) ||
        (!ascii && text::is_valid_utf8(written)))
        return 0;
    const check::CsvSet back = check::read_csv_set(written, csv.set.title);
    if (!back.header || back.set.questions.size() != csv.set.questions.size()) std::abort();
    for (std::size_t q = 0; q < back.set.questions.size(); ++q)
        for (std::size_t f = 0; f < check::kFieldsPerQuestion; ++f)
            if (back.set.questions[q][f].text != csv.set.questions[q][f].text) std::abort();
    return 0;
}
