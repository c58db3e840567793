#pragma once
// For tests that load the game's own assets: the shipped project settings
// (layers, surface tags), put back to the built-in ones afterwards, and the
// shipped input bindings.
#include <string>
#include <vector>

#include "platform/core/layer_mask.h"
#include "platform/core/world.h"
#include "platform/input/input_bindings.h"
#include "platform/input/input_system.h"
#include "platform/io/project_file.h"

namespace vesk::test {

struct ShippedProject {
  ShippedProject() { loaded = ProjectFile::Load(VESK_SOURCE_DIR "/assets/project.json", error); }
  ~ShippedProject() { ProjectSettings::Get().ResetToDefaults(); }
  ShippedProject(const ShippedProject&) = delete;
  ShippedProject& operator=(const ShippedProject&) = delete;
  bool loaded = false;
  std::string error;
};

/// Gives the world's input system the bindings of assets/input.json.
inline bool UseShippedBindings(World& world) {
  InputBindings bindings;
  std::vector<std::string> problems;
  if (!InputBindings::Load(VESK_SOURCE_DIR "/assets/input.json", bindings, problems)) return false;
  world.GetSubsystem<InputSystem>()->SetBindings(bindings);
  return true;
}

}  // namespace vesk::test
