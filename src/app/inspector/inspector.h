#pragma once
// The live inspector of `vesk play`'s F3 overlay, without its drawing: the running scene's
// hierarchy as tree rows, the object picked from it or from the view, its components' fields under
// their reference headings with units, limits and when they matter, edits made through the same
// setters a script's `set` uses, and the edits not yet saved, which Save writes into the scene
// file (or a template) changing only what was edited.
#include <set>
#include <string>
#include <vector>

#include "app/inspector/scene_edits.h"
#include "platform/core/object.h"
#include "platform/core/value.h"

namespace vesk {

class Camera;
class Component;
class GameObject;
class Scene;
struct TypeDesc;

/// One line of the hierarchy.
struct InspectorTreeRow {
  GameObject* object = nullptr;
  std::string name;
  int depth = 0;  // 0 for a root object
  bool hasChildren = false, open = false, picked = false, active = true;
};

/// One field of the picked object as the inspector shows it.
struct InspectorField {
  /// The field's name ("enabled" for a behaviour's switch; "position", "rotation", "scale" of the
  /// Transform; "active" of the object).
  std::string key;
  /// The reference's heading and sub-heading.
  std::string group, subgroup;
  /// The type, unit and limits in words, and when the field matters.
  std::string type, unit, limits, condition;
  /// False while its condition does not hold or when a running component does not take it.
  bool editable = true;
  std::string readOnlyWhy;
  Value value;
  const TypeDesc* desc = nullptr;
  /// Changed since the last save.
  bool edited = false;
};

/// A component of the picked object (or, first, the object's own switch).
struct InspectorSection {
  std::string title;               // the type's name ("GameObject" for the object's own row)
  Component* component = nullptr;  // null for the object's own row
  int ordinal = 0;                 // which of the object's components of this type
  std::vector<InspectorField> fields;
};

class Inspector {
 public:
  /// Follows `scene`: a scene other than the last one drops the edits not saved and the pick,
  /// except that the same scene read again (a reload) picks the object at the same place.
  void Follow(Scene& scene);
  Scene* scene() const { return scene_; }

  /// The hierarchy, depth first in hierarchy order; rows below a closed row are left out.
  std::vector<InspectorTreeRow> Tree() const;
  void SetOpen(GameObject* object, bool open);

  /// Picks an object (null: none) and opens the rows above it.
  void Pick(GameObject* object);
  GameObject* picked() const { return picked_.get(); }
  /// What the screen pixel (x, y; origin bottom left) shows through `camera`: the collider a ray
  /// hits first, else the nearest drawn box of a renderer; null for nothing.
  static GameObject* ObjectAt(const Camera& camera, float x, float y, const Scene& scene);

  /// The picked object's sections: its own switch, the Transform, then every component.
  std::vector<InspectorSection> Sections() const;

  /// Sets a field of the picked object (`component` null: the object's own "active"), at
  /// `subPath` inside it ("y", "[2]") when given, through the setter a script's `set` uses: within
  /// the field's limits, a refused value leaving the field as it was. False with `message`
  /// naming the field and the refused value.
  bool Edit(Component* component, const std::string& key, const std::vector<std::string>& subPath,
            const Value& value, std::string& message);

  /// The edits made since the last save, one per field (the latest value).
  const std::vector<FieldEdit>& pending() const { return pending_; }
  /// Writes the pending edits into the scene's file (`applyToTemplate`: edits of objects copied
  /// from a template into the template file); true with `message` naming the files written.
  bool Save(bool applyToTemplate, std::string& message);

 private:
  FieldEdit* PendingFor(const ObjectAddress& object, const std::string& component, int ordinal,
                        const std::string& key);
  void Remember(GameObject& object, Component* component, const std::string& key,
                const std::vector<std::string>& subPath, const Value& before, const Value& after,
                const TypeDesc* desc, bool angles);

  Scene* scene_ = nullptr;
  std::string scenePath_;
  Ref<GameObject> picked_;
  ObjectAddress pickedAt_;
  std::set<uint64_t> open_;  // instance ids of open rows
  std::vector<FieldEdit> pending_;
};

}  // namespace vesk
