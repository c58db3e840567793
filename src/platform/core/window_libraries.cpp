// The window's libraries, SDL2 and SDL2_ttf (with the sound, display, font and shaping libraries
// they bring: some sixty in all), are opened the first time the program calls into them, not when
// it starts: a headless run, a check or the reference never does, and starts without them.
//
// Each SDL and SDL_ttf function the program (or Dear ImGui's SDL backend) calls is defined here
// with the header's own declaration, and forwards to the library's function, looked up once. The
// program does not export these names, so the libraries' calls among themselves stay their own.
// A library or function that cannot be found is a fault of the installation: it is thrown, and
// the program ends with one message naming it (platform/core/lazy_library.h).
// tools/window-forwarders prints the forwarder of a function the program starts to use (the link
// names any that is missing).
//
// The browser build links the libraries in whole, as before.
#if !defined(__EMSCRIPTEN__)

#include <SDL.h>
#include <SDL_ttf.h>

#include "platform/core/lazy_library.h"

namespace vesk {
namespace {

// The static is set on the first call, and C++ makes other threads wait while one sets it. If Open
// throws, the static stays unset and the next call tries again.
lazy_library::Library SdlLibrary() {
  static const lazy_library::Library library = lazy_library::Open("libSDL2-2.0.so.0", "the window's library");
  return library;
}

// Separate from SdlLibrary, so using SDL alone does not open SDL2_ttf here. SDL2_ttf depends on
// SDL2 itself, and the loader shares one copy by name, so its surfaces can be handed to the SDL
// functions below.
lazy_library::Library TtfLibrary() {
  static const lazy_library::Library library =
      lazy_library::Open("libSDL2_ttf-2.0.so.0", "the window's library");
  return library;
}

}  // namespace
}  // namespace vesk

