/*
 * Turns JSON documents into trees of objects, for scenes going into the world, for templates and
 * for checking a file. A builder first creates objects and components, cloning a template where an
 * object names one, and queues component fields and overrides; a second pass then reads those,
 * when references to objects later in the file can be found. Both passes report to one read
 * context, which tracks the JSON path and resolves references. Queued work points into the parsed
 * document, so the document must outlive the builder. Registered scene names, the templates in
 * progress and the checking flag are shared by all loads, and nothing here locks them.
 */
#include "platform/io/scene_file.h"

#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <system_error>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/checked_path.h"
#include "platform/core/component.h"
#include "platform/core/layer_mask.h"
#include "platform/core/limits.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/io/json_file.h"

namespace vesk {
namespace {

std::map<std::string, std::string>& RegisteredPaths() {
  // Created on first use, so a name registered during the static initialisation of another file
  // finds a live map.
  static std::map<std::string, std::string> paths;
  return paths;
}

// Templates being built right now: a template that places itself (directly or
// through others) would never finish.
std::set<std::string>& TemplatesInProgress() {
  // LoadTemplate keeps a file's full path in here while it builds it. Nested templates are loaded
  // during that time, so meeting a path already in the set means a cycle.
  static std::set<std::string> s;
  return s;
}

bool IsCommentKey(const std::string& k) {
  // Searching backwards from position 0 can match only at the start: "//note" is a comment key,
  // "a//b" is not.
  return k == "comment" || k.rfind("//", 0) == 0;
}

// Finds an object by a path of names. In a scene the first name is a root
// object; in a template the path starts below the template's root ("." is the root).
GameObject* FindByPath(Scene& scene, GameObject* templateRoot, const std::string& path) {
  // An empty path also means the template's root, just as "." does.
  if (templateRoot) {
    if (path.empty() || path == ".") return templateRoot;
    Transform* t = templateRoot->transform()->Find(path);
    return t ? t->gameObject() : nullptr;
  }
  // "Ship/Arm/Hand" splits into the root name "Ship" and the rest "Arm/Hand"; with no slash the
  // whole path is the root name. Roots may share a name, so when the rest is not found under one
  // of them the search goes on to the next.
  size_t slash = path.find('/');
  std::string rootName = path.substr(0, slash);
  for (GameObject* root : scene.GetRootGameObjects()) {
    if (root->name() != rootName) continue;
    if (slash == std::string::npos) return root;
    if (Transform* t = root->transform()->Find(path.substr(slash + 1))) return t->gameObject();
  }
  return nullptr;
}

// Resolves the references met while fields are read, looking in the scene under construction or,
// once templateRoot is set, below that root. A reference that fails is reported here with as much
// of its cause as can be found, and the caller gets null.
class SceneReadContext : public ReadContext {
 public:
  SceneReadContext(const std::string& file, Scene& scene) : ReadContext(file), scene_(scene) {}
  // Null while a scene is read. LoadTemplate sets it between the two passes, which is early enough
  // because object references are resolved only in the second.
  GameObject* templateRoot = nullptr;
  /// The objects of this file that are copies of a template, and the template each came from.
  std::map<const GameObject*, std::string> copiedFrom;
  /// `vesk check`: a scene name must also name a scene that exists, as LoadScene requires.
  bool resolveSceneNames = false;

  // While checking, a name goes through the same resolver the scene loader uses, so its refusal
  // messages are the ones a real load would give.
  bool CheckSceneName(const std::string& name) override {
    if (!resolveSceneNames) return ReadContext::CheckSceneName(name);
    std::string path, error;
    if (SceneFile::ResolveSceneName(name, path, error)) return true;
    Fail(error);
    return false;
  }

