#pragma once
// How a gesture reaches the program: the headless driver here, the real windows in the
// replay test. A press into a window that is not active activates it first, as the screen does.
#include <functional>
#include <optional>
#include <string>

#include "toolkit/controls.hpp"
#include "toolkit/form.hpp"
#include "toolkit/testing/driver.hpp"

namespace gestures {

class Screen {
public:
    virtual ~Screen() = default;
    virtual void press(toolkit::Button& button) = 0;
    virtual void press(toolkit::CheckBox& box) = 0;
    virtual void press(toolkit::Memo& memo) = 0;
    virtual void press_close_box(toolkit::Form& form) = 0;
    virtual void activate(toolkit::Form& form) = 0;
    virtual void select(toolkit::RadioGroup& group, int index) = 0;
    virtual void key(toolkit::SpinEdit& spin, char32_t key) = 0;
    virtual void paste(toolkit::SpinEdit& spin, const text::Sjis& text) = 0;
    virtual void step(toolkit::SpinEdit& spin, int delta) = 0;
    virtual void leave(toolkit::SpinEdit& spin) = 0;
    virtual void tick(toolkit::Timer& timer) = 0;
    // The next file dialog answers with `path` (nothing: cancelled) after `while_open` ran.
    virtual void answer_dialog(std::optional<std::string> path,
                               std::function<void()> while_open) = 0;
    // Runs while the next error box is open.
    virtual void while_next_error_box(std::function<void()> action) = 0;
    // Every error box shown so far, as its text.
    virtual std::size_t error_boxes() const = 0;
    virtual text::Sjis error_box_caption(std::size_t index) const = 0;
    virtual text::Sjis error_box_text(std::size_t index) const = 0;
};

// The headless screen: the driver's gestures, which activate the window a press goes into.
class DriverScreen final : public Screen {
public:
    explicit DriverScreen(toolkit::testing::Driver& driver) : m_driver(driver) {}
    void press(toolkit::Button& button) override { m_driver.click(button); }
    void press(toolkit::CheckBox& box) override { m_driver.click(box); }
    void press(toolkit::Memo& memo) override { m_driver.click(memo); }
    void press_close_box(toolkit::Form& form) override { m_driver.close(form); }
    void activate(toolkit::Form& form) override { m_driver.activate(form); }
    void select(toolkit::RadioGroup& group, int index) override { m_driver.select(group, index); }
    void key(toolkit::SpinEdit& spin, char32_t key) override;
    void paste(toolkit::SpinEdit& spin, const text::Sjis& text) override {
        m_driver.type(spin, text);
    }
    void step(toolkit::SpinEdit& spin, int delta) override { m_driver.step(spin, delta); }
    void leave(toolkit::SpinEdit& spin) override { m_driver.leave(spin); }
    void tick(toolkit::Timer& timer) override { toolkit::testing::Driver::tick(timer); }
    void answer_dialog(std::optional<std::string> path, std::function<void()> while_open) override {
        m_driver.answer_dialog(std::move(path), std::move(while_open));
    }
    void while_next_error_box(std::function<void()> action) override {
        m_driver.while_next_error_box(std::move(action));
    }
    std::size_t error_boxes() const override { return m_driver.error_boxes.size(); }
    text::Sjis error_box_caption(std::size_t i) const override {
        return m_driver.error_boxes[i].caption;
    }
    text::Sjis error_box_text(std::size_t i) const override { return m_driver.error_boxes[i].text; }

private:
    toolkit::testing::Driver& m_driver;
};

} // namespace gestures
