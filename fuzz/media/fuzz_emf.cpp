// libFuzzer target: any bytes given to the EMF decoder decode or fail with DecodeError.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "media/decoders.hpp"

// Text is drawn only under a QGuiApplication; where the build gives this target Qt's
// headers, make one so that fonts are fuzzed too.
#if __has_include(<QGuiApplication>)
#include <QGuiApplication>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz_emf";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    return 0;
}

// Qt's font database keeps fontconfig's patterns for every family asked for, by design.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }
#endif

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        media::decode_emf({reinterpret_cast<const char*>(data), size}, 369, 249);
    } catch (const media::DecodeError&) {
    }
    return 0;
}
