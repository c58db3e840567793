// `vesk check FILE...`: validates scene, template and asset files without
// running them, listing every problem of each file. A scene is checked as
// `vesk run` would load it: against the project settings, templates, clips,
// controllers and sounds of the assets folder it lives in.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "app/commands.h"
#include "app/scene_audit.h"
#include "app/script.h"
#include "app/setup.h"
#include "platform/animation/animation_assets.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/asset.h"
#include "platform/core/checked_path.h"
#include "platform/core/json.h"
#include "platform/core/layer_mask.h"
#include "platform/core/log.h"
#include "platform/core/renderer.h"
#include "platform/input/input_bindings.h"
#include "platform/io/project_file.h"
#include "platform/io/scene_file.h"
#include "platform/ui/sprite.h"

namespace vesk {
namespace {

namespace fs = std::filesystem;

// The assets folder a file belongs to: the folder above its scenes/, prefabs/,
// animation/, scripts/ or sounds/ folder, or the folder of a project.json or
// input.json, when that folder holds a project.json. Empty when there is none.
std::string AssetsFolderOf(const std::string& file) {
  // The path as given (not made absolute), so that messages name files as the user does.
  const fs::path p = fs::path(file).lexically_normal();
  auto folder = [](const fs::path& dir) { return dir.empty() ? std::string(".") : dir.string(); };
  const std::string name = p.filename().string();
  std::error_code ec;
  if ((name == "project.json" || name == "input.json") && fs::exists(p.parent_path() / "project.json", ec))
    return folder(p.parent_path());
  static const std::set<std::string> kFolders = {"scenes", "prefabs", "animation", "scripts", "sounds", "ui"};
  for (fs::path dir = p.parent_path(); !dir.empty() && dir != dir.parent_path() && dir.filename() != "..";
       dir = dir.parent_path()) {
    if (kFolders.count(dir.filename().string()) && fs::exists(dir.parent_path() / "project.json", ec))
      return folder(dir.parent_path());
  }
  return {};
}

bool EndsWith(const std::string& s, const char* ext) {
  const std::string e(ext);
  return s.size() >= e.size() && s.compare(s.size() - e.size(), e.size(), e) == 0;
}

// What a scene depends on beyond its own file: the bindings every scene reads
// its buttons from. Checked once per assets folder.
bool CheckSceneSurroundings(std::string& problem) {
  const std::string bindings = Assets::FullPath("input.json");
  std::error_code ec;
  if (!fs::exists(bindings, ec)) return true;
  InputBindings b;
  std::vector<std::string> errors;
  bool ok = InputBindings::Load(bindings, b, errors) && errors.empty();
  for (size_t i = 0; i < errors.size(); ++i) problem += (i ? "\n" : "") + errors[i];
  return ok;
}

bool CheckFile(const std::string& f, std::string& problem, bool& surroundingsChecked) {
  if (!CheckPath(f, "the file", problem)) return false;
  const std::string name = fs::path(f).filename().string();
  if (name == "project.json") {
    if (!ProjectFile::Load(f, problem)) return false;
    // The scene a fresh start opens must be one LoadScene accepts.
    std::string path, error;
    if (!SceneFile::ResolveSceneName(ProjectSettings::Get().defaultScene, path, error)) {
      problem = f + ": /defaultScene: " + error;
      return false;
    }
    return true;
  }
  if (name == "input.json") {
    InputBindings bindings;
    std::vector<std::string> errors;
    bool ok = InputBindings::Load(f, bindings, errors) && errors.empty();
    for (size_t i = 0; i < errors.size(); ++i) problem += (i ? "\n" : "") + errors[i];
    return ok;
  }
  if (f.find("scripts/") != std::string::npos) {
    Script script;
    if (!Script::Load(f, script, problem)) return false;
    // A scene a script loads must be one LoadScene accepts, as when the script runs.
    bool ok = true;
    for (const ScriptStep& st : script.steps) {
      std::string path, error;
      if (st.verb != ScriptStep::Verb::Load || SceneFile::ResolveSceneName(st.name, path, error)) continue;
      problem += (ok ? "" : "\n") + f + ": /steps/" + std::to_string(st.index) + "/scene: " + error;
      ok = false;
    }
    return ok;
  }
  if (EndsWith(f, ".wav")) {
    auto clip = AudioClip::Load(f, problem);
    if (clip) clip->data();  // decoded whole, as the game hears it
    return clip != nullptr;
  }
  if (EndsWith(f, ".png")) {
    auto sprite = Sprite::Load(f, problem);
    return sprite && sprite->Decode(problem);
  }
  if (EndsWith(f, ".obj")) return Mesh::StaticAssetType().load(f, problem) != nullptr;
  // Animation controllers and clips have their own format.
  if (f.find("animation/") != std::string::npos) return CheckAnimationFile(f, problem);
  // A file that loads is then looked at as a player would see it.
  auto audit = [&f](Scene& built, const SceneFile::SourcePaths& sources, bool isScene, std::string& error) {
    std::vector<std::string> problems;
    AuditBuiltFile(f, built, sources, isScene, problems);
    for (size_t i = 0; i < problems.size(); ++i) error += (i ? "\n" : "") + problems[i];
    return problems.empty();
  };
  bool ok = SceneFile::Check(f, problem, audit);
  if (!surroundingsChecked && f.find("scenes/") != std::string::npos) {
    surroundingsChecked = true;
    std::string more;
    if (!CheckSceneSurroundings(more)) {
      problem += (problem.empty() ? "" : "\n") + more;
      ok = false;
    }
  }
  return ok;
}

}  // namespace

int CheckCommand(const std::vector<std::string>& args) {
  std::vector<std::string> files;
  std::string assets;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--assets") {
      if (i + 1 >= args.size()) {
        std::fprintf(stderr, "vesk check: --assets needs a folder\n");
        return kExitBadArguments;
      }
      assets = args[++i];
      std::string error;
      if (!CheckPath(assets, "the assets folder", error)) {
        std::fprintf(stderr, "vesk check: %s\n", error.c_str());
        return kExitBadArguments;
      }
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
  int bad = 0;
  std::string root;
  bool surroundingsChecked = false;
  for (const auto& f : files) {
    // Each file is checked against its own assets folder unless --assets names one.
    std::string wanted = assets;
    if (wanted.empty()) wanted = AssetsFolderOf(f);
    if (wanted.empty()) wanted = "assets";
    std::string problem;
    if (wanted != root) {
      Assets::ClearCache();
      root.clear();
      if (!SetUpEngine(wanted, "/dev/null/unused", problem)) {
        // Nothing of this folder can be checked against broken project settings.
        std::fprintf(stderr, "vesk check: %s\n", problem.c_str());
        ++bad;
        continue;
      }
      root = wanted;
      surroundingsChecked = false;
    }
    if (CheckFile(f, problem, surroundingsChecked)) {
      std::printf("%s: ok\n", f.c_str());
    } else {
      std::fprintf(stderr, "%s\n", problem.c_str());
      ++bad;
    }
  }
  return bad ? kExitBadFile : kExitOk;
}

}  // namespace vesk
