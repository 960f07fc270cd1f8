#pragma once
// Small forms for the toolkit's tests: a main window and two secondary windows, all on the
// headless driver, plus a scratch folder for files that a test writes itself.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "toolkit/application.hpp"
#include "toolkit/controls.hpp"
#include "toolkit/error.hpp"
#include "toolkit/form.hpp"
#include "toolkit/testing/driver.hpp"

namespace toolkit_test {

using text::sjis;
using toolkit::Application;
using toolkit::Error;
using toolkit::Form;
using toolkit::testing::Driver;

class ThreeForms : public ::testing::Test {
protected:
    Driver driver;
    Application app{driver};
    Form main{app, {.name = "Form1", .caption = "ソラニカ", .bounds = {0, 0, 640, 480}}};
    Form second{app, {.name = "Form2", .caption = "もんだい", .bounds = {10, 10, 200, 150}}};
    Form third{app, {.name = "Form3", .caption = "こたえ", .bounds = {20, 20, 200, 150}}};

    // What the handlers did, in order.
    std::vector<std::string> log;

    void SetUp() override { app.set_title(sjis("ソラニカ")); }
};

// A folder of its own for each test, removed afterwards.
class ScratchFolder {
public:
    ScratchFolder() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("soranika-toolkit-") + info->test_suite_name() + "-" +
                           info->name() + "-" + std::to_string(::getpid());
        // Parameterised tests have "/" in their names.
        std::replace(name.begin(), name.end(), '/', '_');
        m_path = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
        m_native = m_path.string();
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    std::string path(const std::string& name) const { return m_native + "/" + name; }
    std::string write(const std::string& name, const std::string& bytes) const {
        std::ofstream(path(name), std::ios::binary) << bytes;
        return path(name);
    }

private:
    std::filesystem::path m_path;
    std::string m_native;
};

} // namespace toolkit_test
