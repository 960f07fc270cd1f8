#pragma once
// Text in metafiles needs fonts, and Qt's font database needs a QGuiApplication, which the
// program always has: the metafile tests make one on the offscreen platform.
#include <QGuiApplication>
#include <gtest/gtest.h>
#include <memory>

namespace media_test {

class GuiEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "metafile_test";
        static char* argv[] = {name, nullptr};
        m_app = std::make_unique<QGuiApplication>(argc, argv);
    }
    void TearDown() override { m_app.reset(); }

private:
    std::unique_ptr<QGuiApplication> m_app;
};

inline const auto* const gui_environment = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

} // namespace media_test
