#include "app/inspector/inspector.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/component_reference.h"
#include "app/watch.h"
#include "platform/core/camera.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/renderer.h"
#include "platform/core/scene.h"
#include "platform/core/transform.h"
#include "platform/core/type_info.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"

namespace vesk {
namespace {

// The Transform as a scene file writes it: its keys, and the property each is live.
struct TransformKey {
  const char* key;
  const char* property;
  bool angles;
};
constexpr TransformKey kTransformKeys[] = {
    {"position", "localPosition", false},
    {"rotation", "localEulerAngles", true},
    {"scale", "localScale", false},
};

const TransformKey* FindTransformKey(const std::string& key) {
  for (const TransformKey& k : kTransformKeys)
    if (key == k.key) return &k;
  return nullptr;
}

void AddRows(const GameObject& go, int depth, const std::set<uint64_t>& open, const GameObject* picked,
             std::vector<InspectorTreeRow>& rows) {
  InspectorTreeRow row;
  row.object = const_cast<GameObject*>(&go);
  row.name = go.name();
  row.depth = depth;
  row.hasChildren = go.transform()->childCount() > 0;
  row.open = row.hasChildren && open.count(go.GetInstanceID());
  row.picked = &go == picked;
  row.active = go.activeInHierarchy();
  rows.push_back(row);
  if (!row.open) return;
  for (Transform* child : go.transform()->children())
    AddRows(*child->gameObject(), depth + 1, open, picked, rows);
}

int OrdinalOf(const GameObject& go, const Component& c) {
  int n = 0;
  for (const auto& other : go.components()) {
    if (other.get() == &c) break;
    n += other->GetType().IsA(c.GetType());
  }
  return n;
}

// The nearest distance along `ray` at which it enters the box [lo, hi] of `t`'s space; false for a miss.
bool HitsBox(const Transform& t, const Ray& ray, Vector3 lo, Vector3 hi, float& distance) {
  // Two points of the ray in the box's space: the parameter stays the world distance.
  const Vector3 o = t.InverseTransformPoint(ray.origin);
  const Vector3 d = t.InverseTransformPoint(ray.origin + ray.direction) - o;
  float enter = 0, leave = std::numeric_limits<float>::max();
  const float os[3] = {o.x, o.y, o.z}, ds[3] = {d.x, d.y, d.z}, los[3] = {lo.x, lo.y, lo.z},
              his[3] = {hi.x, hi.y, hi.z};
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(ds[i]) < 1e-9f) {
      if (os[i] < los[i] || os[i] > his[i]) return false;
      continue;
    }
    float a = (los[i] - os[i]) / ds[i], b = (his[i] - os[i]) / ds[i];
    if (a > b) std::swap(a, b);
    enter = std::max(enter, a);
    leave = std::min(leave, b);
    if (enter > leave) return false;
  }
  distance = enter;
  return true;
}

}  // namespace

void Inspector::Follow(Scene& scene) {
  if (scene_ == &scene && scenePath_ == scene.path()) return;
  const bool reread = !scenePath_.empty() && scenePath_ == scene.path();
  scene_ = &scene;
  scenePath_ = scene.path();
  open_.clear();
  pending_.clear();
  Pick(reread ? pickedAt_.In(scene) : nullptr);
}

std::vector<InspectorTreeRow> Inspector::Tree() const {
  std::vector<InspectorTreeRow> rows;
  if (!scene_) return rows;
  for (GameObject* root : scene_->GetRootGameObjects()) AddRows(*root, 0, open_, picked_.get(), rows);
  return rows;
}

void Inspector::SetOpen(GameObject* object, bool open) {
  if (!object) return;
  if (open)
    open_.insert(object->GetInstanceID());
  else
    open_.erase(object->GetInstanceID());
}

void Inspector::Pick(GameObject* object) {
  picked_ = object;
  pickedAt_ = object ? ObjectAddress::Of(*object) : ObjectAddress{};
  if (!object) return;
  for (Transform* t = object->transform()->parent(); t; t = t->parent()) SetOpen(t->gameObject(), true);
}