  // Accepts three forms: a plain path string, an object with "ref" and an optional "component", or
  // an object with "prefab", which is looked at before "ref". The first two find something in the
  // file being built. Null is returned only after a failure has been reported.
  Object* ResolveObject(const Value& v, const TypeInfo* wanted) override {
    std::string path;
    std::string componentName;
    if (v.isString()) {
      path = v.asString();
    } else if (v.isObject()) {
      if (const Value* p = v.Find("prefab")) {
        if (!p->isString()) {
          Fail("expected a template path, got " + p->Describe());
          return nullptr;
        }
        std::string error;
        auto prefab = Assets::Load<Prefab>(p->asString(), error);
        if (!prefab) {
          Fail(error);
          return nullptr;
        }
        // This yields the loaded template's own root, or a component on it; no copy is made in the
        // scene.
        return Pick(prefab->root(), wanted, "", p->asString());
      }
      const Value* r = v.Find("ref");
      if (!r || !r->isString()) {
        Fail("expected a reference {\"ref\": \"Object/Path\"} or {\"prefab\": \"prefabs/File.json\"}, got " +
             v.Describe());
        return nullptr;
      }
      path = r->asString();
      if (const Value* c = v.Find("component")) {
        if (!c->isString()) {
          Fail("expected a component type name, got " + c->Describe());
          return nullptr;
        }
        componentName = c->asString();
      }
    } else {
      Fail("expected a reference (an object path), got " + v.Describe());
      return nullptr;
    }
    GameObject* go = FindByPath(scene_, templateRoot, path);
    if (!go) {
      // The deepest object the path does reach: when it is a copy of a template, the template is
      // the file at fault (emptied, or its objects renamed).
      GameObject* reached = nullptr;
      size_t cut = path.size();
      // Cuts the path back one name at a time. For "A/B/C" it tries "A/B" (cut 3), then "A" (cut
      // 1); if "A" is found, cut stays 1 and the message names "B/C" as missing. The loop ends
      // with nothing reached when no slash is left or the only one left is the leading character,
      // and cut is then not used.
      while (!reached && (cut = path.rfind('/', cut == 0 ? 0 : cut - 1)) != std::string::npos && cut > 0)
        reached = FindByPath(scene_, templateRoot, path.substr(0, cut));
      Fail("dangling reference: no object at " + Quoted(path) +
           (reached ? FromTemplate(reached, path.substr(cut + 1)) : std::string()));
      return nullptr;
    }
    return Pick(go, wanted, componentName, path);
  }

 private:
  // "; OBJECT is a copy of the template FILE, which holds no MISSING" when `go` lies inside a copy
  // of a template (else empty): a reference into a template names the template.
  std::string FromTemplate(const GameObject* go, const std::string& missing) const {
    // Only the root of each copy is in copiedFrom, so the climb starts at the object itself and
    // stops at the nearest ancestor that is one. An empty `missing` means the object was found but
    // lacks the component, which changes the wording.
    for (const Transform* t = go->transform(); t; t = t->parent()) {
      auto it = copiedFrom.find(t->gameObject());
      if (it == copiedFrom.end()) continue;
      const std::string under = t->gameObject() == go ? std::string() : " under " + Quoted(go->name());
      return "; " + Quoted(t->gameObject()->name()) + " is a copy of the template " + it->second +
             (missing.empty()
                  ? ", which gives" + (under.empty() ? std::string(" it") : under) + " no such component"
                  : ", which holds no " + Quoted(missing) + under);
    }
    return {};
  }

  // Chooses what a reference yields. With neither a wanted type nor a component name it is the
  // object; with only a component name it is still the object, provided it has that component;
  // with a wanted type it is the component.
  Object* Pick(GameObject* go, const TypeInfo* wanted, const std::string& componentName,
               const std::string& path) {
    if (!wanted && componentName.empty()) return go;
    const TypeInfo* type = wanted;
    if (!componentName.empty()) {
      const TypeInfo* named = TypeRegistry::Find(componentName);
      if (!named) {
        Fail("unknown component type " + Quoted(componentName));
        return nullptr;
      }
      // The named type may be the wanted one or derived from it, and the search then uses the
      // narrower named type.
      if (wanted && !named->IsA(*wanted)) {
        Fail("a " + componentName + " cannot stand where a " + wanted->name + " is expected");
        return nullptr;
      }
      type = named;
    }
    if (!wanted && type) {
      // A field that holds an object, given a component: the component's object.
      Component* c = go->GetComponent(*type);
      if (!c) {
        Fail("dangling reference: " + Quoted(path) + " has no " + type->name + FromTemplate(go, ""));
        return nullptr;
      }
      return go;
    }
    if (type == &Transform::StaticType()) return go->transform();
    Component* c = go->GetComponent(*type);
    if (!c) {
      Fail("dangling reference: " + Quoted(path) + " has no " + type->name + FromTemplate(go, ""));
      return nullptr;
    }
    return c;
  }

