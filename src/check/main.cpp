// soranika-check: prints what would go wrong when a child plays each question set given.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>

#include "check/csv.hpp"
#include "check/findings.hpp"
#include "check/set_text.hpp"
#include "files/paths.hpp"

namespace {

constexpr int kClean = 0; // nothing would stop a run or lose text
constexpr int kStops = 1; // something would
// Kept apart from kStops so that a script can tell a wrong call from a set with problems.
constexpr int kUsage = 2;

void print_help() {
    std::cout
        << "Usage: soranika-check SET.TXT|TABLE.CSV...\n"
           "\n"
           "Reads each question set as ソラニカ reads it and prints every finding, one a line:\n"
           "  FILE:LINE: question N, field F: MESSAGE\n"
           "Fields: 1 question, 2 answer, 3-5 choices, 6 number of the right choice,\n"
           "7 question's attachment, 8 answer's attachment. Line 1 is the title.\n"
           "\n"
           "A file named *.CSV is read as a spreadsheet (Shift-JIS or UTF-8, with or without a\n"
           "byte-order mark, an optional header row): one question a row, the eight fields as\n"
           "columns, titled with the file's name. LINE is the line on which the row begins.\n"
           "\n"
           "Exit status: 0 when no set would stop a run or lose text, 1 when one would\n"
           "(or a file cannot be read), 2 for a usage error.\n"
           "\n"
           "Messages (* stops a run or loses text):\n";
    // Lists the same table that Finding::message uses, so the help follows any change in wording.
    // The "%s" places are printed unfilled.
    for (const auto& kind : check::all_kinds()) {
        const bool stop = kind.severity == check::Severity::Stop;
        std::cout << (stop ? "* " : "  ") << kind.japanese << "\n      " << kind.english << "\n";
    }
}

// Builds the prefix of an output line, such as "a.txt:10: question 2, field 1: ". A set-wide
// finding gets only file and line, and field 0 is left out.
std::string location(const std::string& file, const check::Finding& f) {
    std::string out = file + ":" + std::to_string(f.line) + ": ";
    if (f.question > 0) {
        out += "question " + std::to_string(f.question);
        if (f.field > 0) out += ", field " + std::to_string(f.field);
        out += ": ";
    }
    return out;
}

// Gives whether the set would stop a run or lose text.
bool check_file(const std::string& path) {
    std::string bytes;
    // An unreadable file counts as a stop, so the exit status is 1, but the files after it are
    // still checked.
    if (!check::read_bytes(path, bytes)) {
        std::cout << path << ": "
                  << "ファイルを開けません (" << std::strerror(errno) << ")\n";
        return true;
    }
    // A bare name given from the set's own folder: its attachments lie there, not at the root.
    check::AttachmentProbe probe(files::folder_of(std::filesystem::absolute(path).string()));
    std::vector<check::Finding> findings;
    // The name alone chooses the reader; the content is not examined for it.
    if (check::is_csv_name(path)) {
        // A table that cannot be read has no findings to list, so the error's own message is
        // printed in their place.
        try {
            findings =
                check::check_csv_set(check::read_csv_set(bytes, check::csv_title(path)), &probe);
        } catch (const check::CsvError& error) {
            std::cout << path << ": " << error.what() << "\n";
            return true;
        }
    } else {
        findings = check::check_set(check::read_set(bytes), &probe);
    }
    // The findings arrive sorted, and notices are printed as well, though they do not affect the
    // result.
    for (const auto& f : findings) std::cout << location(path, f) << f.message() << "\n";
    return check::stops(findings);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: soranika-check SET.TXT|TABLE.CSV... (--help for more)\n";
        return kUsage;
    }
    // Looks through all the arguments before any file is opened, so "a.txt --help" prints the help
    // and checks nothing.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            print_help();
            return kClean;
        }
    bool stops = false;
    // check_file stands on the left so that it runs for each file. The other way round, || would
    // skip the rest after the first stop.
    for (int i = 1; i < argc; ++i) stops = check_file(argv[i]) || stops;
    return stops ? kStops : kClean;
}
