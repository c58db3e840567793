#pragma once
// assets/project.json: layer names, tags, which layers collide, the default scene.
#include <string>

namespace vesk {

class ProjectFile {
 public:
  /// Reads the file into ProjectSettings; false with `error` (file and JSON path) on a bad file.
  static bool Load(const std::string& path, std::string& error);
};

}  // namespace vesk