  Scene& scene_;
};

// A component whose fields wait for the second pass. `json` points into the parsed document and is
// not owned; `path` is where the component stood, so that later failures can be reported there.
struct PendingComponent {
  Component* component;
  const Value* json;
  std::vector<std::string> path;
};

// Set while `vesk check` reads a file: names of scenes must then name one that exists.
bool g_checking = false;

// Builds the objects of one file. Call BuildObject or BuildObjectList first and ReadFields once
// after it: the queues are not emptied, so a second call would apply everything again. The outcome
// is in ctx().failed(), since some return values leave problems out.
class Builder {
 public:
  Builder(const std::string& file, Scene& scene, SceneFile::SourcePaths* sources = nullptr,
          std::vector<SceneFile::Placement>* placements = nullptr)
      : ctx_(file, scene), scene_(scene), sources_(sources), placements_(placements) {
    // The flag is copied when the builder is made, so it must be set before then.
    ctx_.resolveSceneNames = g_checking;
  }

  SceneReadContext& ctx() { return ctx_; }

  // Returns null only when no object could be made. A bad key or child still gives back the
  // object, with the problem recorded in the context alone, so a non-null result does not mean the
  // description was good.
  GameObject* BuildObject(const Value& v, Transform* parent) {
    if (!v.isObject()) {
      ctx_.Fail("expected an object description, got " + v.Describe());
      return nullptr;
    }
    if (TooManyObjects()) return nullptr;
    GameObject* go = nullptr;
    if (const Value* prefab = v.Find("prefab")) {
      PathScope s(ctx_, "prefab");
      if (!prefab->isString()) {
        ctx_.Fail("expected a template path, got " + prefab->Describe());
        return nullptr;
      }
      std::string error;
      auto tmpl = Assets::Load<Prefab>(prefab->asString(), error);
      if (!tmpl) {
        ctx_.Fail(error);
        return nullptr;
      }
      // A copy brings in the template's whole scene at once, so all of its objects are counted
      // before cloning starts. With room for three more, a template of three fits and one of four
      // is refused.
      if (TooManyObjects(tmpl->root()->scene() ? tmpl->root()->scene()->objects().size() : 1)) return nullptr;
      go = GameObject::CloneInto(tmpl->root(), scene_, parent, false);
      ctx_.copiedFrom[go] = Assets::FullPath(prefab->asString());
      // CloneInto leaves the root inactive until its real state is known.
      go->SetActive(tmpl->root()->activeSelf());
    } else {
      go = scene_.CreateGameObject("GameObject", parent);
    }
    // The "prefab" path scope has closed by now, so the pointer noted here and in the placement
    // names the object, not its "prefab" key. Objects cloned below it get no entry of their own.
    Record(go);
    if (placements_ && v.Find("prefab"))
      placements_->push_back({go, v.Find("prefab")->asString(), Pointer()});
    // A bad key is reported and the rest of the object still read, so one
    // check lists every problem; the build as a whole fails on any of them.
    for (const auto& [key, value] : v.asObject()) {
      PathScope s(ctx_, key);
      ApplyKey(go, key, value);
    }
    return go;
  }

  bool BuildObjectList(const Value& list, Transform* parent) {
    if (!list.isArray()) {
      ctx_.Fail("expected an array of objects, got " + list.Describe());
      return false;
    }
    bool ok = true;
    for (size_t i = 0; i < list.size(); ++i) {
      PathScope s(ctx_, std::to_string(i));
      // The call stands before `&& ok` so that later elements are still built, and their problems
      // reported, after one has failed.
      ok = BuildObject(list.asArray()[i], parent) != nullptr && ok;
    }
    return ok;
  }

