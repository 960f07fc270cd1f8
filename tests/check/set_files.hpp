#pragma once
// Question sets written by the tests: one Question per eight lines, in code page 932, inside
// a temporary folder that disappears with the fixture.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "check/set_text.hpp"
#include "question.hpp"
#include "text/sjis.hpp"

namespace check {
inline void PrintTo(const Cell& cell, std::ostream* os) {
    *os << '"' << text::to_utf8(cell.text) << '"';
    if (!cell.unheld.empty()) *os << " (unheld " << cell.unheld << ")";
}
} // namespace check

namespace soranika_test {

// The texts of a set's questions, without what conversion noted about them.
inline std::vector<std::vector<std::string>> texts(const check::SetText& set) {
    std::vector<std::vector<std::string>> out;
    for (const auto& q : set.questions) {
        out.emplace_back();
        for (const auto& cell : q) out.back().push_back(cell.text);
    }
    return out;
}

// The lines of a set, joined and ended by `end`, before any encoding.
inline std::string set_lines_utf8(const std::string& title, const std::vector<Question>& qs,
                                  const std::string& end = "\r\n") {
    std::string out = title + end;
    for (const Question& q : qs)
        for (const std::string* field : {&q.question, &q.answer, &q.choice1, &q.choice2, &q.choice3,
                                         &q.correct, &q.question_attachment, &q.answer_attachment})
            out += *field + end;
    return out;
}

inline std::string set_bytes(const std::string& title, const std::vector<Question>& qs,
                             const std::string& end = "\r\n") {
    return text::from_utf8(set_lines_utf8(title, qs, end));
}

inline std::string read_file(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

class TempFolder : public ::testing::Test {
protected:
    TempFolder() {
        char pattern[] = "/tmp/soranika-set-XXXXXX";
        m_dir = ::mkdtemp(pattern);
    }
    ~TempFolder() override {
        std::error_code ignored;
        std::filesystem::permissions(m_dir, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(m_dir, ignored);
    }
    const std::filesystem::path& dir() const { return m_dir; }
    std::string write(const std::string& name, const std::string& bytes) const {
        const auto path = m_dir / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
    // A picture of the demo folder, copied under the given name.
    std::string copy_demo(const std::string& demo_name, const std::string& name) const {
        return write(name,
                     read_file(std::filesystem::path(SORANIKA_SOURCE_DIR) / "demo" / demo_name));
    }

private:
    std::filesystem::path m_dir;
};

} // namespace soranika_test