extern "C" {

// ---- SDL2 ----

int SDLCALL SDL_CaptureMouse(SDL_bool enabled) {
  // Like the forwarders after it, this hands the arguments on in the header's order and returns
  // the result untouched, so SDL's own failure codes reach the caller.
  return VESK_FORWARD(Sdl, SDL_CaptureMouse)(enabled);
}
// SDL leaves an old error in place when a call succeeds, so a caller that judges by SDL_GetError
// has to clear it first.
void SDLCALL SDL_ClearError(void) {
  VESK_FORWARD(Sdl, SDL_ClearError)();
}
// The audio callback no longer runs once this returns; free the data it reads only afterwards.
void SDLCALL SDL_CloseAudioDevice(SDL_AudioDeviceID dev) {
  VESK_FORWARD(Sdl, SDL_CloseAudioDevice)(dev);
}
// The result is a new surface and src stays with the caller, so both need their own
// SDL_FreeSurface. Null means failure.
SDL_Surface* SDLCALL SDL_ConvertSurfaceFormat(SDL_Surface* src, Uint32 pixel_format, Uint32 flags) {
  return VESK_FORWARD(Sdl, SDL_ConvertSurfaceFormat)(src, pixel_format, flags);
}
SDL_Surface* SDLCALL SDL_CreateRGBSurfaceWithFormat(Uint32 flags, int width, int height, int depth,
                                                    Uint32 format) {
  return VESK_FORWARD(Sdl, SDL_CreateRGBSurfaceWithFormat)(flags, width, height, depth, format);
}
SDL_Cursor* SDLCALL SDL_CreateSystemCursor(SDL_SystemCursor id) {
  return VESK_FORWARD(Sdl, SDL_CreateSystemCursor)(id);
}
// OpenGL attributes have to be set before this call, because the window's pixel format is chosen
// here.
SDL_Window* SDLCALL SDL_CreateWindow(const char* title, int x, int y, int w, int h, Uint32 flags) {
  return VESK_FORWARD(Sdl, SDL_CreateWindow)(title, x, y, w, h, flags);
}
void SDLCALL SDL_DestroyWindow(SDL_Window* window) {
  VESK_FORWARD(Sdl, SDL_DestroyWindow)(window);
}
void SDLCALL SDL_FreeCursor(SDL_Cursor* cursor) {
  VESK_FORWARD(Sdl, SDL_FreeCursor)(cursor);
}
void SDLCALL SDL_FreeSurface(SDL_Surface* surface) {
  VESK_FORWARD(Sdl, SDL_FreeSurface)(surface);
}
// The new context also becomes current on the calling thread.
SDL_GLContext SDLCALL SDL_GL_CreateContext(SDL_Window* window) {
  return VESK_FORWARD(Sdl, SDL_GL_CreateContext)(window);
}
void SDLCALL SDL_GL_DeleteContext(SDL_GLContext context) {
  VESK_FORWARD(Sdl, SDL_GL_DeleteContext)(context);
}
// Answers in pixels, where SDL_GetWindowSize answers in window units: on a display scaled by 2, an
// 800x600 high-DPI window can have a 1600x1200 drawable. The viewport needs this one.
void SDLCALL SDL_GL_GetDrawableSize(SDL_Window* window, int* w, int* h) {
  VESK_FORWARD(Sdl, SDL_GL_GetDrawableSize)(window, w, h);
}
// Call it with a context current, since on some platforms the addresses belong to that context.
void* SDLCALL SDL_GL_GetProcAddress(const char* proc) {
  return VESK_FORWARD(Sdl, SDL_GL_GetProcAddress)(proc);
}
int SDLCALL SDL_GL_MakeCurrent(SDL_Window* window, SDL_GLContext context) {
  return VESK_FORWARD(Sdl, SDL_GL_MakeCurrent)(window, context);
}
int SDLCALL SDL_GL_SetAttribute(SDL_GLattr attr, int value) {
  return VESK_FORWARD(Sdl, SDL_GL_SetAttribute)(attr, value);
}
// 0 turns vsync off, 1 turns it on and -1 asks for the adaptive kind. Adaptive may be refused with
// a -1 result, so a caller that wants a fallback must check.
int SDLCALL SDL_GL_SetSwapInterval(int interval) {
  return VESK_FORWARD(Sdl, SDL_GL_SetSwapInterval)(interval);
}
void SDLCALL SDL_GL_SwapWindow(SDL_Window* window) {
  VESK_FORWARD(Sdl, SDL_GL_SwapWindow)(window);
}
// Returns 1 for a new mapping, 0 for an updated one and -1 on failure, so 0 is not an error.
int SDLCALL SDL_GameControllerAddMapping(const char* mappingString) {
  return VESK_FORWARD(Sdl, SDL_GameControllerAddMapping)(mappingString);
}
void SDLCALL SDL_GameControllerClose(SDL_GameController* gamecontroller) {
  VESK_FORWARD(Sdl, SDL_GameControllerClose)(gamecontroller);
}
// Sticks span -32768 to 32767, so dividing by 32767 can fall just below -1; triggers run from 0 to
// 32767. A failure also reads as 0.
Sint16 SDLCALL SDL_GameControllerGetAxis(SDL_GameController* gamecontroller, SDL_GameControllerAxis axis) {
  return VESK_FORWARD(Sdl, SDL_GameControllerGetAxis)(gamecontroller, axis);
}
Uint8 SDLCALL SDL_GameControllerGetButton(SDL_GameController* gamecontroller,
                                          SDL_GameControllerButton button) {
  return VESK_FORWARD(Sdl, SDL_GameControllerGetButton)(gamecontroller, button);
}
// The joystick still belongs to the controller and must not be closed on its own. It serves to
// reach the instance id through SDL_JoystickInstanceID.
SDL_Joystick* SDLCALL SDL_GameControllerGetJoystick(SDL_GameController* gamecontroller) {
  return VESK_FORWARD(Sdl, SDL_GameControllerGetJoystick)(gamecontroller);
}
const char* SDLCALL SDL_GameControllerName(SDL_GameController* gamecontroller) {
  return VESK_FORWARD(Sdl, SDL_GameControllerName)(gamecontroller);
}
// Takes a device index, which shifts as devices come and go, and not the lasting instance id that
// removal events carry.
SDL_GameController* SDLCALL SDL_GameControllerOpen(int joystick_index) {
  return VESK_FORWARD(Sdl, SDL_GameControllerOpen)(joystick_index);
}
// A new call replaces the rumble in progress, so two zero strengths stop it.
int SDLCALL SDL_GameControllerRumble(SDL_GameController* gamecontroller, Uint16 low_frequency_rumble,
                                     Uint16 high_frequency_rumble, Uint32 duration_ms) {
  return VESK_FORWARD(Sdl, SDL_GameControllerRumble)(gamecontroller, low_frequency_rumble,
                                                     high_frequency_rumble, duration_ms);
}
// The text is a copy the caller owns and must release with SDL_free.
char* SDLCALL SDL_GetClipboardText(void) {
  return VESK_FORWARD(Sdl, SDL_GetClipboardText)();
}
int SDLCALL SDL_GetCurrentDisplayMode(int displayIndex, SDL_DisplayMode* mode) {
  return VESK_FORWARD(Sdl, SDL_GetCurrentDisplayMode)(displayIndex, mode);
}
const char* SDLCALL SDL_GetCurrentVideoDriver(void) {
  return VESK_FORWARD(Sdl, SDL_GetCurrentVideoDriver)();
}
// The string lives in SDL's own storage, so copy it if it must outlast a later error. SDL_ttf
// failures are read here too, since its TTF_GetError is a macro for this function.
const char* SDLCALL SDL_GetError(void) {
  return VESK_FORWARD(Sdl, SDL_GetError)();
}
// Desktop coordinates, unlike SDL_GetMouseState, which answers relative to the focused window.
Uint32 SDLCALL SDL_GetGlobalMouseState(int* x, int* y) {
  return VESK_FORWARD(Sdl, SDL_GetGlobalMouseState)(x, y);
}
SDL_Window* SDLCALL SDL_GetKeyboardFocus(void) {
  return VESK_FORWARD(Sdl, SDL_GetKeyboardFocus)();
}
SDL_Keymod SDLCALL SDL_GetModState(void) {
  return VESK_FORWARD(Sdl, SDL_GetModState)();
}
SDL_Window* SDLCALL SDL_GetMouseFocus(void) {
  return VESK_FORWARD(Sdl, SDL_GetMouseFocus)();
}
Uint32 SDLCALL SDL_GetMouseState(int* x, int* y) {
  return VESK_FORWARD(Sdl, SDL_GetMouseState)(x, y);
}
// A tick count means nothing alone: divide a difference by SDL_GetPerformanceFrequency. At
// 1,000,000,000 ticks per second, 5,000,000 ticks are 0.005 seconds.
Uint64 SDLCALL SDL_GetPerformanceCounter(void) {
  return VESK_FORWARD(Sdl, SDL_GetPerformanceCounter)();
}
Uint64 SDLCALL SDL_GetPerformanceFrequency(void) {
  return VESK_FORWARD(Sdl, SDL_GetPerformanceFrequency)();
}
int SDLCALL SDL_GetWindowDisplayIndex(SDL_Window* window) {
  return VESK_FORWARD(Sdl, SDL_GetWindowDisplayIndex)(window);
}
Uint32 SDLCALL SDL_GetWindowFlags(SDL_Window* window) {
  return VESK_FORWARD(Sdl, SDL_GetWindowFlags)(window);
}
// Null when no window has the id, which can happen for an event queued before its window was
// destroyed.
SDL_Window* SDLCALL SDL_GetWindowFromID(Uint32 id) {
  return VESK_FORWARD(Sdl, SDL_GetWindowFromID)(id);
}
void SDLCALL SDL_GetWindowPosition(SDL_Window* window, int* x, int* y) {
  VESK_FORWARD(Sdl, SDL_GetWindowPosition)(window, x, y);
}
void SDLCALL SDL_GetWindowSize(SDL_Window* window, int* w, int* h) {
  VESK_FORWARD(Sdl, SDL_GetWindowSize)(window, w, h);
}
// Subsystems are counted, so each successful call needs a matching SDL_QuitSubSystem.
int SDLCALL SDL_InitSubSystem(Uint32 flags) {
  return VESK_FORWARD(Sdl, SDL_InitSubSystem)(flags);
}
SDL_bool SDLCALL SDL_IsGameController(int joystick_index) {
  return VESK_FORWARD(Sdl, SDL_IsGameController)(joystick_index);
}
SDL_JoystickGUID SDLCALL SDL_JoystickGetDeviceGUID(int device_index) {
  return VESK_FORWARD(Sdl, SDL_JoystickGetDeviceGUID)(device_index);
}
// Links a device index to its instance id without opening the device; -1 means the index is not
// valid.
SDL_JoystickID SDLCALL SDL_JoystickGetDeviceInstanceID(int device_index) {
  return VESK_FORWARD(Sdl, SDL_JoystickGetDeviceInstanceID)(device_index);
}
// A GUID is 16 bytes, so its hexadecimal text needs 32 characters and a terminator: a buffer of
// 33.
void SDLCALL SDL_JoystickGetGUIDString(SDL_JoystickGUID guid, char* pszGUID, int cbGUID) {
  VESK_FORWARD(Sdl, SDL_JoystickGetGUIDString)(guid, pszGUID, cbGUID);
}
SDL_JoystickID SDLCALL SDL_JoystickInstanceID(SDL_Joystick* joystick) {
  return VESK_FORWARD(Sdl, SDL_JoystickInstanceID)(joystick);
}
const char* SDLCALL SDL_JoystickNameForIndex(int device_index) {
  return VESK_FORWARD(Sdl, SDL_JoystickNameForIndex)(device_index);
}
// Keeps the audio callback from running until SDL_UnlockAudioDevice, so hold it briefly or the
// sound breaks up.
void SDLCALL SDL_LockAudioDevice(SDL_AudioDeviceID dev) {
  VESK_FORWARD(Sdl, SDL_LockAudioDevice)(dev);
}
int SDLCALL SDL_NumJoysticks(void) {
  return VESK_FORWARD(Sdl, SDL_NumJoysticks)();
}
// Returns 0 on failure. A new device starts paused and stays silent until SDL_PauseAudioDevice is
// called with 0.
SDL_AudioDeviceID SDLCALL SDL_OpenAudioDevice(const char* device, int iscapture, const SDL_AudioSpec* desired,
                                              SDL_AudioSpec* obtained, int allowed_changes) {
  return VESK_FORWARD(Sdl, SDL_OpenAudioDevice)(device, iscapture, desired, obtained, allowed_changes);
}
void SDLCALL SDL_PauseAudioDevice(SDL_AudioDeviceID dev, int pause_on) {
  VESK_FORWARD(Sdl, SDL_PauseAudioDevice)(dev, pause_on);
}
// Also gathers new events from the system, so it belongs on the thread that set up video. A null
// event only asks whether one is waiting.
int SDLCALL SDL_PollEvent(SDL_Event* event) {
  return VESK_FORWARD(Sdl, SDL_PollEvent)(event);
}
void SDLCALL SDL_QuitSubSystem(Uint32 flags) {
  VESK_FORWARD(Sdl, SDL_QuitSubSystem)(flags);
}
SDL_bool SDLCALL SDL_ResetHint(const char* name) {
  return VESK_FORWARD(Sdl, SDL_ResetHint)(name);
}
int SDLCALL SDL_SetClipboardText(const char* text) {
  return VESK_FORWARD(Sdl, SDL_SetClipboardText)(text);
}
void SDLCALL SDL_SetCursor(SDL_Cursor* cursor) {
  VESK_FORWARD(Sdl, SDL_SetCursor)(cursor);
}
// Sets at normal priority, so an environment variable of the same name wins;
// SDL_SetHintWithPriority can override it.
SDL_bool SDLCALL SDL_SetHint(const char* name, const char* value) {
  return VESK_FORWARD(Sdl, SDL_SetHint)(name, value);
}
SDL_bool SDLCALL SDL_SetHintWithPriority(const char* name, const char* value, SDL_HintPriority priority) {
  return VESK_FORWARD(Sdl, SDL_SetHintWithPriority)(name, value, priority);
}
int SDLCALL SDL_SetRelativeMouseMode(SDL_bool enabled) {
  return VESK_FORWARD(Sdl, SDL_SetRelativeMouseMode)(enabled);
}
int SDLCALL SDL_SetSurfaceBlendMode(SDL_Surface* surface, SDL_BlendMode blendMode) {
  return VESK_FORWARD(Sdl, SDL_SetSurfaceBlendMode)(surface, blendMode);
}
// Flags of 0 bring the window back from fullscreen.
int SDLCALL SDL_SetWindowFullscreen(SDL_Window* window, Uint32 flags) {
  return VESK_FORWARD(Sdl, SDL_SetWindowFullscreen)(window, flags);
}
void SDLCALL SDL_SetWindowGrab(SDL_Window* window, SDL_bool grabbed) {
  VESK_FORWARD(Sdl, SDL_SetWindowGrab)(window, grabbed);
}
void SDLCALL SDL_SetWindowSize(SDL_Window* window, int w, int h) {
  VESK_FORWARD(Sdl, SDL_SetWindowSize)(window, w, h);
}
void SDLCALL SDL_SetWindowTitle(SDL_Window* window, const char* title) {
  VESK_FORWARD(Sdl, SDL_SetWindowTitle)(window, title);
}
// SDL_QUERY (-1) reads the state without changing it.
int SDLCALL SDL_ShowCursor(int toggle) {
  return VESK_FORWARD(Sdl, SDL_ShowCursor)(toggle);
}
void SDLCALL SDL_UnlockAudioDevice(SDL_AudioDeviceID dev) {
  VESK_FORWARD(Sdl, SDL_UnlockAudioDevice)(dev);
}
// The header's SDL_BlitSurface is a macro for this name, so this is the symbol the link needs. A
// non-null dstrect is overwritten with the clipped area, so a reused rectangle must be reset.
int SDLCALL SDL_UpperBlit(SDL_Surface* src, const SDL_Rect* srcrect, SDL_Surface* dst, SDL_Rect* dstrect) {
  return VESK_FORWARD(Sdl, SDL_UpperBlit)(src, srcrect, dst, dstrect);
}
// The move also produces a mouse motion event, which input code may need to discount.
void SDLCALL SDL_WarpMouseInWindow(SDL_Window* window, int x, int y) {
  VESK_FORWARD(Sdl, SDL_WarpMouseInWindow)(window, x, y);
}
// A mask of 0 asks for the whole set of started subsystems. Even this query counts as a call into
// SDL and opens the library.
Uint32 SDLCALL SDL_WasInit(Uint32 flags) {
  return VESK_FORWARD(Sdl, SDL_WasInit)(flags);
}
// Memory SDL handed out must return to SDL's allocator, which may differ from the program's free.
void SDLCALL SDL_free(void* mem) {
  VESK_FORWARD(Sdl, SDL_free)(mem);
}
char* SDLCALL SDL_getenv(const char* name) {
  return VESK_FORWARD(Sdl, SDL_getenv)(name);
}

// ---- SDL2_ttf ----

void SDLCALL TTF_CloseFont(TTF_Font* font) {
  // Fonts have to be closed before the final TTF_Quit.
  VESK_FORWARD(Ttf, TTF_CloseFont)(font);
}
int SDLCALL TTF_FontHeight(const TTF_Font* font) {
  return VESK_FORWARD(Ttf, TTF_FontHeight)(font);
}
// The distance between baselines, the value for stacking lines by hand; it can differ from
// TTF_FontHeight.
int SDLCALL TTF_FontLineSkip(const TTF_Font* font) {
  return VESK_FORWARD(Ttf, TTF_FontLineSkip)(font);
}
// Must succeed (0) before a font is opened. Calls are counted, so each needs its own TTF_Quit.
int SDLCALL TTF_Init(void) {
  return VESK_FORWARD(Ttf, TTF_Init)();
}
TTF_Font* SDLCALL TTF_OpenFont(const char* file, int ptsize) {
  return VESK_FORWARD(Ttf, TTF_OpenFont)(file, ptsize);
}
void SDLCALL TTF_Quit(void) {
  VESK_FORWARD(Ttf, TTF_Quit)();
}
// The caller owns the surface and frees it with SDL_FreeSurface; null means failure. Blended text
// carries its smooth edges in the alpha channel.
SDL_Surface* SDLCALL TTF_RenderUTF8_Blended(TTF_Font* font, const char* text, SDL_Color fg) {
  return VESK_FORWARD(Ttf, TTF_RenderUTF8_Blended)(font, text, fg);
}
// wrapLength is a width in pixels, not a number of characters.
SDL_Surface* SDLCALL TTF_RenderUTF8_Blended_Wrapped(TTF_Font* font, const char* text, SDL_Color fg,
                                                    Uint32 wrapLength) {
  return VESK_FORWARD(Ttf, TTF_RenderUTF8_Blended_Wrapped)(font, text, fg, wrapLength);
}
// Returns -1 when SDL_ttf was built without HarfBuzz shaping, so right-to-left text depends on the
// installed library.
int SDLCALL TTF_SetFontDirection(TTF_Font* font, TTF_Direction direction) {
  return VESK_FORWARD(Ttf, TTF_SetFontDirection)(font, direction);
}
// The script is a four-letter ISO 15924 code such as "Arab", and it needs the same shaping
// support.
int SDLCALL TTF_SetFontScriptName(TTF_Font* font, const char* script) {
  return VESK_FORWARD(Ttf, TTF_SetFontScriptName)(font, script);
}

}  // extern "C"

#endif  // !__EMSCRIPTEN__