  /// Whether `adding` more objects would take the scene past kMostObjectsInScene (said once).
  bool TooManyObjects(size_t adding = 1) {
    if (scene_.objects().size() + adding <= static_cast<size_t>(kMostObjectsInScene)) return false;
    if (!tooManyObjects_)
      ctx_.Fail("the file holds more than " + std::to_string(kMostObjectsInScene) +
                " objects (templates' objects included); the rest are not read");
    tooManyObjects_ = true;
    return true;
  }

  /// Fails for each rigid body that would gather more than kMostCollidersOnBody colliders
  /// (its own and those of the children it carries), as the physics would refuse them.
  void CheckCollidersPerBody() {
    // If either type is not registered there is nothing to count, and the check passes.
    const TypeInfo* body = TypeRegistry::Find("Rigidbody");
    const TypeInfo* collider = TypeRegistry::Find("Collider");
    if (!body || !collider) return;
    std::map<const GameObject*, long> gathered;
    for (const auto& o : scene_.objects()) {
      long n = 0;
      for (const auto& c : o->components()) n += c->GetType().IsA(*collider);
      if (n == 0) continue;
      // Each object's colliders go to the nearest body, starting from the object itself. A body
      // with 2 colliders and a bodiless child with 3 gathers 5; if the child has a body of its
      // own, the counts stay 2 and 3 because of the break. Colliders with no body above them are
      // not counted.
      for (Transform* t = o->transform(); t; t = t->parent())
        if (t->gameObject()->GetComponent(*body)) {
          gathered[t->gameObject()] += n;
          break;
        }
    }
    for (const auto& [go, n] : gathered)
      if (n > kMostCollidersOnBody)
        ctx_.Fail("the rigid body of " + Quoted(go->name()) + " gathers " + std::to_string(n) +
                  " colliders (at most " + std::to_string(kMostCollidersOnBody) + ")");
  }

  // Second pass: fields, once every object of the file exists so references resolve.
  bool ReadFields() {
    // Component fields come before overrides, so where both set the same field the override wins.
    // Overrides also run after all children and components exist, and can therefore reach those
    // this file added to a template copy.
    bool ok = true;
    for (const PendingComponent& p : pending_) {
      // The saved path is put back on the context while the entry is read, then popped by the same
      // count, or the next entry would be reported under the wrong place.
      for (const auto& seg : p.path) ctx_.Push(seg);
      ok = ReadComponentFields(*p.component, *p.json) && ok;
      for (size_t i = 0; i < p.path.size(); ++i) ctx_.Pop();
    }
    for (const auto& o : overrides_) {
      for (const auto& seg : o.path) ctx_.Push(seg);
      ok = ApplyOverride(o.root, *o.json) && ok;
      for (size_t i = 0; i < o.path.size(); ++i) ctx_.Pop();
    }
    return ok;
  }

 private:
  // The overrides of one object, held until the second pass. `root` is the object that carried the
  // key, and override paths are searched from it.
  struct PendingOverride {
    GameObject* root;
    const Value* json;
    std::vector<std::string> path;
  };

  std::vector<std::string> CurrentPath() const { return ctx_.segments(); }
  bool tooManyObjects_ = false;

  // Notes the JSON pointer an object or component was read from, for checks that name it.
  void Record(const Object* o) {
    if (sources_) (*sources_)[o] = Pointer();
  }
  // Joins the current segments into, for example, "/objects/0/components/1". At the top of the
  // document there are no segments and the result is "/".
  std::string Pointer() const {
    std::string path;
    for (const std::string& seg : ctx_.segments()) path += "/" + seg;
    return path.empty() ? "/" : path;
  }

