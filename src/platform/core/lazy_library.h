#pragma once
// A shared library the desktop program opens the first time it calls into it, not when it starts
// (window_libraries.cpp: the window's; asset_libraries.cpp: pictures, fonts, meshes, text
// direction). Each forwarder is the function the program calls, with the header's declaration,
// and hands the call to the library's own, looked up once. The program does not export these
// names, so the libraries' calls among themselves stay their own.
//
// A library or function that cannot be found is a fault of the installation: it is thrown, and
// the program ends with one message naming it.
#if !defined(__EMSCRIPTEN__)

#include <dlfcn.h>

#include <bit>
#include <stdexcept>
#include <string>

namespace vesk::lazy_library {

struct Library {
  void* handle;
  const char* soname;
  const char* role;  // what the library is to the program, for the messages
};

/// Opens `soname` ("the window's library libSDL2-2.0.so.0 cannot be loaded (...)" when it fails).
inline Library Open(const char* soname, const char* role) {
  void* handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = dlerror();
    throw std::runtime_error(std::string(role) + " " + soname + " cannot be loaded (" +
                             (why ? why : "not found") + ")");
  }
  return {handle, soname, role};
}

/// The address of `name` in `library` ("... libSDL2-2.0.so.0 lacks SDL_Foo" when it has none).
inline void* Find(const Library& library, const char* name) {
  void* p = dlsym(library.handle, name);
  if (!p) throw std::runtime_error(std::string(library.role) + " " + library.soname + " lacks " + name);
  return p;
}

}  // namespace vesk::lazy_library

// The C function `name`, found in the library `::vesk::<lib>Library()` returns (Sdl, Stb...) on the
// first call through this forwarder.
#define VESK_FORWARD(lib, name)                                                                      \
  ([] {                                                                                              \
    static const auto real =                                                                         \
        std::bit_cast<decltype(&::name)>(::vesk::lazy_library::Find(::vesk::lib##Library(), #name)); \
    return real;                                                                                     \
  }())

#endif  // !__EMSCRIPTEN__
