#pragma once
// Start-up shared by the program's verbs.
#include <optional>
#include <string>

#include "platform/input/input_bindings.h"
#include "platform/math/vector2.h"

namespace vesk {

/// Points the engine at the assets folder, reads project.json and opens the
/// preferences file (`prefsPath` empty: the default one). False with `error`
/// for a bad folder or project file.
bool SetUpEngine(const std::string& assetsDir, const std::string& prefsPath, std::string& error);
/// The input bindings of the assets folder (input.json), when it has them, read as the scenes
/// will read them: false with `error` naming the file and each problem, for a session that must
/// not play on damaged bindings. `checked`, when given, receives the bindings read (left empty
/// when there is no file), so the world's input system takes them without reading the file again.
bool CheckInputBindings(std::string& error, std::optional<InputBindings>* checked = nullptr);
/// A scene named on the command line: a name under assets/scenes, or a path
/// to a scene file (which then loads, and reloads, under its file's stem).
/// Empty: the default scene of project.json.
bool ResolveSceneArgument(const std::string& arg, std::string& sceneName, std::string& error);
/// Screen centre (pixels) of the UI element at an object path, for taps.
bool ScreenCentreOfUI(const std::string& path, Vector2& centre);

}  // namespace vesk