  bool ApplyKey(GameObject* go, const std::string& key, const Value& value) {
    // "prefab" was dealt with in BuildObject, before the other keys, because the object itself
    // comes from it.
    if (IsCommentKey(key) || key == "prefab") return true;
    if (key == "name") {
      // The comma expression reports the failure first and then makes the function return false;
      // the same form is used throughout this class.
      if (!value.isString()) return ctx_.Fail("expected a string, got " + value.Describe()), false;
      go->SetName(value.asString());
    } else if (key == "tag") {
      if (!value.isString()) return ctx_.Fail("expected a tag name, got " + value.Describe()), false;
      // Tags, like layer names below, are judged by the project settings in force now, so the
      // project file has to be loaded before a scene that relies on it.
      if (!ProjectSettings::Get().IsTag(value.asString()))
        return ctx_.Fail("unknown tag " + Quoted(value.asString()) + " (tags are listed in project.json)"),
               false;
      go->SetTag(value.asString());
    } else if (key == "layer") {
      // Stays -1 for a number that is out of range or not whole: 31 is taken, 32 and 2.5 are not.
      // A negative answer to a name lookup ends in the same failure.
      int layer = -1;
      if (value.isNumber() && value.asNumber() >= 0 && value.asNumber() <= 31 &&
          value.asNumber() == std::floor(value.asNumber())) {
        layer = static_cast<int>(value.asNumber());
      } else if (value.isString()) {
        layer = LayerMask::NameToLayer(value.asString());
      }
      if (layer < 0)
        return ctx_.Fail("expected a layer (0..31 or a layer name), got " + value.Describe()), false;
      go->SetLayer(layer);
    } else if (key == "active") {
      if (!value.isBool()) return ctx_.Fail("expected true or false, got " + value.Describe()), false;
      go->SetActive(value.asBool());
    } else if (key == "position" || key == "scale") {
      // Starts from the object's present value, which for a template copy is the template's, so
      // whatever the reader does not set is kept.
      Vector3 v = key == "position" ? go->transform()->localPosition() : go->transform()->localScale();
      const TypeDesc& d = TypeDescOf<Vector3>();
      if (!d.fromValue(d, &v, value, ctx_)) return false;
      if (key == "position")
        go->transform()->SetLocalPosition(v);
      else
        go->transform()->SetLocalScale(v);
    } else if (key == "rotation") {
      Quaternion q = go->transform()->localRotation();
      const TypeDesc& d = TypeDescOf<Quaternion>();
      if (!d.fromValue(d, &q, value, ctx_)) return false;
      go->transform()->SetLocalRotation(q);
    } else if (key == "components") {
      if (!value.isArray())
        return ctx_.Fail("expected an array of components, got " + value.Describe()), false;
      bool ok = true;
      for (size_t i = 0; i < value.size(); ++i) {
        PathScope s(ctx_, std::to_string(i));
        ok = AddComponent(go, value.asArray()[i]) && ok;
      }
      return ok;
    } else if (key == "children") {
      // On a template copy these children are added to the ones the template brought.
      return BuildObjectList(value, go->transform());
    } else if (key == "overrides") {
      if (!value.isArray())
        return ctx_.Fail("expected an array of overrides, got " + value.Describe()), false;
      // The array check above must come first, because ApplyOverride later walks this value as an
      // array without testing it again.
      overrides_.push_back(PendingOverride{go, &value, CurrentPath()});
    } else {
      ctx_.Fail("unknown key " + Quoted(key) + " of an object");
      return false;
    }
    return true;
  }

  bool AddComponent(GameObject* go, const Value& v) {
    if (!v.isObject()) return ctx_.Fail("expected a component description, got " + v.Describe()), false;
    const Value* typeName = v.Find("type");
    if (!typeName || !typeName->isString()) {
      PathScope s(ctx_, "type");
      ctx_.Fail("a component needs \"type\": its type name");
      return false;
    }
    const TypeInfo* type = TypeRegistry::Find(typeName->asString());
    // A registered type without a create function is abstract: it can be searched for, but not
    // added.
    if (!type || !type->create) {
      PathScope s(ctx_, "type");
      ctx_.Fail(type ? "component type " + Quoted(typeName->asString()) + " is abstract"
                     : "unknown component type " + Quoted(typeName->asString()));
      return false;
    }
    if (type == &Transform::StaticType()) {
      PathScope s(ctx_, "type");
      ctx_.Fail("every object already has a Transform: use \"position\", \"rotation\" and \"scale\"");
      return false;
    }
    // Comparing TypeInfo addresses makes this a test for exactly the same type, so a derived
    // component returned by the lookup does not count as a duplicate. One brought by a template
    // does.
    if (type->disallowMultiple && go->GetComponent(*type) && &go->GetComponent(*type)->GetType() == type) {
      PathScope s(ctx_, "type");
      ctx_.Fail("\"" + go->name() + "\" already has a " + type->name + " (only one is allowed)");
      return false;
    }
    Component* c = go->AddComponent(*type);
    if (!c) return ctx_.Fail("cannot add a " + type->name), false;
    Record(c);
    pending_.push_back(PendingComponent{c, &v, CurrentPath()});
    return true;
  }

