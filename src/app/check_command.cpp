// `vesk check FILE...`: validates scene, template and asset files without running them.
#include <cstdio>
#include <filesystem>

#include "app/commands.h"
#include "app/script.h"
#include "app/setup.h"
#include "platform/animation/animation_assets.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/asset.h"
#include "platform/core/log.h"
#include "platform/core/renderer.h"
#include "platform/input/input_bindings.h"
#include "platform/io/json_file.h"
#include "platform/io/project_file.h"
#include "platform/io/scene_file.h"
#include "platform/ui/sprite.h"

namespace vesk {

int CheckCommand(const std::vector<std::string>& args) {
  std::vector<std::string> files;
  std::string assets = "assets";
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--assets") {
      if (i + 1 >= args.size()) {
        std::fprintf(stderr, "vesk check: --assets needs a folder\n");
        return kExitBadArguments;
      }
      assets = args[++i];
    } else if (!args[i].empty() && args[i][0] == '-') {
      std::fprintf(stderr, "vesk check: unknown option \"%s\"\n", args[i].c_str());
      return kExitBadArguments;
    } else {
      files.push_back(args[i]);
    }
  }
  if (files.empty()) {
    std::fprintf(stderr, "vesk check: name at least one file to check\n");
    return kExitBadArguments;
  }
  std::string error;
  if (!SetUpEngine(assets, "/dev/null/unused", error)) {
    std::fprintf(stderr, "vesk check: %s\n", error.c_str());
    return kExitBadFile;
  }
  int bad = 0;
  for (const auto& f : files) {
    std::string problem;
    bool ok;
    std::string name = std::filesystem::path(f).filename().string();
    auto ends = [&f](const char* ext) {
      std::string e(ext);
      return f.size() >= e.size() && f.compare(f.size() - e.size(), e.size(), e) == 0;
    };
    if (name == "project.json") {
      ok = ProjectFile::Load(f, problem);
    } else if (name == "input.json") {
      InputBindings bindings;
      std::vector<std::string> errors;
      ok = InputBindings::Load(f, bindings, errors) && errors.empty();
      for (size_t i = 0; i < errors.size(); ++i) problem += (i ? "\n" : "") + errors[i];
    } else if (f.find("scripts/") != std::string::npos) {
      Script script;
      ok = Script::Load(f, script, problem);
    } else if (ends(".wav")) {
      ok = AudioClip::StaticAssetType().load(f, problem) != nullptr;
    } else if (ends(".png")) {
      ok = Sprite::StaticAssetType().load(f, problem) != nullptr;
    } else if (ends(".obj")) {
      ok = Mesh::StaticAssetType().load(f, problem) != nullptr;
    } else if (f.find("animation/") != std::string::npos) {
      // Animation controllers and clips have their own format.
      ok = CheckAnimationFile(f, problem);
    } else {
      ok = SceneFile::Check(f, problem);
    }
    if (ok) {
      std::printf("%s: ok\n", f.c_str());
    } else {
      std::fprintf(stderr, "%s\n", problem.c_str());
      ++bad;
    }
  }
  return bad ? kExitBadFile : kExitOk;
}

}  // namespace vesk