GameObject* Inspector::ObjectAt(const Camera& camera, float x, float y, const Scene& scene) {
  const Ray ray = camera.ScreenPointToRay(Vector3(x, y, 0));
  RaycastHit hit;
  if (Physics::Raycast(ray, hit, camera.farClipPlane, Physics::AllLayers, QueryTriggerInteraction::Ignore) &&
      hit.collider)
    return hit.collider->gameObject();
  GameObject* best = nullptr;
  float nearest = camera.farClipPlane;
  for (const auto& go : scene.objects()) {
    if (!go->activeInHierarchy() || go->IsDestroyPending()) continue;
    auto* renderer = go->GetComponent<MeshRenderer>();
    auto* filter = go->GetComponent<MeshFilter>();
    if (!renderer || !renderer->enabled() || !filter || !filter->sharedMesh) continue;
    float distance = 0;
    if (HitsBox(*go->transform(), ray, filter->sharedMesh->boundsMin, filter->sharedMesh->boundsMax,
                distance) &&
        distance < nearest) {
      nearest = distance;
      best = go.get();
    }
  }
  return best;
}

std::vector<InspectorSection> Inspector::Sections() const {
  std::vector<InspectorSection> out;
  GameObject* go = picked_.get();
  if (!go) return out;
  const ObjectAddress at = ObjectAddress::Of(*go);
  auto edited = [&](const std::string& component, int ordinal, const std::string& key) {
    for (const FieldEdit& e : pending_)
      if (e.object == at && e.component == component && e.ordinal == ordinal && e.key == key) return true;
    return false;
  };

  InspectorSection own{"GameObject", nullptr, 0, {}};
  InspectorField active;
  active.key = "active";
  active.type = "bool";
  active.value = Value(go->activeSelf());
  active.desc = &TypeDescOf<bool>();
  active.edited = edited("", 0, "active");
  own.fields.push_back(active);
  out.push_back(own);

  InspectorSection transform{"Transform", go->transform(), 0, {}};
  for (const TransformKey& k : kTransformKeys) {
    InspectorField f;
    f.key = k.key;
    f.type = "Vector3";
    f.unit = k.angles ? "degrees" : std::string(k.key) == "position" ? "m" : "";
    f.value = go->transform()->GetType().FindProperty(k.property)->get(*go->transform());
    f.desc = &TypeDescOf<Vector3>();
    f.edited = edited("", 0, k.key);
    transform.fields.push_back(f);
  }
  out.push_back(transform);

  for (const auto& c : go->components()) {
    if (c.get() == go->transform()) continue;
    const TypeInfo& type = c->GetType();
    InspectorSection s{type.name, c.get(), OrdinalOf(*go, *c), {}};
    if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
      InspectorField f;
      f.key = "enabled";
      f.type = "bool";
      f.value = Value(b->enabled());
      f.desc = &TypeDescOf<bool>();
      f.edited = edited(type.name, s.ordinal, "enabled");
      s.fields.push_back(f);
    }
    for (const FieldInfo* info : type.AllFields()) {
      if (info->hidden) continue;
      InspectorField f;
      f.key = info->name;
      f.group = info->group;
      f.subgroup = info->subgroup;
      f.type = DescribeType(*info->type);
      f.unit = info->unit;
      f.limits = DescribeLimits(*info);
      f.condition = DescribeEditable(*info);
      f.desc = info->type;
      f.value = info->type->toValue(*info->type, info->access(c.get()));
      if (!info->editableWhen.empty()) {
        const FieldInfo* on = type.FindField(info->editableWhen.field);
        f.editable =
            on && on->type->toValue(*on->type, on->access(c.get())).ToJson() == info->editableWhen.value;
        if (!f.editable) f.readOnlyWhy = f.condition;
      }
      if (info->setOnlyInFiles) {
        f.editable = false;
        f.readOnlyWhy = "read when the scene builds it: edit the file";
      }
      f.edited = edited(type.name, s.ordinal, info->name);
      s.fields.push_back(f);
    }
    out.push_back(s);
  }
  return out;
}

