#pragma once
// The few SDL2 functions the sound player uses, taken from the library when the first sound
// plays. SDL2 brings some thirty libraries of its own (sound servers, codecs, Wayland); linking
// it would make every start pay for loading them, although many runs play no sound at all.
#include <SDL.h>

namespace media::sdl {

#define SORANIKA_SDL_FUNCTIONS(X)                                                                  \
    X(InitSubSystem)                                                                               \
    X(QuitSubSystem)                                                                               \
    X(OpenAudioDevice)                                                                             \
    X(CloseAudioDevice)                                                                            \
    X(PauseAudioDevice)                                                                            \
    X(LockAudioDevice)                                                                             \
    X(UnlockAudioDevice)                                                                           \
    X(RWFromConstMem)                                                                              \
    X(LoadWAV_RW)                                                                                  \
    X(FreeWAV)                                                                                     \
    X(NewAudioStream)                                                                              \
    X(FreeAudioStream)                                                                             \
    X(AudioStreamPut)                                                                              \
    X(AudioStreamGet)                                                                              \
    X(AudioStreamFlush)                                                                            \
    X(AudioStreamAvailable)

struct Api {
#define SORANIKA_SDL_MEMBER(name) decltype(&::SDL_##name) name = nullptr;
    SORANIKA_SDL_FUNCTIONS(SORANIKA_SDL_MEMBER)
#undef SORANIKA_SDL_MEMBER
};

// Loads SDL2 on the first call; nullptr when the library or one of its functions is missing.
const Api* api();

} // namespace media::sdl
