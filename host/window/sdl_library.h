// The SDL functions the window calls, taken from libSDL2-2.0.so.0 when the
// first window opens (see shared_library.h). SDL's headers give the types;
// nothing here links against SDL.
#pragma once

#include <SDL.h>

#include <string>

namespace zel {

#define ZEL_SDL_FUNCTIONS(X)                                                                      \
  X(SDL_CreateRGBSurfaceWithFormat) X(SDL_CreateRGBSurfaceWithFormatFrom) X(SDL_SetWindowIcon)     \
  X(SDL_CreateWindow)                                                                             \
  X(SDL_DestroyWindow)                                                                            \
  X(SDL_FillRect) X(SDL_FlushEvents) X(SDL_FreeSurface) X(SDL_GetCurrentVideoDriver)              \
      X(SDL_GetDisplayBounds) X(SDL_GetDisplayUsableBounds) X(SDL_GetError) X(SDL_GetWindowFlags) \
          X(SDL_GetWindowSurface) X(SDL_HasEvents) X(SDL_HideWindow) X(SDL_Init) X(SDL_MapRGB)    \
              X(SDL_PollEvent) X(SDL_PumpEvents) X(SDL_PushEvent) X(SDL_Quit) X(SDL_RaiseWindow)  \
                  X(SDL_SetHint) X(SDL_SetWindowFullscreen) X(SDL_SetWindowMinimumSize)           \
                      X(SDL_ShowWindow) X(SDL_StartTextInput) X(SDL_UpdateWindowSurface)          \
                          X(SDL_UpdateWindowSurfaceRects) X(SDL_UpperBlit) X(SDL_WaitEventTimeout)

// One pointer per function, named as SDL names the function, and the
// library itself for the functions of headers not included here.
struct SdlLibrary {
  void* library = nullptr;
#define ZEL_SDL_MEMBER(name) decltype(&::name) name;
  ZEL_SDL_FUNCTIONS(ZEL_SDL_MEMBER)
#undef ZEL_SDL_MEMBER
};

// The library, loaded on the first call; nullptr and a reason ("the window
// needs libSDL2-2.0.so.0: ...") when it cannot be loaded whole.
const SdlLibrary* LoadSdl(std::string& error);

}  // namespace zel
