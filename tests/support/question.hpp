#pragma once
// One question as a question-set file lists it, written in UTF-8 in the tests.
#include <string>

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

} // namespace soranika_test