bool Inspector::Edit(Component* component, const std::string& key, const std::vector<std::string>& subPath,
                     const Value& value, std::string& message) {
  GameObject* go = picked_.get();
  if (!go) {
    message = "nothing is picked";
    return false;
  }
  ResolvedMember r;
  r.object = go;
  r.component = component;
  std::string label = go->name() + ":";
  const TypeDesc* desc = nullptr;
  bool angles = false;
  bool objectKey = false;
  Behaviour* behaviour = nullptr;
  if (!component) {
    if (key != "active") {
      message = go->name() + " has no " + key;
      return false;
    }
    r.activeSelf = true;
    label += "GameObject.activeSelf";
    desc = &TypeDescOf<bool>();
    objectKey = true;
  } else if (component == go->transform()) {
    const TransformKey* k = FindTransformKey(key);
    if (!k) {
      message = "the Transform has no " + key;
      return false;
    }
    r.property = component->GetType().FindProperty(k->property);
    label += std::string("Transform.") + k->key;
    desc = &TypeDescOf<Vector3>();
    angles = k->angles;
    objectKey = true;
  } else {
    bool ours = false;
    for (const auto& c : go->components()) ours = ours || c.get() == component;
    if (!ours) {
      message = "the component is not on " + go->name();
      return false;
    }
    label += component->GetType().name + "." + key;
    if (key == "enabled" && (behaviour = dynamic_cast<Behaviour*>(component))) {
      desc = &TypeDescOf<bool>();
    } else {
      r.field = component->GetType().FindField(key);
      if (!r.field || r.field->hidden) {
        message = component->GetType().name + " has no field " + key + " read from files";
        return false;
      }
      desc = r.field->type;
    }
  }
  for (const std::string& seg : subPath) label += seg.front() == '[' ? seg : "." + seg;

  Value before, after;
  if (behaviour) {
    if (!subPath.empty() || !value.isBool()) {
      message = label + ": expected true or false, got " + value.Describe();
      return false;
    }
    before = Value(behaviour->enabled());
    behaviour->SetEnabled(value.asBool());
    after = Value(behaviour->enabled());
  } else {
    before = ReadMember(r);
    if (!WriteMember(r, subPath, value, label, message)) return false;
    after = ReadMember(r);
  }
  message = label + " = " + after.ToJson();
  Remember(*go, objectKey ? nullptr : component, key, subPath, before, after, desc, angles);
  return true;
}

FieldEdit* Inspector::PendingFor(const ObjectAddress& object, const std::string& component, int ordinal,
                                 const std::string& key) {
  for (FieldEdit& e : pending_)
    if (e.object == object && e.component == component && e.ordinal == ordinal && e.key == key) return &e;
  return nullptr;
}

void Inspector::Remember(GameObject& object, Component* component, const std::string& key,
                         const std::vector<std::string>& subPath, const Value& before, const Value& after,
                         const TypeDesc* desc, bool angles) {
  const ObjectAddress at = ObjectAddress::Of(object);
  const std::string type = component ? component->GetType().name : std::string();
  const int ordinal = component ? OrdinalOf(object, *component) : 0;
  if (FieldEdit* e = PendingFor(at, type, ordinal, key)) {
    e->value = after;
    // Once the whole value was set, all of it is written; else each part set.
    if (subPath.empty())
      e->parts.clear();
    else if (!e->parts.empty() && std::find(e->parts.begin(), e->parts.end(), subPath) == e->parts.end())
      e->parts.push_back(subPath);
    return;
  }
  FieldEdit e;
  e.object = at;
  e.component = type;
  e.ordinal = ordinal;
  e.key = key;
  e.value = after;
  e.original = before;
  e.desc = desc;
  e.angles = angles;
  if (!subPath.empty()) e.parts.push_back(subPath);
  pending_.push_back(std::move(e));
}

bool Inspector::Save(bool applyToTemplate, std::string& message) {
  if (pending_.empty()) {
    message = "nothing to save";
    return true;
  }
  if (!scene_ || scenePath_.empty()) {
    message = "the scene was not read from a file";
    return false;
  }
  std::vector<std::string> written;
  if (!SaveSceneEdits(scenePath_, pending_, applyToTemplate, written, message)) return false;
  message = "saved " + std::to_string(pending_.size()) + (pending_.size() == 1 ? " edit" : " edits") + " to";
  for (size_t i = 0; i < written.size(); ++i) message += (i ? ", " : " ") + written[i];
  if (written.empty()) message = "the files already held every edit";
  pending_.clear();
  return true;
}

}  // namespace vesk
