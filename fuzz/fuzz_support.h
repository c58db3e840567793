#pragma once
// What every fuzz target shares: the shipped assets and project settings set
// up once, a private scratch folder, and the input written to a file there
// for the readers that take a path.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/asset.h"
#include "platform/core/log.h"
#include "platform/io/project_file.h"

namespace vesk::fuzz {

inline const std::filesystem::path& Scratch() {
  static const std::filesystem::path dir = [] {
    auto d = std::filesystem::temp_directory_path() / ("vesk-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(d);
    return d;
  }();
  return dir;
}

/// Points the engine at the shipped assets and reads the shipped project
/// settings, once; the log stays quiet (refusals are the expected outcome).
inline void SetUpOnce() {
  static const bool done = [] {
    Log::SetEcho(false);
    Assets::SetRoot(VESK_SOURCE_DIR "/assets");
    std::string error;
    ProjectFile::Load(VESK_SOURCE_DIR "/assets/project.json", error);
    return true;
  }();
  (void)done;
}

/// Writes the input to `name` in the scratch folder and returns its path.
inline std::string WriteInput(const uint8_t* data, size_t size, const std::string& name) {
  const std::filesystem::path p = Scratch() / name;
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  return p.string();
}

}  // namespace vesk::fuzz
