#include "app/inspector/scene_edits.h"

#include <cmath>
#include <cstdlib>

#include "app/inspector/json_spans.h"
#include "platform/core/asset.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/json.h"
#include "platform/core/output_file.h"
#include "platform/core/reflect.h"
#include "platform/core/scene.h"
#include "platform/core/transform.h"
#include "platform/core/type_info.h"
#include "platform/io/scene_file.h"

namespace vesk {
namespace {

std::string Quote(const std::string& s) {
  return Value(s).ToJson();
}

bool FloatKind(const TypeDesc* d) {
  if (!d) return false;
  switch (d->kind) {
    case TypeDesc::Kind::Float:
    case TypeDesc::Kind::Vector2:
    case TypeDesc::Kind::Vector3:
    case TypeDesc::Kind::Quaternion:
    case TypeDesc::Kind::Color:
      return true;
    default:
      return false;
  }
}

bool VectorKind(const TypeDesc* d) {
  return d && (d->kind == TypeDesc::Kind::Vector2 || d->kind == TypeDesc::Kind::Vector3 ||
               d->kind == TypeDesc::Kind::Quaternion);
}

// The type of a part of a value of type `d`: a list's element, a record's field, a vector's number.
const TypeDesc* PartDesc(const TypeDesc* d, const std::string* key) {
  if (!d) return nullptr;
  if (FloatKind(d)) return &TypeDescOf<float>();
  if (d->kind == TypeDesc::Kind::List && d->element) return d->element();
  if (d->kind == TypeDesc::Kind::Record && key && d->recordFields)
    for (const FieldInfo& f : *d->recordFields())
      if (f.name == *key) return f.type;
  return nullptr;
}

// Whether the file's value already says what `v` says, as the game reads it: the same float, an
// enum's index for its name, an angle a turn away.
bool SameValue(const JsonSpan& s, const Value& v, const TypeDesc* d, bool angles) {
  const std::vector<std::string>* names =
      d && d->kind == TypeDesc::Kind::Enum && d->enumNames ? d->enumNames() : nullptr;
  switch (v.kind()) {
    case Value::Kind::Null:
      return s.kind == JsonSpan::Kind::Null;
    case Value::Kind::Bool:
      return s.kind == JsonSpan::Kind::Bool && s.boolean == v.asBool();
    case Value::Kind::Number: {
      if (s.kind != JsonSpan::Kind::Number) return false;
      const double a = s.number, b = v.asNumber();
      if (angles) {
        const double turn = std::fmod(std::fabs(a - b), 360.0);
        return turn < 1e-3 || turn > 360.0 - 1e-3;
      }
      if (FloatKind(d)) return static_cast<float>(a) == static_cast<float>(b);
      return a == b;
    }
    case Value::Kind::String:
      if (s.kind == JsonSpan::Kind::String) return s.text == v.asString();
      if (names && s.kind == JsonSpan::Kind::Number && s.number >= 0 &&
          s.number < static_cast<double>(names->size()))
        return (*names)[static_cast<size_t>(s.number)] == v.asString();
      return false;
    default:
      return false;
  }
}

const Value* PartOf(const Value* v, size_t index) {
  return v && v->isArray() && index < v->size() ? &v->asArray()[index] : nullptr;
}
const Value* PartOf(const Value* v, const std::string& key) {
  return v && v->isObject() ? v->Find(key) : nullptr;
}
bool Changed(const Value* original, const Value& now) {
  return !original || !(*original == now);
}

// Makes the file's value `s` say `v`, touching only the parts that differ: a vector whose y
// changed has its y rewritten, nothing else.
void Merge(std::string_view text, const JsonSpan& s, const Value& v, const Value* original, const TypeDesc* d,
           bool angles, TextEdits& edits) {
  if (SameValue(s, v, d, angles)) return;
  if (s.kind == JsonSpan::Kind::Array && v.isArray() && !s.elements.empty() &&
      s.elements.size() <= v.size()) {
    for (size_t i = 0; i < s.elements.size(); ++i)
      Merge(text, s.elements[i], v.asArray()[i], PartOf(original, i), PartDesc(d, nullptr), angles, edits);
    bool extraChanged = false;
    for (size_t i = s.elements.size(); i < v.size(); ++i)
      extraChanged = extraChanged || Changed(PartOf(original, i), v.asArray()[i]);
    // Parts the file leaves out keep their defaults: written only when the edit changed them.
    if (extraChanged)
      for (size_t i = s.elements.size(); i < v.size(); ++i)
        edits.AppendElement(text, s, InlineJson(v.asArray()[i]));
    return;
  }
  if (s.kind == JsonSpan::Kind::Object && !s.keys.empty() && v.isObject()) {
    for (const auto& [key, part] : v.asObject()) {
      if (const JsonSpan* there = s.Find(key))
        Merge(text, *there, part, PartOf(original, key), PartDesc(d, &key), angles, edits);
      else if (Changed(PartOf(original, key), part))
        edits.InsertMember(text, s, key, InlineJson(part));
    }
    return;
  }
  if (s.kind == JsonSpan::Kind::Object && !s.keys.empty() && v.isArray() && VectorKind(d)) {
    static const char* const kAxes[] = {"x", "y", "z", "w"};
    for (size_t i = 0; i < v.size() && i < 4; ++i) {
      if (const JsonSpan* there = s.Find(kAxes[i]))
        Merge(text, *there, v.asArray()[i], PartOf(original, i), PartDesc(d, nullptr), angles, edits);
      else if (Changed(PartOf(original, i), v.asArray()[i]))
        edits.InsertMember(text, s, kAxes[i], InlineJson(v.asArray()[i]));
    }
    return;
  }
  edits.Replace(s.begin, s.end, InlineJson(v));
}

int AxisIndex(const std::string& seg) {
  if (seg == "x" || seg == "r") return 0;
  if (seg == "y" || seg == "g") return 1;
  if (seg == "z" || seg == "b") return 2;
  if (seg == "w" || seg == "a") return 3;
  return -1;
}

// Merges only the part of the value at `part` ("y", "[2]", "Sub"), where the file holds it; where
// it does not, the value from there down.
void MergePart(std::string_view text, const JsonSpan& s, const Value& v, const Value* original,
               const TypeDesc* d, bool angles, const std::vector<std::string>& part, size_t step,
               TextEdits& edits) {
  if (step >= part.size()) return Merge(text, s, v, original, d, angles, edits);
  const std::string& seg = part[step];
  int index = AxisIndex(seg);
  if (seg.front() == '[') index = std::atoi(seg.c_str() + 1);
  const std::string key = seg.front() == '[' ? std::string() : seg;
  const Value* next = v.isArray() && index >= 0 ? PartOf(&v, static_cast<size_t>(index))
                      : v.isObject()            ? PartOf(&v, key)
                                                : nullptr;
  const JsonSpan* there = nullptr;
  if (s.kind == JsonSpan::Kind::Array && index >= 0 && static_cast<size_t>(index) < s.elements.size())
    there = &s.elements[static_cast<size_t>(index)];
  else if (s.kind == JsonSpan::Kind::Object && !key.empty())
    there = s.Find(key);
  if (!next || !there) return Merge(text, s, v, original, d, angles, edits);
  const Value* nextOriginal =
      v.isArray() ? PartOf(original, static_cast<size_t>(index)) : PartOf(original, key);
  MergePart(text, *there, *next, nextOriginal, PartDesc(d, key.empty() ? nullptr : &key), angles, part,
            step + 1, edits);
}

// Where in a file one edit goes.
struct Location {
  std::string file;
  std::string pointer;  // the object or component that holds the key, or the placement
  bool isOverride = false;
  std::string overridePath, component;
  int index = 0;
  const FieldEdit* edit = nullptr;
  bool onlyIfPresent = false;  // the scene's own override of a value the template now holds
};

// An edit bound for a template file: the object below the placement's root.
struct TemplateEdit {
  std::string file;
  size_t below;  // the first step inside the copy: the template's root is the step before it
  const FieldEdit* edit;
};

std::string Joined(const std::vector<std::pair<std::string, int>>& steps, size_t from) {
  std::string out;
  for (size_t i = from; i < steps.size(); ++i) out += (out.empty() ? "" : "/") + steps[i].first;
  return out;
}

GameObject* Child(const std::vector<GameObject*>& candidates, const std::pair<std::string, int>& step) {
  int seen = 0;
  for (GameObject* go : candidates)
    if (go->name() == step.first && seen++ == step.second) return go;
  return nullptr;
}

std::vector<GameObject*> ChildrenOf(const GameObject& go) {
  std::vector<GameObject*> out;
  for (Transform* t : go.transform()->children()) out.push_back(t->gameObject());
  return out;
}

// The object of `steps` (from `root` when given, else from the scene's roots).
GameObject* Find(Scene& scene, GameObject* root, const std::vector<std::pair<std::string, int>>& steps,
                 size_t from) {
  GameObject* at = root;
  for (size_t i = from; i < steps.size(); ++i) {
    at = Child(at ? ChildrenOf(*at) : scene.GetRootGameObjects(), steps[i]);
    if (!at) return nullptr;
  }
  return at;
}

// The component an edit names on `go`, and its place among the object's components of its type.
Component* ComponentOf(GameObject& go, const FieldEdit& e) {
  const TypeInfo* type = TypeRegistry::Find(e.component);
  if (!type) return nullptr;
  int seen = 0;
  for (const auto& c : go.components())
    if (c->GetType().IsA(*type) && seen++ == e.ordinal) return c.get();
  return nullptr;
}

// Finds where each edit goes in one built file. `root` is the template's root for a template file
// (the steps then start below it, at `from`), null for a scene.
bool Locate(const std::string& file, Scene& built, const SceneFile::SourcePaths& sources, GameObject* root,
            const std::vector<std::pair<const FieldEdit*, size_t>>& edits, bool applyToTemplate,
            const std::map<std::string, std::string>& prefabOf, std::vector<Location>& out,
            std::vector<TemplateEdit>& toTemplates, std::string& error) {
  for (const auto& [e, from] : edits) {
    GameObject* go = Find(built, root, e->object.steps, from);
    if (!go) {
      error = file + ": holds no object " + Quote(e->object.Describe()) + " (made while the game ran?)";
      return false;
    }
    // The object's own entry in the file, or the placement of the template copy it lies in.
    GameObject* listed = go;
    size_t depth = e->object.steps.size() - 1;
    while (listed && !sources.count(listed)) {
      Transform* p = listed->transform()->parent();
      listed = p ? p->gameObject() : nullptr;
      --depth;
    }
    if (!listed) {
      error = file + ": " + Quote(e->object.Describe()) + " is not described in it";
      return false;
    }
    const std::string& listedAt = sources.at(listed);
    auto prefab = prefabOf.find(listedAt);
    Component* c = nullptr;
    if (!e->component.empty()) {
      c = ComponentOf(*go, *e);
      if (!c) {
        error = file + ": " + Quote(e->object.Describe()) + " has no " + e->component +
                (e->ordinal ? " #" + std::to_string(e->ordinal) : "");
        return false;
      }
    }
    if (e->component.empty() ? listed == go : sources.count(c)) {
      Location here;
      here.file = file;
      here.pointer = sources.at(e->component.empty() ? static_cast<const Object*>(go) : c);
      here.edit = e;
      out.push_back(here);
      continue;
    }
    if (prefab == prefabOf.end()) {
      error = file + ": " + Quote(e->object.Describe()) + " is not described in it";
      return false;
    }
    const size_t below = depth + 1;  // the first step inside the copy
    Location o;
    o.file = file;
    o.pointer = listedAt;
    o.isOverride = true;
    o.overridePath = below < e->object.steps.size() ? Joined(e->object.steps, below) : ".";
    if (c) o.component = c->GetType().name;
    o.edit = e;
    if (c) {
      // The override's index counts the target's components of the named type before it.
      for (const auto& other : go->components()) {
        if (other.get() == c) break;
        o.index += other->GetType().IsA(c->GetType());
      }
    }
    if (applyToTemplate) {
      toTemplates.push_back(TemplateEdit{Assets::FullPath(prefab->second), below, e});
      // A value the scene overrides here keeps saying what the template now says.
      o.onlyIfPresent = true;
      if (c) out.push_back(o);
      continue;
    }
    if (!c) {
      error = "the " + e->key + " of " + Quote(e->object.Describe()) + " comes from the template " +
              prefab->second + ": save it with \"apply to template\"";
      return false;
    }
    for (size_t i = below; i < e->object.steps.size(); ++i)
      if (e->object.steps[i].second != 0) {
        error = Quote(e->object.Describe()) + " shares its name with an object before it in the template " +
                prefab->second + ", which an override cannot tell apart: save it with \"apply to template\"";
        return false;
      }
    out.push_back(o);
  }
  return true;
}

// The placements of a file: the JSON pointer of each object that places a template, and the template.
void CollectPlacements(const JsonSpan& s, const std::string& pointer,
                       std::map<std::string, std::string>& out) {
  if (s.kind == JsonSpan::Kind::Object) {
    if (const JsonSpan* p = s.Find("prefab"); p && p->kind == JsonSpan::Kind::String)
      out[pointer.empty() ? "/" : pointer] = p->text;
    for (size_t i = 0; i < s.keys.size(); ++i)
      CollectPlacements(s.elements[i], pointer + "/" + s.keys[i].name, out);
  } else if (s.kind == JsonSpan::Kind::Array) {
    for (size_t i = 0; i < s.elements.size(); ++i)
      CollectPlacements(s.elements[i], pointer + "/" + std::to_string(i), out);
  }
}

std::string PathOf(const JsonSpan& entry) {
  const JsonSpan* p = entry.Find("path");
  const std::string path = p && p->kind == JsonSpan::Kind::String ? p->text : ".";
  return path.empty() ? "." : path;
}

// Makes the change of one location in `text`.
bool Apply(std::string& text, const Location& at, std::string& error) {
  JsonSpan doc;
  if (!ScanJson(text, doc, error)) {
    error = at.file + ": " + error;
    return false;
  }
  const JsonSpan* holder = SpanAtPointer(doc, at.pointer);
  if (!holder || holder->kind != JsonSpan::Kind::Object) {
    error = at.file + ": " + at.pointer + ": not an object";
    return false;
  }
  const FieldEdit& e = *at.edit;
  TextEdits edits;
  const JsonSpan* target = holder;
  if (at.isOverride) {
    const JsonSpan* list = holder->Find("overrides");
    // The last override of this component sets the field (the one read last wins).
    const JsonSpan* entry = nullptr;
    const JsonSpan* withKey = nullptr;
    for (size_t i = 0; list && list->kind == JsonSpan::Kind::Array && i < list->elements.size(); ++i) {
      const JsonSpan& o = list->elements[i];
      if (o.kind != JsonSpan::Kind::Object) continue;
      const JsonSpan* type = o.Find("component");
      const JsonSpan* index = o.Find("index");
      if (PathOf(o) != at.overridePath || !type || type->text != at.component) continue;
      if ((index && index->kind == JsonSpan::Kind::Number ? static_cast<int>(index->number) : 0) != at.index)
        continue;
      entry = &o;
      if (o.Find(e.key)) withKey = &o;
    }
    if (withKey) entry = withKey;
    if (!entry) {
      if (at.onlyIfPresent) return true;
      std::string item = "{\"path\": " + Quote(at.overridePath) + ", \"component\": " + Quote(at.component);
      if (at.index) item += ", \"index\": " + std::to_string(at.index);
      item += ", " + Quote(e.key) + ": " + InlineJson(e.value) + "}";
      if (list && list->kind == JsonSpan::Kind::Array)
        edits.AppendElement(text, *list, item);
      else if (!list)
        edits.InsertMember(text, *holder, "overrides", "[" + item + "]");
      else {
        error = at.file + ": " + at.pointer + "/overrides: not a list";
        return false;
      }
      text = edits.Apply(text);
      return true;
    }
    target = entry;
  }
  const Value* original = e.original.isNull() ? nullptr : &e.original;
  if (const JsonSpan* there = target->Find(e.key)) {
    if (e.parts.empty())
      Merge(text, *there, e.value, original, e.desc, e.angles, edits);
    else
      for (const auto& part : e.parts)
        MergePart(text, *there, e.value, original, e.desc, e.angles, part, 0, edits);
  } else if (!at.onlyIfPresent)
    edits.InsertMember(text, *target, e.key, InlineJson(e.value));
  text = edits.Apply(text);
  return true;
}

// Builds `file` as the game reads it and hands what was built to `look`.
bool BuildFile(const std::string& file, const SceneFile::Inspector& look, std::string& error) {
  std::string problems;
  if (SceneFile::Check(file, problems, look)) return true;
  error = problems.empty() ? file + ": cannot be read" : problems;
  return false;
}

}  // namespace

ObjectAddress ObjectAddress::Of(const GameObject& object) {
  ObjectAddress a;
  for (const GameObject* go = &object; go;) {
    Transform* parent = go->transform()->parent();
    std::vector<GameObject*> siblings;
    if (parent)
      siblings = ChildrenOf(*parent->gameObject());
    else if (go->scene())
      siblings = go->scene()->GetRootGameObjects();
    int before = 0;
    for (GameObject* s : siblings) {
      if (s == go) break;
      before += s->name() == go->name();
    }
    a.steps.insert(a.steps.begin(), {go->name(), before});
    go = parent ? parent->gameObject() : nullptr;
  }
  return a;
}

GameObject* ObjectAddress::In(Scene& scene) const {
  return steps.empty() ? nullptr : Find(scene, nullptr, steps, 0);
}

std::string ObjectAddress::Describe() const {
  // Appended piece by piece: g++ 12 at -O2 and above reads `"/" + name + ...` as an overlapping
  // memcpy of impossible size (a -Wrestrict false positive in <string>).
  std::string out;
  for (const auto& [name, n] : steps) {
    if (!out.empty()) out += '/';
    out += name;
    if (n) {
      out += '#';
      out += std::to_string(n);
    }
  }
  return out;
}

bool RewriteSceneFiles(const std::string& scenePath, const std::vector<FieldEdit>& edits,
                       bool applyToTemplate, std::map<std::string, std::string>& texts, std::string& error) {
  texts.clear();
  std::map<std::string, std::string> original;
  auto textOf = [&](const std::string& file, std::map<std::string, std::string>& placements) {
    std::string& t = original[file];
    if (t.empty() && !ReadFileText(file, t, error)) return false;
    JsonSpan doc;
    if (!ScanJson(t, doc, error)) {
      error = file + ": " + error;
      return false;
    }
    CollectPlacements(doc, "", placements);
    return true;
  };
  std::map<std::string, std::string> placements;
  if (!textOf(scenePath, placements)) return false;
  std::vector<std::pair<const FieldEdit*, size_t>> sceneEdits;
  for (const FieldEdit& e : edits) {
    if (e.object.steps.empty()) {
      error = "an edit names no object";
      return false;
    }
    sceneEdits.push_back({&e, 0});
  }
  std::vector<Location> locations;
  std::vector<TemplateEdit> toTemplates;
  // Builds `file` as `vesk check` would and finds where each edit is written in it: in a scene
  // from its roots, in a template below its root (the placed copy's root). Edits that belong to a
  // template the scene places are added to `toTemplates` when `applyToTemplate`.
  auto locateIn = [&](const std::string& file, bool isSceneFile,
                      const std::vector<std::pair<const FieldEdit*, size_t>>& here, bool toTemplate,
                      const std::map<std::string, std::string>& placed) {
    bool located = false;
    std::string locateError;
    if (!BuildFile(
            file,
            [&](Scene& built, const SceneFile::SourcePaths& sources, bool isScene, std::string& problem) {
              GameObject* root = nullptr;
              if (isSceneFile && !isScene) {
                problem = file + ": not a scene (no \"objects\")";
                return false;
              }
              if (!isSceneFile) {
                const auto roots = built.GetRootGameObjects();
                if (isScene || roots.empty()) {
                  problem = file + ": not a template";
                  return false;
                }
                root = roots[0];
              }
              located = Locate(file, built, sources, root, here, toTemplate, placed, locations, toTemplates,
                               locateError);
              return true;
            },
            error))
      return false;
    if (!located) error = locateError;
    return located;
  };
  if (!locateIn(scenePath, true, sceneEdits, applyToTemplate, placements)) return false;
  // Edits bound for templates, one file at a time (they place no further edits in templates).
  std::map<std::string, std::vector<std::pair<const FieldEdit*, size_t>>> byTemplate;
  for (const TemplateEdit& t : toTemplates) byTemplate[t.file].push_back({t.edit, t.below});
  for (const auto& [file, here] : byTemplate) {
    std::map<std::string, std::string> inner;
    if (!textOf(file, inner) || !locateIn(file, false, here, false, inner)) return false;
  }
  std::map<std::string, std::string> changed = original;
  for (const Location& at : locations)
    if (!Apply(changed[at.file], at, error)) return false;
  for (const auto& [file, text] : changed)
    if (text != original[file]) texts[file] = text;
  return true;
}

bool SaveSceneEdits(const std::string& scenePath, const std::vector<FieldEdit>& edits, bool applyToTemplate,
                    std::vector<std::string>& written, std::string& error) {
  written.clear();
  std::map<std::string, std::string> texts;
  if (!RewriteSceneFiles(scenePath, edits, applyToTemplate, texts, error)) return false;
  for (const auto& [file, text] : texts) {
    if (!WriteOutputFile(file, "the scene file", text, error)) return false;
    written.push_back(file);
  }
  return true;
}

}  // namespace vesk
