/*
 * Holds one process-wide set of layer names, tags and layer collisions, and turns layer names into
 * indices and bit masks. The LayerMask functions look names up in ProjectSettings::Get() on each
 * call, and its constructor fills in the defaults, so lookups work before a project is loaded.
 * Masks store bits, not names, so renaming a layer later does not change them.
 */
#include "platform/core/layer_mask.h"

#include <algorithm>

namespace vesk {

ProjectSettings& ProjectSettings::Get() {
  static ProjectSettings settings;
  return settings;
}

void ProjectSettings::ResetToDefaults() {
  layers = {};
  layers[0] = "Default";
  layers[1] = "TransparentFX";
  layers[2] = "Ignore Raycast";
  layers[4] = "Water";
  layers[5] = "UI";
  layers[8] = "Terrain";
  layers[9] = "Walls";
  layers[12] = "Vehicle Mesh Collider";
  layers[14] = "Weapon";
  tags = {"Untagged",       "Respawn", "Finish",      "EditorOnly", "MainCamera",  "Player",
          "GameController", "Bullet",  "VehicleArea", "DeadZone",   "RagdollZone", "Loop"};
  collisionMatrix.fill(0xffffffffu);
  defaultScene = "Playground";
}

bool ProjectSettings::IsTag(std::string_view tag) const {
  return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

// Both rows change because LayersCollide reads only row a; a one-sided bit would make its answer
// depend on argument order.
void ProjectSettings::SetLayersCollide(int a, int b, bool collide) {
  if (a < 0 || a > 31 || b < 0 || b > 31) return;
  if (collide) {
    collisionMatrix[a] |= 1u << b;
    collisionMatrix[b] |= 1u << a;
  } else {
    collisionMatrix[a] &= ~(1u << b);
    collisionMatrix[b] &= ~(1u << a);
  }
}

int LayerMask::NameToLayer(std::string_view name) {
  const auto& layers = ProjectSettings::Get().layers;
  // Unnamed slots are skipped, so an empty name gives -1 instead of the first gap.
  for (int i = 0; i < 32; ++i)
    if (!layers[i].empty() && layers[i] == name) return i;
  return -1;
}

std::string LayerMask::LayerToName(int layer) {
  if (layer < 0 || layer > 31) return {};
  return ProjectSettings::Get().layers[layer];
}

// With the default layers, {"Water", "UI"} gives 1 << 4 | 1 << 5 = 48.
int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  int mask = 0;
  for (auto n : names) {
    int l = NameToLayer(n);
    if (l >= 0) mask |= 1 << l;
  }
  return mask;
}

int LayerMask::GetMask(const std::vector<std::string>& names) {
  int mask = 0;
  for (const auto& n : names) {
    int l = NameToLayer(n);
    if (l >= 0) mask |= 1 << l;
  }
  return mask;
}

}  // namespace vesk
