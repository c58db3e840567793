/*
 * Puts saved asset files into a running game. Poll hands each path the watcher reports to Reload,
 * which picks a handler by the file's name and notes the outcome in problems_. The constructor
 * installs a scene loader that also fills origins_, the link from places in the scene file to live
 * objects, which RebuildPlacedCopies needs to swap copies of a changed template. References are
 * then redirected by walking the reflected fields of components. ReloadScene leaves the camera
 * pose in pendingRig_, so FrameDone has to run after the next frame.
 */
#include "app/hot_reload.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "camera/cam_pivot_controller.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/asset.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/core/scene.h"
#include "platform/core/transform.h"
#include "platform/core/type_info.h"
#include "platform/core/world.h"
#include "platform/input/input_bindings.h"
#include "platform/input/input_system.h"
#include "platform/io/file_watcher.h"
#include "platform/io/json_file.h"
#include "platform/io/scene_file.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/sprite.h"
#include "player/third_person_controller.h"
#include "shell/game_settings.h"

namespace vesk {
namespace {

namespace fs = std::filesystem;

bool EndsWith(const std::string& s, const std::string& end) {
  // The size test comes first because the unsigned subtraction would wrap when `s` is shorter than
  // `end`.
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

bool SameFile(const std::string& a, const std::string& b) {
  // Asks the file system rather than comparing text, so two spellings of one path match. An empty
  // path or a failed lookup counts as a different file; the error code overload keeps a missing
  // file from throwing.
  std::error_code ec;
  return !a.empty() && !b.empty() && fs::equivalent(a, b, ec) && !ec;
}

// Every component of the running scene and of every loaded template: the holders of references
// to templates and of sounds and pictures.
template <class Fn>
void ForEachHolder(World& world, Fn fn) {
  auto visit = [&](const Scene& scene) {
    for (const auto& go : scene.objects())
      for (const auto& c : go->components()) fn(*c);
  };
  visit(world.activeScene());
  for (const Assets::Cached& a : Assets::CachedAssets())
    if (a.type == &Prefab::StaticAssetType())
      if (GameObject* root = static_cast<Prefab*>(a.asset.get())->root(); root && root->scene())
        visit(*root->scene());
}

// Walks a value by its type description and swaps the asset wherever it is the very object `old`,
// going down through lists and records to any depth.
void RepointAssets(const TypeDesc& d, void* value, const Asset* old, const std::shared_ptr<Asset>& fresh) {
  switch (d.kind) {
    case TypeDesc::Kind::Asset:
      if (d.getAsset(value).get() == old) d.setAsset(value, fresh);
      break;
    case TypeDesc::Kind::List: {
      const TypeDesc& e = *d.element();
      // Elements of other kinds cannot hold an asset, so a long list of plain numbers is skipped
      // without a visit to each one.
      if (e.kind != TypeDesc::Kind::Asset && e.kind != TypeDesc::Kind::List &&
          e.kind != TypeDesc::Kind::Record)
        break;
      const size_t n = d.size(value);
      for (size_t i = 0; i < n; ++i) RepointAssets(e, d.at(value, i), old, fresh);
      break;
    }
    case TypeDesc::Kind::Record:
      for (const FieldInfo& f : *d.recordFields()) RepointAssets(*f.type, f.access(value), old, fresh);
      break;
    default:
      break;
  }
}

// Redirects references held by the running scene and the loaded templates. An object that is not
// in the map comes back as itself, so unrelated references stay as they are.
void Remap(World& world, const std::unordered_map<const Object*, Object*>& map) {
  if (map.empty()) return;
  RefRemap remap = [&map](Object* o) -> Object* {
    auto it = map.find(o);
    return it == map.end() ? o : it->second;
  };
  ForEachHolder(world, [&](Component& c) {
    for (const FieldInfo* f : c.GetType().AllFields()) RemapRefs(*f->type, f->access(&c), remap);
  });
}

// Climbs from `go` towards `root`, putting each name in front: a Muzzle under a Gun under the root
// gives "Gun/Muzzle". The root itself gives an empty path, which Pair treats as a case of its own.
std::string PathBelow(const GameObject* root, const GameObject* go) {
  std::string path;
  for (const Transform* t = go->transform(); t && t->gameObject() != root; t = t->parent())
    path = path.empty() ? t->gameObject()->name() : t->gameObject()->name() + "/" + path;
  return path;
}

void Preorder(GameObject* go, std::vector<GameObject*>& out) {
  out.push_back(go);
  for (Transform* k : go->transform()->children()) Preorder(k->gameObject(), out);
}

// Pairs what lies under `from` with what lies at the same place under `to`: objects by their
// path of names, components by their type and their rank among the object's components of it.
void Pair(GameObject* from, GameObject* to, std::unordered_map<const Object*, Object*>& map) {
  std::vector<GameObject*> objects;
  Preorder(from, objects);
  for (GameObject* a : objects) {
    const std::string path = PathBelow(from, a);
    // The two roots pair up whatever their names are; only what lies below them is looked up by
    // path.
    GameObject* b = to;
    if (!path.empty()) {
      Transform* t = to->transform()->Find(path);
      b = t ? t->gameObject() : nullptr;
    }
    // An object with no counterpart stays out of the map together with its components, so Remap
    // leaves references to them alone.
    if (!b) continue;
    map[a] = b;
    for (const auto& c : a->components()) {
      const TypeInfo& type = c->GetType();
      // Counts the components of the same type that come before this one: the second of two gets
      // rank 1.
      int rank = 0;
      for (const auto& other : a->components()) {
        if (other == c) break;
        rank += &other->GetType() == &type;
      }
      for (const auto& other : b->components())
        if (&other->GetType() == &type && rank-- == 0) {
          map[c.get()] = other.get();
          break;
        }
    }
  }
}

// The value at a JSON pointer the scene reader gave ("/objects/3/children/0").
const Value* AtPointer(const Value& doc, const std::string& pointer) {
  const Value* v = &doc;
  // Starts past the leading slash. An empty pointer or a lone "/" never enters the loop and gives
  // the document itself.
  size_t at = 1;
  while (v && at <= pointer.size() && pointer.size() > 1) {
    size_t end = pointer.find('/', at);
    if (end == std::string::npos) end = pointer.size();
    const std::string seg = pointer.substr(at, end - at);
    if (v->isArray()) {
      const size_t i = static_cast<size_t>(std::strtoul(seg.c_str(), nullptr, 10));
      // An index past the end gives null, which ends the loop, so a pointer that no longer fits
      // the document yields null.
      v = i < v->size() ? &v->asArray()[i] : nullptr;
    } else {
      v = v->isObject() ? v->Find(seg) : nullptr;
    }
    at = end + 1;
  }
  return v;
}

// The templates whose files place `relative` (a nested copy of it): they are stale once it changes.
std::vector<std::string> TemplatesPlacing(const std::string& relative) {
  std::vector<std::string> out;
  for (const Assets::Cached& a : Assets::CachedAssets()) {
    if (a.type != &Prefab::StaticAssetType() || a.asset->assetPath() == relative) continue;
    std::ifstream in(Assets::FullPath(a.asset->assetPath()), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The search is over the raw text, with the quotes included so that a longer path ending in
    // the same words does not match. A file that cannot be opened reads as empty and places
    // nothing.
    if (text.find("\"" + relative + "\"") != std::string::npos) out.push_back(a.asset->assetPath());
  }
  return out;
}

}  // namespace

HotReload::HotReload(World& world) : world_(world) {
  // The loader is set for all worlds and captures `this`. Loads into another world take the plain
  // path, so they do not overwrite the origins kept for this one.
  World::SetSceneLoader([this](World& w, const std::string& name, std::string& error) {
    if (&w == &world_) return LoadScene(name, error);
    std::string path;
    return SceneFile::ResolveSceneName(name, path, error) && SceneFile::LoadIntoWorld(w, path, name, error);
  });
}

HotReload::~HotReload() {
  // Replaces the loader that captured `this`, which must not be called once this object is gone.
  SceneFile::InstallLoader();
}

bool HotReload::Watch(std::string& error) {
  watcher_ = FileWatcher::Open(Assets::Root(), error);
  return watcher_ != nullptr;
}

int HotReload::Poll() {
  if (!watcher_) return 0;
  int read = 0;
  // Adds one for each file that did not fail, including those Reload leaves alone. Before a
  // successful Watch there is no watcher and the count is 0.
  for (const std::string& path : watcher_->Poll()) read += Reload(path);
  return read;
}

// The scene loader while hot reload is on: the normal load, remembering where each object came from.
bool HotReload::LoadScene(const std::string& name, std::string& error) {
  std::string path;
  if (!SceneFile::ResolveSceneName(name, path, error)) return false;
  Value doc;
  if (!ReadJsonFile(path, doc, error)) return false;
  // The scene is built apart from the running one, so a file that fails to build returns with both
  // the running scene and origins_ untouched.
  std::unique_ptr<Scene> scene = world_.MakeDetachedScene(name);
  scene->SetPath(path);
  SceneFile::SourcePaths sources;
  std::vector<SceneFile::Placement> placements;
  if (!SceneFile::Build(doc, path, *scene, error, &sources, &placements)) return false;
  Origins o;
  o.file = path;
  // Turns the builder's object-to-pointer table round. Handles are kept instead of addresses
  // because the game may destroy any of these objects later; a handle can then be tested through
  // Resolve.
  for (const auto& [object, pointer] : sources) o.byPointer[pointer] = object->handle();
  for (const auto& p : placements) o.placements.push_back({p.copy->handle(), p.templatePath, p.pointer});
  world_.ActivateLoadedScene(std::move(scene));
  // Read after activation, when the active scene is the new one. RebuildPlacedCopies compares this
  // address to tell whether the origins belong to the scene now running.
  o.scene = &world_.activeScene();
  origins_ = std::move(o);
  return true;
}

void HotReload::FrameDone() {
  if (!pendingRig_.kept) return;
  // Cleared before the lookup, so the pose is applied once at most and is dropped if the rig has
  // been destroyed meanwhile.
  pendingRig_.kept = false;
  auto* r = static_cast<CamPivotController*>(Object::Resolve(pendingRig_.rig));
  if (!r) return;
  r->rotX = pendingRig_.rotX, r->rotY = pendingRig_.rotY, r->rotxtarget = pendingRig_.rotxtarget;
  r->transform()->SetEulerAngles({r->rotX, r->rotY, 0});
}

bool HotReload::Reload(const std::string& relative) {
  std::string error;
  bool ok = true;
  // The order matters: a scene's path also ends in ".json" and would be taken for a template if
  // that test came first. A path that matches no branch keeps `ok` true and clears any problem
  // listed for it.
  if (relative == "input.json")
    ok = ReloadBindings(error);
  else if (relative.rfind("scenes/", 0) == 0 && EndsWith(relative, ".json"))
    ok = ReloadScene(relative, error);
  else if (EndsWith(relative, ".json") && relative != "project.json")
    ok = ReloadTemplate(relative, error);
  else if (EndsWith(relative, ".wav") || EndsWith(relative, ".png"))
    ok = ReloadAsset(relative, error);
  if (!ok) {
    // ReloadScene sets the flag when the world's load failed, since that message is logged
    // already. It is reset here so the next failure of another kind is logged.
    if (!loaderLogged_) Log::Error(error);
    loaderLogged_ = false;
    SetProblem(relative, error);
  } else {
    SetProblem(relative, "");
  }
  return ok;
}

void HotReload::SetProblem(const std::string& relative, const std::string& message) {
  // The old entry goes first, so a file is listed once at most, and one that fails again moves to
  // the end. An empty message only removes.
  problems_.erase(std::remove_if(problems_.begin(), problems_.end(),
                                 [&](const Problem& p) { return p.file == relative; }),
                  problems_.end());
  if (!message.empty()) problems_.push_back({relative, message});
}

bool HotReload::ReloadScene(const std::string& relative, std::string& error) {
  const std::string full = Assets::FullPath(relative);
  Scene& running = world_.activeScene();
  // Another scene: checked now, so its problems show before the game goes there.
  if (!SameFile(running.path(), full)) return SceneFile::Check(full, error);

  // What the player was doing: where the character stood and faced, where the camera looked.
  struct Pose {
    bool kept = false;
    Vector3 position;
    Quaternion rotation;
  } player, rig;
  float rotX = 0, rotY = 0, rotxtarget = 0;
  // Poses are taken before the load, which replaces these objects. The first match of each kind
  // that is not about to be destroyed is used.
  for (const auto& go : running.objects()) {
    if (go->IsDestroyPending()) continue;
    if (!player.kept && go->GetComponent<ThirdPersonController>())
      player = {true, go->transform()->position(), go->transform()->rotation()};
    if (auto* r = go->GetComponent<CamPivotController>(); r && !rig.kept) {
      rig = {true, go->transform()->position(), go->transform()->rotation()};
      rotX = r->rotX, rotY = r->rotY, rotxtarget = r->rotxtarget;
    }
  }
  // A copy, because `running` refers to the scene that the load replaces.
  const std::string name = running.name();
  if (!world_.LoadSceneNow(name, &error)) {
    loaderLogged_ = true;
    return false;
  }
  for (const auto& go : world_.activeScene().objects()) {
    if (player.kept && go->GetComponent<ThirdPersonController>()) {
      // Clearing the flag gives the pose to the first match only; a second object with the same
      // component stays where the file puts it.
      player.kept = false;
      // The body is moved as well as the transform, so physics and the visible object start from
      // the same place.
      if (auto* body = go->GetComponent<Rigidbody>()) {
        body->SetPosition(player.position);
        body->SetRotation(player.rotation);
      }
      go->transform()->SetPositionAndRotation(player.position, player.rotation);
    }
    if (auto* r = go->GetComponent<CamPivotController>(); r && rig.kept) {
      rig.kept = false;
      go->transform()->SetPositionAndRotation(rig.position, rig.rotation);
      r->rotX = rotX, r->rotY = rotY, r->rotxtarget = rotxtarget;
      // The rig's own start in the coming frame can change these angles, so they are also kept for
      // FrameDone to set again.
      pendingRig_ = {true, r->handle(), rotX, rotY, rotxtarget};
    }
  }
  std::printf("hot reload: %s reloaded\n", relative.c_str());
  std::fflush(stdout);
  return true;
}

bool HotReload::ReloadTemplate(const std::string& relative, std::string& error) {
  // The template and those that place it, in that order, each built anew.
  std::vector<std::string> order{relative};
  // The list grows while it is walked: if a gun places a bullet and a player places the gun,
  // saving the bullet gives bullet, gun, player. Skipping paths already listed also ends the walk
  // when templates name each other.
  for (size_t i = 0; i < order.size(); ++i)
    for (const std::string& t : TemplatesPlacing(order[i]))
      if (std::find(order.begin(), order.end(), t) == order.end()) order.push_back(t);
  std::vector<std::string> replaced;
  for (const std::string& path : order) {
    // This pointer keeps the old template alive after the cache lets go of it, so its objects
    // still exist while the pool is flushed and references are remapped.
    std::shared_ptr<Prefab> old;
    for (const Assets::Cached& a : Assets::CachedAssets())
      if (a.type == &Prefab::StaticAssetType() && a.asset->assetPath() == path)
        old = std::static_pointer_cast<Prefab>(a.asset);
    if (!old) {
      // A template not in use is only checked, so its problems show now; other files (animation
      // clips and controllers) are read when a scene loads them.
      if (path == relative && path.rfind("prefabs/", 0) == 0 &&
          !SceneFile::Check(Assets::FullPath(path), error))
        return false;
      continue;
    }
    std::string loadError;
    // Loaded before anything is swapped, so a file that does not read leaves this template in the
    // cache as it was.
    std::shared_ptr<Asset> fresh = Prefab::StaticAssetType().load(Assets::FullPath(path), loadError);
    if (!fresh) {
      error = loadError;
      return false;
    }
    auto* freshPrefab = static_cast<Prefab*>(fresh.get());
    // References to the old template's objects (a weapon's bullet, a spawner's template) now
    // name the new one's.
    std::unordered_map<const Object*, Object*> map;
    if (old->root() && freshPrefab->root()) Pair(old->root(), freshPrefab->root(), map);
    // Copies of the old template waiting in its spawn pool go; the next spawn copies the new one.
    if (old->root()) world_.spawnPools().Flush(old->root());
    // The new template is in the cache before the next round, where a template that places this
    // one is loaded.
    Assets::Put(Prefab::StaticAssetType(), path, fresh);
    Remap(world_, map);
    replaced.push_back(path);
  }
  if (!RebuildPlacedCopies(replaced, error)) return false;
  if (replaced.empty()) return true;  // nothing in the game came from it
  std::printf("hot reload: %s reloaded\n", relative.c_str());
  std::fflush(stdout);
  return true;
}

// The copies of `templates` the running scene's file places, built again from the file (with the
// scene's changes to them) and put where the old ones were.
bool HotReload::RebuildPlacedCopies(const std::vector<std::string>& templates, std::string& error) {
  Scene& live = world_.activeScene();
  // Origins exist only for a scene that came through LoadScene. For any other there is no record
  // of its copies, so nothing is rebuilt.
  if (origins_.scene != &live || templates.empty()) return true;
  // Pointers into origins_.placements stay valid because the loop below changes entries in place
  // and never adds or removes any.
  std::vector<Origins::Placement*> todo;
  for (auto& p : origins_.placements)
    if (std::find(templates.begin(), templates.end(), p.templatePath) != templates.end())
      if (auto* go = static_cast<GameObject*>(Object::Resolve(p.copy)); go && !go->IsDestroyPending())
        todo.push_back(&p);
  if (todo.empty()) return true;

  Value doc;
  if (!ReadJsonFile(origins_.file, doc, error)) return false;
  // The whole scene file is built again into a scratch scene, which gives each copy with the
  // scene's changes applied. A failure here leaves the live copies alone.
  std::unique_ptr<Scene> scratch = world_.MakeDetachedScene(live.name());
  SceneFile::SourcePaths sources;
  std::vector<SceneFile::Placement> placements;
  if (!SceneFile::Build(doc, origins_.file, *scratch, error, &sources, &placements)) {
    error = "the copies of " + templates.front() + " in the running scene keep the old template: " + error;
    return false;
  }
  // The pointer into the file is the key both scenes share, so it matches a scratch copy with the
  // live one it replaces.
  std::unordered_map<std::string, GameObject*> scratchCopies;
  for (const auto& p : placements) scratchCopies[p.pointer] = p.copy;
  // What the scratch scene's objects stand for in the running scene, by where the file has them.
  std::unordered_map<const Object*, Object*> toLive;
  for (const auto& [object, pointer] : sources)
    if (auto it = origins_.byPointer.find(pointer); it != origins_.byPointer.end())
      if (Object* o = Object::Resolve(it->second)) toLive[object] = o;
  const Value* placementJson = nullptr;

  for (Origins::Placement* p : todo) {
    auto* old = static_cast<GameObject*>(Object::Resolve(p->copy));
    auto found = scratchCopies.find(p->pointer);
    // Resolved afresh each round, since replacing an outer copy destroys the old copies nested in
    // it. A placement the file no longer has is skipped, and its live copy stays.
    if (!old || found == scratchCopies.end()) continue;
    GameObject* source = found->second;
    GameObject* copy = GameObject::CloneInto(source, live, old->transform()->parent(), false);
    // The copy's references out of itself point at the running scene's objects.
    std::unordered_map<const Object*, Object*> self;
    Pair(source, copy, self);
    // The clone may still refer to objects of the scratch scene, which goes away when this
    // function returns. Those with a live counterpart are swapped for it.
    RefRemap remap = [&](Object* o) -> Object* {
      auto it = toLive.find(o);
      return it == toLive.end() ? o : it->second;
    };
    std::vector<GameObject*> objects;
    Preorder(copy, objects);
    for (GameObject* go : objects)
      for (const auto& c : go->components())
        for (const FieldInfo* f : c->GetType().AllFields()) RemapRefs(*f->type, f->access(c.get()), remap);
    // Where the scene does not place it, the copy stands where the old one does now.
    placementJson = AtPointer(doc, p->pointer);
    Transform* ct = copy->transform();
    Transform* ot = old->transform();
    // Each part is decided alone: a placement that gives only "position" takes that from the file
    // and keeps the old copy's present rotation and scale.
    if (!placementJson || !placementJson->Find("position")) ct->SetLocalPosition(ot->localPosition());
    if (!placementJson || !placementJson->Find("rotation")) ct->SetLocalRotation(ot->localRotation());
    if (!placementJson || !placementJson->Find("scale")) ct->SetLocalScale(ot->localScale());
    // What held the old copy holds the new one; the file's record follows it.
    std::unordered_map<const Object*, Object*> oldToNew;
    // Done while the old copy still exists, as pairing reads its tree. The remap also reaches
    // copies rebuilt in earlier rounds, which until now pointed at this old one.
    Pair(old, copy, oldToNew);
    Remap(world_, oldToNew);
    for (const auto& [object, pointer] : sources)
      if (auto it = self.find(object); it != self.end()) {
        origins_.byPointer[pointer] = it->second->handle();
        // Later rounds look up live objects here, so their copies will refer to this new copy and
        // not to the one destroyed below.
        toLive[object] = it->second;
      }
    // Goes over all placements because copies nested inside this one were replaced with it, and
    // their records must name the new objects too.
    for (auto& other : origins_.placements)
      if (auto it = scratchCopies.find(other.pointer); it != scratchCopies.end())
        if (auto s = self.find(it->second); s != self.end()) other.copy = s->second->handle();
    // Comes after the parent, pose and references have been taken over from the old copy.
    DestroyImmediate(old);
    // The source's own active state is applied last, when the new copy has its references and pose
    // and the old one is gone.
    copy->SetActive(source->activeSelf());
  }
  return true;
}

bool HotReload::ReloadAsset(const std::string& relative, std::string& error) {
  for (const Assets::Cached& a : Assets::CachedAssets()) {
    if (a.asset->assetPath() != relative) continue;
    // Other cached types at this path are passed over. If nothing in the cache matches, the file
    // is not in use and the result is still true.
    if (a.type != &AudioClip::StaticAssetType() && a.type != &Sprite::StaticAssetType()) continue;
    std::string loadError;
    std::shared_ptr<Asset> fresh = a.type->load(Assets::FullPath(relative), loadError);
    if (!fresh) {
      error = loadError.empty() ? "cannot read " + relative : loadError;
      return false;
    }
    // Every holder gets the new one; a sound playing now plays to its end.
    const Asset* old = a.asset.get();
    // Called before the cache and the holders change, while the old picture can still be read.
    if (a.type == &Sprite::StaticAssetType() && onSpriteReplaced)
      onSpriteReplaced(*static_cast<const Sprite*>(old));
    Assets::Put(*a.type, relative, fresh);
    ForEachHolder(world_, [&](Component& c) {
      for (const FieldInfo* f : c.GetType().AllFields()) RepointAssets(*f->type, f->access(&c), old, fresh);
    });
    std::printf("hot reload: %s reloaded\n", relative.c_str());
    std::fflush(stdout);
  }
  return true;
}

bool HotReload::ReloadBindings(std::string& error) {
  InputSystem* input = world_.GetSubsystem<InputSystem>();
  if (!input) return true;
  const std::string path = Assets::FullPath("input.json");
  InputBindings bindings;
  std::vector<std::string> errors;
  // A trial read into a local object, so the live bindings are not touched by a bad file. Any
  // reported error rejects it, even when Load itself returns true.
  if (!InputBindings::Load(path, bindings, errors) || !errors.empty()) {
    error = "the input bindings keep what they were:";
    for (const std::string& e : errors) error += "\n  " + e;
    // With no messages to list, the path is named so that the problem still says which file
    // failed.
    if (errors.empty()) error += " " + path + " does not read";
    return false;
  }
  // The input system reads the file itself, now that the trial has passed. This must come before
  // the player's settings, or the file's bindings would replace them.
  input->LoadBindings(path);
  // The player's own settings (rebound keys, sensitivities) go on top again.
  GameSettings::Load().Apply();
  std::printf("hot reload: input.json reloaded\n");
  std::fflush(stdout);
  return true;
}

}  // namespace vesk