  bool ReadComponentFields(Component& c, const Value& v) {
    const TypeInfo& type = c.GetType();
    bool ok = true;
    for (const auto& [key, value] : v.asObject()) {
      if (key == "type" || IsCommentKey(key)) continue;
      PathScope s(ctx_, key);
      ok = ReadComponentField(c, type, key, value) && ok;
    }
    return ok;
  }

  // Shared by component descriptions and overrides, so both obey the same rules. "enabled" is
  // handled before the field lookup because it is set through Behaviour and not as a field; a
  // component that is no Behaviour refuses it.
  bool ReadComponentField(Component& c, const TypeInfo& type, const std::string& key, const Value& value) {
    if (key == "enabled") {
      auto* b = dynamic_cast<Behaviour*>(&c);
      if (!b) return ctx_.Fail(type.name + " has no enabled switch"), false;
      bool on = true;
      if (!ctx_.Bool(value, on)) return false;
      b->SetEnabled(on);
      return true;
    }
    const FieldInfo* f = type.FindField(key);
    if (!f) return ctx_.Fail("unknown field of " + type.name), false;
    if (f->hidden)
      return ctx_.Fail(key + " is runtime state of " + type.name + " and is not read from files"), false;
    void* at = f->access(&c);
    // The value is written straight into the component and its limits are checked afterwards on
    // the stored field, so a refused value may already be in place. The build must be discarded on
    // failure.
    return f->type->fromValue(*f->type, at, value, ctx_) && CheckFieldLimits(*f, at, ctx_);
  }

  bool ApplyOverride(GameObject* root, const Value& list) {
    bool ok = true;
    for (size_t i = 0; i < list.size(); ++i) {
      PathScope s(ctx_, std::to_string(i));
      ok = ApplyOneOverride(root, list.asArray()[i]) && ok;
    }
    return ok;
  }

  // An override picks an object by "path" (the root if left out), then one of its components by
  // "component" and "index", and reads the remaining keys as fields of it.
  bool ApplyOneOverride(GameObject* root, const Value& o) {
    {
      if (!o.isObject()) return ctx_.Fail("expected an override {\"path\", \"component\", fields...}"), false;
      std::string path = ".";
      std::string componentName;
      int index = 0;
      for (const auto& [key, value] : o.asObject()) {
        if (key == "path" && value.isString())
          path = value.asString();
        else if (key == "component" && value.isString())
          componentName = value.asString();
        else if (key == "index") {
          PathScope p(ctx_, "index");
          // This bound only keeps the number sensible; the one that counts is the comparison with
          // the matches found below.
          if (!ctx_.Int(value, index, 0, 1 << 16)) return false;
        }
      }
      GameObject* target = path == "." || path.empty() ? root : nullptr;
      if (!target) {
        Transform* t = root->transform()->Find(path);
        target = t ? t->gameObject() : nullptr;
      }
      if (!target) {
        PathScope p(ctx_, "path");
        return ctx_.Fail("no object \"" + path + "\" inside \"" + root->name() + "\""), false;
      }
      const TypeInfo* type = TypeRegistry::Find(componentName);
      if (!type) {
        PathScope p(ctx_, "component");
        return ctx_.Fail("unknown component type " + Quoted(componentName)), false;
      }
      // Components of derived types match too, in the order the object holds them. If the first
      // and third of three components match, index 0 gives the first, index 1 the third, and index
      // 2 fails.
      std::vector<Component*> matches;
      for (const auto& c : target->components())
        if (c->GetType().IsA(*type)) matches.push_back(c.get());
      if (index < 0 || index >= static_cast<int>(matches.size())) {
        PathScope p(ctx_, "component");
        return ctx_.Fail("\"" + path + "\" has no " + componentName +
                         (index ? " #" + std::to_string(index) : "")),
               false;
      }
      Component* c = matches[static_cast<size_t>(index)];
      bool ok = true;
      // Second walk over the same keys: those that chose the target are skipped. Fields are read
      // only now because the choice may depend on keys that come after them.
      for (const auto& [key, value] : o.asObject()) {
        if (key == "path" || key == "component" || key == "index" || key == "type" || IsCommentKey(key))
          continue;
        PathScope p(ctx_, key);
        ok = ReadComponentField(*c, c->GetType(), key, value) && ok;
      }
      return ok;
    }
  }

