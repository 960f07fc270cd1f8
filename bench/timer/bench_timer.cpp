// A second is a second: the toolkit's timer on the Qt backend, 15 ticks of 1000 ms on the real
// clock. Prints the mean interval, the worst deviation of one interval, and the drift of the
// whole count against 15 seconds.
#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "toolkit/application.hpp"
#include "toolkit/controls.hpp"
#include "toolkit/form.hpp"
#include "toolkit/qt/platform.hpp"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qt_app(argc, argv);
    toolkit::qt::QtPlatform platform;
    toolkit::Application app(platform);
    toolkit::Form form(app, {.name = "Bench", .caption = "bench", .bounds = {0, 0, 200, 100}});
    toolkit::Timer timer(form, "Timer1", 1000, false);

    constexpr int kTicks = 15;
    using Clock = std::chrono::steady_clock;
    std::vector<Clock::time_point> ticks;
    timer.on_timer = [&] {
        ticks.push_back(Clock::now());
        if (int(ticks.size()) == kTicks) QApplication::exit(0);
    };
    app.start();
    const auto started = Clock::now();
    timer.set_enabled(true);
    QApplication::exec();

    std::vector<double> intervals;
    auto previous = started;
    for (const auto& tick : ticks) {
        intervals.push_back(std::chrono::duration<double, std::milli>(tick - previous).count());
        previous = tick;
    }
    double sum = 0, worst = 0;
    for (double interval : intervals) {
        sum += interval;
        worst = std::max(worst, std::abs(interval - 1000.0));
    }
    const double drift =
        std::chrono::duration<double, std::milli>(ticks.back() - started).count() - 1000.0 * kTicks;
    // Lateness of each tick against the ideal schedule started + k seconds: a timer that drifts
    // grows it tick by tick, one that keeps its rhythm only jitters around a constant.
    double late_first = 0, late_max = 0;
    for (int k = 0; k < kTicks; ++k) {
        const double late = std::chrono::duration<double, std::milli>(ticks[k] - started).count() -
                            1000.0 * (k + 1);
        if (k == 0) late_first = late;
        late_max = std::max(late_max, std::abs(late));
    }
    std::printf("ticks %d  mean interval %.2f ms  worst deviation %.2f ms  drift over %d s %+.2f ms"
                "  (lateness: first tick %+.2f ms, worst %.2f ms)\n",
                kTicks, sum / kTicks, worst, kTicks, drift, late_first, late_max);
    return 0;
}
