// Choosing a question-set file and reading it into the question table.
#include <cerrno>
#include <sys/stat.h>
#include <utility>

#include "files/input_file.hpp"
#include "files/paths.hpp"
#include "questions/question_reader.hpp"
#include "questions/questions.hpp"
#include "state/main_window.hpp"
#include "state/program.hpp"
#include "state/viewer_windows.hpp"
#include "toolkit/error.hpp"

namespace questions {

namespace {

bool folder_exists(const std::string& path) {
    struct stat info {};
    return ::stat(files::folder_of(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The system's error as the message a Windows program would show for its error code.
toolkit::Error open_error(int error, const std::string& path) {
    switch (error) {
    case ENOENT:
        if (folder_exists(path)) return toolkit::Error(text::sjis("ﾌｧｲﾙが見つかりません"));
        return toolkit::Error(text::sjis("不正なﾌｧｲﾙ名です"));
    case ENOTDIR:
    case ENAMETOOLONG:
    case EINVAL:
        return toolkit::Error(text::sjis("不正なﾌｧｲﾙ名です"));
    case EMFILE:
    case ENFILE:
        return toolkit::Error(text::sjis("ｵｰﾌﾟﾝしたﾌｧｲﾙが多すぎます"));
    case EACCES:
    case EPERM:
    case EISDIR:
        return toolkit::Error(text::sjis("ﾌｧｲﾙへのｱｸｾｽが拒否されました"));
    default:
        return toolkit::Error(text::sjis("I/O ｴﾗｰ (" + std::to_string(error) + ")"));
    }
}

std::string read_whole_file(const std::string& path) {
    // A typed name is looked up as attachments are: made on Windows, its case does not matter.
    files::InputFile file(files::find_existing(path).value_or(path));
    std::optional<std::string> bytes = file.read_all();
    if (!bytes) throw open_error(file.error(), path);
    return std::move(*bytes);
}

toolkit::Error no_questions(const std::string& path, bool lf_only_line_ends) {
    std::string message = files::display_path(path) + " には もんだいが ありません";
    if (lf_only_line_ends)
        message += "。ぎょうの おわりが LF だけの ファイルです。"
                   "CR LF（Windows の かたち）で ほぞんしなおしてください";
    return toolkit::Error(text::sjis(message));
}

} // namespace

int ReadQuestionSet(Program& p, bool& lf_only_line_ends) {
    const std::string bytes = read_whole_file(p.quiz.QuizFilePath);
    const int count = read_question_set(bytes, p.quiz.QuizTitle, p.quiz.QuestionTable);
    if (count == 0) lf_only_line_ends = has_lf_only_line_ends(bytes);
    return count;
}

void Button4Click(Program& p, void (*present)(Program&)) {
    state::TForm1& f = *p.Form1;
    f.Memo2.set_font_color(toolkit::colors::blue);
    p.soranika2->close();
    p.Form2->close();
    f.OpenDialog1.filter = p.texts.question_filter;
    f.OpenDialog1.filter_index = 1;
    f.OpenDialog1.hide_read_only = true;
    f.OpenDialog1.file_must_exist = false;
    if (!f.OpenDialog1.execute()) return;
    const std::string previous_path = std::exchange(p.quiz.QuizFilePath, f.OpenDialog1.file_name);
    const std::string previous_folder =
        std::exchange(p.quiz.QuizFolder, files::folder_of(p.quiz.QuizFilePath));
    const bool previous_all_correct = std::exchange(p.run.AllCorrect, true);
    const bool previously_loaded = std::exchange(p.quiz.QuizLoaded, true);
    bool lf_only_line_ends = false;
    const int count = ReadQuestionSet(p, lf_only_line_ends);
    if (count == 0) {
        // A file without questions is refused as a whole: the run in use goes on exactly as it
        // was, its attachments still found in its own folder and its misses still counted.
        const std::string refused = std::exchange(p.quiz.QuizFilePath, previous_path);
        p.quiz.QuizFolder = previous_folder;
        p.run.AllCorrect = previous_all_correct;
        p.quiz.QuizLoaded = previously_loaded;
        throw no_questions(refused, lf_only_line_ends);
    }
    f.Edit1.set_text(p.quiz.QuizTitle);
    p.quiz.QuestionCount = count;
    f.Edit2.set_text(std::to_string(count));
    present(p);
}

} // namespace questions
