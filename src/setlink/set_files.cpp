// Gathering a set and its attachments from disk, and writing an opened link's files.
#include "setlink/set_files.hpp"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "files/input_file.hpp"
#include "files/paths.hpp"
#include "questions/question_reader.hpp"
#include "text/sjis.hpp"

namespace setlink {

namespace {

std::string lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return text;
}

std::optional<std::string> read_file(const std::string& path) {
    files::InputFile file(path);
    if (!file.regular()) return std::nullopt;
    return file.read_all();
}

// O_NOFOLLOW makes the open fail when the last part of the path is a symbolic link, instead of
// writing to its target. An existing file is emptied first, so a failed write does not leave the
// old contents.
bool write_file(const std::string& path, const std::string& bytes) {
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) return false;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        // An interrupted call wrote nothing and is repeated; a short write moves `done` on, and
        // the loop sends the rest.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += std::size_t(n);
    }
    // close comes first in the condition, so the descriptor is released even after a short write,
    // and an error it reports counts as failure.
    return ::close(fd) == 0 && done == bytes.size();
}

} // namespace

Gathered gather_set(const std::string& set_path) {
    Gathered gathered;
    const std::optional<std::string> set = read_file(set_path);
    if (!set) return gathered;
    gathered.read = true;
    const std::size_t slash = set_path.rfind('/');
    gathered.entries.push_back({set_path.substr(slash == std::string::npos ? 0 : slash + 1), *set});
    // Starts with the set's own name, so a question that names the set file does not add it again.
    std::vector<std::string> taken{lower(gathered.entries.front().name)};

    auto table = std::make_unique<questions::Table>();
    questions::Sjis title;
    const int count = questions::read_question_set(*set, title, *table);
    const std::string folder = files::folder_of(set_path);
    // Rows count from 1, and the field values are lowered by one to index a row.
    for (int row = 1; row <= count; ++row) {
        for (const questions::Field field :
             {questions::QuestionAttachment, questions::AnswerAttachment}) {
            const questions::Sjis& named = table->row(row)[field - 1];
            if (named.empty()) continue;
            std::string name = text::to_utf8(named);
            // Done after the conversion to UTF-8: in Shift-JIS the second byte of a character can
            // be 0x5C, the backslash's own value.
            std::replace(name.begin(), name.end(), '\\', '/');
            if (std::find(taken.begin(), taken.end(), lower(name)) != taken.end()) continue;
            // Noted before the file is looked for, so a missing attachment named by several
            // questions is listed in left_out once.
            taken.push_back(lower(name));
            std::optional<std::string> bytes;
            // A refused name never reaches the disk. The search uses the name as the set spells
            // it, while the entry carries the UTF-8 form with "/".
            if (check_name(name) == NameProblem::None)
                if (const auto found = files::find_existing(files::join_field(folder, named)))
                    bytes = read_file(*found);
            if (bytes)
                gathered.entries.push_back({name, std::move(*bytes)});
            else
                gathered.left_out.push_back(name);
        }
    }
    return gathered;
}

// Stops at the first failure; files already written stay in the folder.
std::string write_entries(const std::string& folder, const std::vector<Entry>& entries) {
    for (const Entry& entry : entries) {
        const std::size_t slash = entry.name.find('/');
        if (slash != std::string::npos) {
            const std::string sub = folder + "/" + entry.name.substr(0, slash);
            // EEXIST is expected: several entries may share one folder, or it may remain from an
            // earlier link.
            if (::mkdir(sub.c_str(), 0755) != 0 && errno != EEXIST) return "";
        }
        if (!write_file(folder + "/" + entry.name, entry.bytes)) return "";
    }
    return entries.empty() ? "" : folder + "/" + entries.front().name;
}

} // namespace setlink