  SceneReadContext ctx_;
  Scene& scene_;
  SceneFile::SourcePaths* sources_;
  std::vector<SceneFile::Placement>* placements_;
  std::vector<PendingComponent> pending_;
  std::vector<PendingOverride> overrides_;
};

std::string Stem(const std::string& path) {
  // "prefabs/Tree.json" gives "Tree".
  return std::filesystem::path(path).stem().string();
}

}  // namespace

// Fills `scene` from a parsed document. On failure the scene is left partly built, so the caller
// has to throw it away.
bool SceneFile::Build(const Value& doc, const std::string& file, Scene& scene, std::string& error,
                      SourcePaths* sources, std::vector<Placement>* placements) {
  Builder b(file, scene, sources, placements);
  if (!doc.isObject()) {
    b.ctx().Fail("expected a scene: an object with \"objects\"");
    error = b.ctx().error();
    return false;
  }
  for (const auto& [key, value] : doc.asObject()) {
    PathScope s(b.ctx(), key);
    if (IsCommentKey(key) || key == "name") continue;
    if (key == "objects") {
      b.BuildObjectList(value, nullptr);
      // Needs only the hierarchy and the component types, which is why it can run before any field
      // has been read.
      b.CheckCollidersPerBody();
    } else
      b.ctx().Fail("unknown key " + Quoted(key) + " of a scene");
  }
  // Runs even after problems in the first pass, so that one attempt also lists the bad fields and
  // references.
  b.ReadFields();
  if (b.ctx().failed()) {
    error = b.ctx().error();
    return false;
  }
  return true;
}

std::shared_ptr<Prefab> SceneFile::LoadTemplate(const std::string& fullPath, std::string& error,
                                                SourcePaths* sources) {
  Value doc;
  if (!ReadJsonFile(fullPath, doc, error, FileLimits::kScene)) return nullptr;
  // When the path is already listed, the entry belongs to an outer call still at work, so it is
  // left for that call to remove.
  if (!TemplatesInProgress().insert(fullPath).second) {
    error = fullPath + ": the template places itself (directly or through other templates)";
    return nullptr;
  }
  auto prefab = std::shared_ptr<Prefab>(new Prefab());
  // A template's objects live in a scene of its own that the Prefab holds, apart from the world;
  // BuildObject clones from there.
  prefab->scene_ = std::make_unique<Scene>(Stem(fullPath));
  Builder b(fullPath, *prefab->scene_, sources);
  GameObject* root = b.BuildObject(doc, nullptr);
  if (root) {
    b.ctx().templateRoot = root;
    // Without a "name" key the root is called after the file, even when it is itself a copy of
    // another template. Renaming it cannot upset references, as paths in a template start below
    // the root.
    if (doc.Find("name") == nullptr) root->SetName(Stem(fullPath));
    b.ReadFields();
  }
  // Must come before the failure return below; otherwise a template that failed once would be
  // reported as placing itself on the next try.
  TemplatesInProgress().erase(fullPath);
  if (b.ctx().failed()) {
    error = b.ctx().error();
    return nullptr;
  }
  // The root cannot be null here, since BuildObject reports a failure whenever it returns null.
  prefab->root_ = root;
  return prefab;
}

const AssetType& Prefab::StaticAssetType() {
  static const AssetType type{"Prefab",
                              [](const std::string& fullPath, std::string& error) -> std::shared_ptr<Asset> {
                                // Source paths serve only the inspection in Check, so an ordinary
                                // load passes null and records none.
                                return SceneFile::LoadTemplate(fullPath, error, nullptr);
                              }};
  return type;
}

bool SceneFile::LoadIntoWorld(World& world, const std::string& path, const std::string& sceneName,
                              std::string& error) {
  Value doc;
  if (!ReadJsonFile(path, doc, error)) return false;
  // Everything is built in a detached scene and handed to the world only when complete, so a bad
  // file never becomes an active scene.
  std::unique_ptr<Scene> scene = world.MakeDetachedScene(sceneName);
  scene->SetPath(path);
  if (!Build(doc, path, *scene, error)) return false;  // the half-built scene is dropped here, unwoken
  world.ActivateLoadedScene(std::move(scene));
  return true;
}

bool SceneFile::Check(const std::string& path, std::string& error, const Inspector& inspect) {
  // The destructor clears the flag on every way out, including the early returns; left set, it
  // would make later ordinary loads check scene names too.
  struct Checking {
    Checking() { g_checking = true; }
    ~Checking() { g_checking = false; }
  } checking;
  Value doc;
  if (!ReadJsonFile(path, doc, error, FileLimits::kScene)) return false;
  // The "objects" key alone decides. Anything without it, even a document that is no object, is
  // treated as a template and fails there if it is not one.
  bool isScene = doc.isObject() && doc.Find("objects") != nullptr;
  SourcePaths sources;
  if (isScene) {
    Scene scratch(Stem(path));
    if (!Build(doc, path, scratch, error, inspect ? &sources : nullptr)) return false;
    // `sources` is keyed by pointers into the scratch scene, so the inspector must not keep them
    // after it returns.
    return !inspect || inspect(scratch, sources, true, error);
  }
  // A template: build it as one would be loaded.
  auto prefab = LoadTemplate(path, error, inspect ? &sources : nullptr);
  if (!prefab) return false;
  return !inspect || inspect(*prefab->scene_, sources, false, error);
}

bool SceneFile::ResolveSceneName(const std::string& name, std::string& path, std::string& error) {
  // Registered names come first and are returned as they are, without looking whether the file
  // exists.
  if (auto it = RegisteredPaths().find(name); it != RegisteredPaths().end()) {
    path = it->second;
    return true;
  }
  if (!CheckPath(name, "scene name", error)) return false;
  // "Menu" leads to scenes/Menu.json under the assets, while "a/Menu" is refused, as is any name
  // with ".." in it.
  if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
      name.find("..") != std::string::npos) {
    error = "scene name " + Quoted(name) + " is refused: scenes are named without folders (they live in " +
            Assets::FullPath("scenes") + ")";
    return false;
  }
  path = Assets::FullPath("scenes/" + name + ".json");
  if (!CheckPath(path, "scene file", error)) return false;
  std::error_code ec;
  // The overload with an error code does not throw: a path that cannot be examined counts as
  // missing and gives the same message.
  if (!std::filesystem::exists(path, ec)) {
    error = "unknown scene " + Quoted(name) + " (no " + path + ")";
    return false;
  }
  return Assets::StaysInside(path, error);
}

void SceneFile::RegisterPath(const std::string& name, const std::string& path) {
  // Registering a name again replaces its earlier path.
  RegisteredPaths()[name] = path;
}

void SceneFile::InstallLoader() {
  // The world reaches scene files only through this callback. The scene is given the name that was
  // asked for, not the stem of its file or the document's "name".
  World::SetSceneLoader([](World& world, const std::string& name, std::string& error) {
    std::string path;
    if (!ResolveSceneName(name, path, error)) return false;
    return LoadIntoWorld(world, path, name, error);
  });
}

namespace {
// Installs the loader during static initialisation, so no start-up code has to call it; the comma
// expression merely supplies a value for the constant.
[[maybe_unused]] const bool g_loaderInstalled = (SceneFile::InstallLoader(), true);
}

}  // namespace vesk
