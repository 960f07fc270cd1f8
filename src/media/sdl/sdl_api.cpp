/*
 * Fills a table of SDL function pointers by name at run time. api() runs load() once through a
 * function-local static, so a failed load is remembered too and not tried again.
 */
#include "media/sdl/sdl_api.hpp"

#include <dlfcn.h>

namespace media::sdl {

namespace {
const Api* load() {
    void* library = ::dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return nullptr;
    static Api loaded;
    bool complete = true;
#define SORANIKA_SDL_RESOLVE(name)                                                                 \
    loaded.name = reinterpret_cast<decltype(loaded.name)>(::dlsym(library, "SDL_" #name));         \
    complete = complete && loaded.name != nullptr;
    // The entry FreeWAV, for example, looks up "SDL_FreeWAV".
    SORANIKA_SDL_FUNCTIONS(SORANIKA_SDL_RESOLVE)
#undef SORANIKA_SDL_RESOLVE
    return complete ? &loaded : nullptr;
}
} // namespace

const Api* api() {
    static const Api* const loaded = load();
    return loaded;
}

} // namespace media::sdl
