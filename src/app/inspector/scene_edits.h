#pragma once
// Saving the inspector's edits into the files the scene was read from, changing only the bytes of
// what was edited: a field of an object the scene describes is changed where the scene holds it
// (or added to its component); a field of an object copied from a template goes into that
// placement's "overrides" in the scene, or, when the author asks, into the template file itself.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/value.h"

namespace vesk {

class GameObject;
class Scene;
struct TypeDesc;

/// Where an object sits in its scene: the names from a root object down, each with its place among
/// siblings of the same name (0 for the first), so two "Crate" siblings stay apart.
struct ObjectAddress {
  std::vector<std::pair<std::string, int>> steps;
  static ObjectAddress Of(const GameObject& object);
  /// The object at this address in `scene`; null when there is none.
  GameObject* In(Scene& scene) const;
  /// "Crates/Crate1" (a step after the first of its name reads "Crate#1").
  std::string Describe() const;
  bool operator==(const ObjectAddress& other) const { return steps == other.steps; }
};

/// One edited value, as it is to be saved.
struct FieldEdit {
  ObjectAddress object;
  /// The component's type name; empty for a key of the object itself ("position", "rotation",
  /// "scale", "active").
  std::string component;
  /// Which of the object's components of that type (0 for the first).
  int ordinal = 0;
  /// The field, "enabled", or the object's key.
  std::string key;
  /// What it holds now, and what it held before the first edit (null when not known).
  Value value, original;
  /// The field's type (how its numbers and enum values compare); null for plain JSON.
  const TypeDesc* desc = nullptr;
  /// Euler angles in degrees: values 360 apart are the same.
  bool angles = false;
  /// The parts edited ({"y"} of a position, {"[2]"} of a list) when not the whole value: only
  /// they are written, so a body that drifted on x keeps the file's x.
  std::vector<std::vector<std::string>> parts;
};

/// Rewrites the scene file at `scenePath` (and, with `applyToTemplate`, the template files its
/// placements come from) with `edits` made, into `texts` (file path → new whole text; files that do
/// not change are not listed). False with `error` naming the edit and the file when an edit has no
/// place in them (an object made while the game ran, a file changed so that the object is gone).
bool RewriteSceneFiles(const std::string& scenePath, const std::vector<FieldEdit>& edits,
                       bool applyToTemplate, std::map<std::string, std::string>& texts, std::string& error);

/// RewriteSceneFiles, then each changed file replaced whole and at once (a temporary file beside
/// it renamed over it); `written` lists them. Nothing is written when any edit fails.
bool SaveSceneEdits(const std::string& scenePath, const std::vector<FieldEdit>& edits, bool applyToTemplate,
                    std::vector<std::string>& written, std::string& error);

}  // namespace vesk
