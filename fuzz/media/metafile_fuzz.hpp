#pragma once
// What the two metafile fuzz targets share: text is drawn with fonts, which need a
// QGuiApplication, made once on the offscreen platform as the program has one on screen.
#include <QGuiApplication>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "media/decoders.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "metafile_fuzz";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    return 0;
}

// Qt's font database keeps fontconfig's patterns for every family asked for, by design.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n";
}

// Any bytes decode or fail with DecodeError.
template <typename Decode>
int fuzz_metafile(const std::uint8_t* data, std::size_t size, Decode decode) {
    try {
        decode(std::string_view(reinterpret_cast<const char*>(data), size), 369, 249,
               media::MetafileText::Draw);
    } catch (const media::DecodeError&) {
    }
    return 0;
}
