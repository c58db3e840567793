#pragma once
// Layers and tags of the project (assets/project.json): 32 named layers, the
// layer collision matrix, the tag list and the default scene.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace vesk {

/// A set of layers as a bit mask (bit n = layer n).
struct LayerMask {
  int value = 0;
  constexpr LayerMask() = default;
  constexpr LayerMask(int v) : value(v) {}          // NOLINT: masks convert from ints like in scene files
  constexpr operator int() const { return value; }  // NOLINT
  /// Layer index of a layer name, −1 when unknown.
  static int NameToLayer(std::string_view name);
  static std::string LayerToName(int layer);
  /// Mask of the named layers (unknown names are left out).
  static int GetMask(std::initializer_list<std::string_view> names);
  static int GetMask(const std::vector<std::string>& names);
  constexpr bool Contains(int layer) const { return layer >= 0 && layer < 32 && (value >> layer) & 1; }
};

class ProjectSettings {
 public:
  static ProjectSettings& Get();
  /// Restores the built-in defaults (used before loading project.json, and by tests).
  void ResetToDefaults();

  std::array<std::string, 32> layers;
  std::vector<std::string> tags;
  /// Row n: the layers layer n collides with.
  std::array<uint32_t, 32> collisionMatrix;
  std::string defaultScene = "Playground";

  bool IsTag(std::string_view tag) const;
  bool LayersCollide(int a, int b) const { return (collisionMatrix[a] >> b) & 1u; }
  void SetLayersCollide(int a, int b, bool collide);

 private:
  ProjectSettings() { ResetToDefaults(); }
};

}  // namespace vesk
