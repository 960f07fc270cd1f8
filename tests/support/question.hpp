#pragma once
// One question as a question-set file lists it, written in UTF-8 in the tests, and the numbered
// questions most tests load.
#include <string>
#include <vector>

namespace soranika_test {

struct Question {
    std::string question = "もんだい";
    std::string answer = "こたえ";
    std::string choice1 = "いち";
    std::string choice2 = "に";
    std::string choice3 = "さん";
    std::string correct = "1";
    std::string question_attachment;
    std::string answer_attachment;
};

// Question i (from 1) of a numbered set: "もんだいi", its answer "こたえi", its choices
// "えらびiの1" to "えらびiの3", and `correct` as field 6.
inline Question numbered_question(int i, const std::string& correct = "1") {
    const std::string n = std::to_string(i);
    Question q;
    q.question = "もんだい" + n;
    q.answer = "こたえ" + n;
    q.choice1 = "えらび" + n + "の1";
    q.choice2 = "えらび" + n + "の2";
    q.choice3 = "えらび" + n + "の3";
    q.correct = correct;
    return q;
}

// One numbered question for each entry of corrects, which gives its field 6.
inline std::vector<Question> numbered_questions(const std::vector<std::string>& corrects) {
    std::vector<Question> questions;
    for (std::size_t i = 0; i < corrects.size(); ++i)
        questions.push_back(numbered_question(static_cast<int>(i) + 1, corrects[i]));
    return questions;
}

// n numbered questions that share their correct choice.
inline std::vector<Question> numbered_questions(int n, const std::string& correct = "1") {
    return numbered_questions(std::vector<std::string>(static_cast<std::size_t>(n), correct));
}

} // namespace soranika_test
