#include "platform/core/world.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/limits.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/type_info.h"

namespace vesk {

namespace {
constexpr size_t kDestroysReserved = 128;
// Live worlds in the order they were made; the last one is current. A world
// leaves the list when it is destroyed, whatever the order, so Current()
// never answers a freed world.
std::vector<World*>& LiveWorlds() {
  static std::vector<World*> live;
  return live;
}
// Held apart from the live list because Tick, LoadSceneNow and the destructor switch it to their
// own world for a while and then put the earlier one back.
World*& CurrentSlot() {
  static World* current = nullptr;
  return current;
}
// One loader serves every world; the world to load into is passed to it as an argument.
World::SceneLoader& Loader() {
  static World::SceneLoader loader;
  return loader;
}
}  // namespace

World* World::Current() {
  return CurrentSlot();
}

World::World() {
  LiveWorlds().push_back(this);
  CurrentSlot() = this;
  auto factories = SubsystemRegistry::All();
  std::stable_sort(factories.begin(), factories.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& [order, make] : factories) {
    auto s = make();
    if (!s) continue;
    s->world_ = this;
    subsystems_.push_back(std::move(s));
  }
  scene_ = std::unique_ptr<Scene>(new Scene(this, "Untitled"));
  scene_->live_ = true;
  // Room for the destroys of a busy frame (a burst of fire, a crate breaking into pieces), so
  // that steady play does not grow the lists.
  destroyQueue_.reserve(kDestroysReserved);
  destroyBatch_.reserve(kDestroysReserved);
}

World::~World() {
  // Components being destroyed see this world as the current one.
  World* saved = CurrentSlot();
  CurrentSlot() = this;
  UnloadScene();
  routines_.Clear();
  scene_.reset();
  subsystems_.clear();
  auto& live = LiveWorlds();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
  CurrentSlot() = saved != this ? saved : (live.empty() ? nullptr : live.back());
}

// The new scene is empty, so it is marked live directly without GoLive, and the scene-loaded
// listeners are not called.
Scene& World::NewScene(std::string name) {
  UnloadScene();
  scene_ = std::unique_ptr<Scene>(new Scene(this, std::move(name)));
  scene_->live_ = true;
  return *scene_;
}

std::unique_ptr<Scene> World::MakeDetachedScene(std::string name) {
  return std::unique_ptr<Scene>(new Scene(this, std::move(name)));
}

void World::UnloadScene() {
  if (!scene_) return;
  for (auto& s : subsystems_) s->SceneUnloading(*scene_);
  // The scene's copies go for good, and with them the pools of its templates.
  pools_.SetOpen(false);
  scene_->DestroyAll();
  pools_.Clear();
  pools_.SetOpen(true);
  // Nothing scheduled by the old scene survives into the next one.
  invokes_.Clear();
  routines_.Clear();
  startQueue_.clear();
  destroyQueue_.clear();
  delayedDestroys_.clear();
}

size_t World::objectCount() const {
  return scene_ ? scene_->objects().size() : 0;
}

void World::EndAwakening() {
  if (--awakening_ > 0) return;
  awakening_ = 0;
  for (auto& s : subsystems_) s->AwakeningEnded();
}

void World::ActivateLoadedScene(std::unique_ptr<Scene> scene) {
  UnloadScene();
  scene_ = std::move(scene);
  scene_->world_ = this;
  BeginAwakening();
  scene_->GoLive();
  EndAwakening();
  auto listeners = sceneListeners_;
  for (auto& [id, fn] : listeners) fn(*scene_);
}

void World::SetSceneLoader(SceneLoader loader) {
  Loader() = std::move(loader);
}

bool World::LoadSceneNow(const std::string& nameOrPath, std::string* error) {
  std::string err;
  bool ok = false;
  if (!Loader()) {
    err = "cannot load scene \"" + nameOrPath + "\": no scene loader is installed";
  } else {
    // Makes this world current for the loader's whole run, so objects built by it and their
    // callbacks read this world's clock and scene.
    World* saved = CurrentSlot();
    CurrentSlot() = this;
    ok = Loader()(*this, nameOrPath, err);
    CurrentSlot() = saved;
  }
  if (!ok) {
    Log::Error(err);
    if (error) *error = err;
  }
  return ok;
}

void World::RequestSceneLoad(std::string nameOrPath) {
  // A second request in the same frame replaces the first. An empty name counts as no request.
  pendingScene_ = std::move(nameOrPath);
}

int World::AddSceneLoadedListener(std::function<void(Scene&)> fn) {
  int id = nextListener_++;
  sceneListeners_.emplace_back(id, std::move(fn));
  return id;
}

int World::AddSceneLoadStartingListener(std::function<void()> fn) {
  int id = nextListener_++;
  loadStartingListeners_.emplace_back(id, std::move(fn));
  return id;
}

void World::RemoveSceneLoadStartingListener(int id) {
  std::erase_if(loadStartingListeners_, [id](const auto& p) { return p.first == id; });
}

void World::RemoveSceneLoadedListener(int id) {
  std::erase_if(sceneListeners_, [id](const auto& p) { return p.first == id; });
}

// ---- the frame ----

void World::Tick(float realDelta) {
  World* saved = CurrentSlot();
  CurrentSlot() = this;
  if (!std::isfinite(realDelta) || realDelta < 0) realDelta = 0;
  stats_ = {};
  inTick_ = true;
  if (framePaused_ != pauseRequested_) {
    framePaused_ = pauseRequested_;
    for (auto& s : subsystems_) s->PauseChanged(framePaused_);
  }
  if (framePaused_) {
    TickPaused(realDelta);
    CurrentSlot() = saved;
    return;
  }

  // 1. Time.
  time_.unscaledDeltaTime = realDelta;
  time_.unscaledTime += static_cast<double>(realDelta);
  time_.deltaTime = std::min(realDelta, time_.maximumDeltaTime) * time_.timeScale;
  time_.time += static_cast<double>(time_.deltaTime);

  // 2. Start.
  RunStarts();

  // 3. Fixed steps. The step length and time scale are re-read on every
  // pass, so a change made inside a step applies to the next one.
  time_.accumulator += static_cast<double>(time_.deltaTime);
  while (time_.fixedDeltaTime > 0 && time_.accumulator + 1e-7 >= static_cast<double>(time_.fixedDeltaTime)) {
    // A frame that falls too far behind drops the rest of its time rather than never ending:
    // the game then runs slower than real time.
    if (stats_.fixedSteps >= kMostFixedStepsInFrame) {
      if (!droppedTimeSaid_)
        Log::Warning("a frame asked for more than " + std::to_string(kMostFixedStepsInFrame) +
                     " fixed steps; the time beyond them is dropped, so the game runs slower than real time");
      droppedTimeSaid_ = true;
      time_.accumulator = 0;
      break;
    }
    float step = time_.fixedDeltaTime;
    time_.accumulator -= static_cast<double>(step);
    time_.fixedTime += static_cast<double>(step);
    time_.inFixedStep = true;
    RunList(fixedUpdates_, &Behaviour::FixedUpdate);
    for (auto& s : subsystems_) s->FixedAnimate(step);
    for (auto& s : subsystems_) s->PhysicsStep(step);
    time_.inFixedStep = false;
    ++stats_.fixedSteps;
  }
  if (time_.accumulator < 0) time_.accumulator = 0;

  // 4. Input, 5. UI.
  for (auto& s : subsystems_) s->PollInput(realDelta);
  for (auto& s : subsystems_) s->DeliverUI();

  // 6. Start, then Update.
  RunStarts();
  RunList(updates_, &Behaviour::Update);

  // 7. Calls by name, then routines.
  invokes_.RunDue(time_.time + 1e-9);
  routines_.Resume(false, RoutineClock());

  // 8. Animation.
  for (auto& s : subsystems_) s->Animate(time_.deltaTime);

  // 9. LateUpdate.
  RunList(lateUpdates_, &Behaviour::LateUpdate);

  // 10. Render.
  for (auto& s : subsystems_) s->Render();

  // 11. End of frame.
  routines_.Resume(true, RoutineClock());
  for (auto& s : subsystems_) s->EndOfFrame();
  RunDestroys();
  ++time_.frameCount;
  inTick_ = false;
  FinishFrameSceneLoad();
  CurrentSlot() = saved;
}

void World::SetPaused(bool paused) {
  pauseRequested_ = paused;
}

// A paused frame: real time goes on, game time does not; only the menus run.
void World::TickPaused(float realDelta) {
  time_.unscaledDeltaTime = realDelta;
  time_.unscaledTime += static_cast<double>(realDelta);
  time_.deltaTime = 0;
  RunStarts();
  for (auto& s : subsystems_) s->PollInput(realDelta);
  for (auto& s : subsystems_) s->DeliverUI();
  RunStarts();
  RunList(updates_, &Behaviour::Update);
  RunList(lateUpdates_, &Behaviour::LateUpdate);
  for (auto& s : subsystems_) s->Render();
  for (auto& s : subsystems_) s->EndOfFrame();
  RunDestroys();
  ++time_.frameCount;
  inTick_ = false;
  FinishFrameSceneLoad();
}

void World::FinishFrameSceneLoad() {
  if (pendingScene_.empty()) return;
  std::string name = std::move(pendingScene_);
  pendingScene_.clear();
  auto starting = loadStartingListeners_;
  for (auto& [id, fn] : starting) fn();
  LoadSceneNow(name);
}

void World::QueueStart(Behaviour* b) {
  // The two flags keep a behaviour from being queued twice and from being started again when it is
  // re-enabled.
  if (b->startQueued_ || b->started_) return;
  b->startQueued_ = true;
  startQueue_.push_back(b);
}

void World::RunStarts() {
  // Creation order; Start may enable or create more, which join this pass.
  std::vector<Ref<Behaviour>> held;
  // The two lists trade places pass by pass, each keeping its room.
  std::vector<Ref<Behaviour>>& batch = startBatch_;
  while (!startQueue_.empty()) {
    batch.clear();
    batch.swap(startQueue_);
    // Creation indices are unique, so a plain sort keeps the order a stable one would (and,
    // unlike a stable sort, needs no room of its own).
    std::sort(batch.begin(), batch.end(), [](const Ref<Behaviour>& a, const Ref<Behaviour>& b) {
      Behaviour* pa = a.get();
      Behaviour* pb = b.get();
      uint64_t ia = pa ? pa->creationIndex() : 0, ib = pb ? pb->creationIndex() : 0;
      return ia < ib;
    });
    for (auto& ref : batch) {
      Behaviour* b = ref.get();
      if (!b) continue;
      b->startQueued_ = false;
      if (b->started_ || !b->isActiveAndEnabled()) continue;
      if (framePaused_ && !b->GetType().runsWhilePaused) {
        held.push_back(ref);  // starts with the first frame after the pause
        continue;
      }
      b->started_ = true;
      b->Start();
    }
  }
  for (auto& ref : held) {
    ref->startQueued_ = true;
    startQueue_.push_back(ref);
  }
}

void World::SortList(OrderedList& list) {
  std::erase(list.items, nullptr);
  // Creation indices are unique: a plain sort gives the stable order without room of its own.
  std::sort(list.items.begin(), list.items.end(), [](const Behaviour* a, const Behaviour* b) {
    int oa = a->GetType().executionOrder, ob = b->GetType().executionOrder;
    if (oa != ob) return oa < ob;
    return a->creationIndex() < b->creationIndex();
  });
  list.dirty = false;
}

void World::RunList(OrderedList& list, void (Behaviour::*fn)()) {
  if (list.dirty) SortList(list);
  // By index: callbacks may add behaviours (appended, not started yet) or
  // destroy them at once (their slot is nulled).
  for (size_t i = 0; i < list.items.size(); ++i) {
    Behaviour* b = list.items[i];
    if (b && b->started_ && b->isActiveAndEnabled() && (!framePaused_ || b->GetType().runsWhilePaused))
      (b->*fn)();
  }
}

void World::RegisterComponent(Component* c) {
  auto* b = AsBehaviour(c);
  if (!b) return;
  uint32_t cb = b->GetType().callbacks;
  if (cb & kCbUpdate) updates_.items.push_back(b), updates_.dirty = true;
  if (cb & kCbFixedUpdate) fixedUpdates_.items.push_back(b), fixedUpdates_.dirty = true;
  if (cb & kCbLateUpdate) lateUpdates_.items.push_back(b), lateUpdates_.dirty = true;
}

void World::UnregisterComponent(Component* c) {
  for (auto& s : subsystems_) s->ComponentDestroyed(*c);
  auto* b = AsBehaviour(c);
  if (!b) return;
  // Only the lists its type's callbacks put it on are searched.
  const uint32_t cb = b->GetType().callbacks;
  for (auto [list, callback] : {std::pair{&updates_, kCbUpdate}, std::pair{&fixedUpdates_, kCbFixedUpdate},
                                std::pair{&lateUpdates_, kCbLateUpdate}}) {
    if (!(cb & callback)) continue;
    auto it = std::find(list->items.begin(), list->items.end(), b);
    if (it != list->items.end()) {
      *it = nullptr;
      list->dirty = true;
    }
  }
  CancelInvoke(b, {});
  StopRoutines(b);
}

// ---- calls by name ----

void World::Invoke(Behaviour* owner, std::string_view method, float delay, float rate, bool repeating) {
  const MethodInfo* m = owner->GetType().FindMethod(method);
  if (!m) {
    Log::Error(std::string(repeating ? "InvokeRepeating" : "Invoke") + ": " + owner->GetType().name +
               " has no method \"" + std::string(method) + "\" to call by name (object \"" + owner->name() +
               "\")");
    return;
  }
  if (repeating && !(rate > 0)) {
    Log::Error("InvokeRepeating: the repeat rate of \"" + std::string(method) + "\" on " +
               owner->GetType().name + " must be above 0 seconds");
    return;
  }
  if (!std::isfinite(delay)) delay = 0;
  invokes_.Add(owner, m, time_.time + static_cast<double>(std::max(0.0f, delay)), rate, repeating);
}

bool World::IsInvoking(const Behaviour* owner, std::string_view method) const {
  return invokes_.IsScheduled(owner, method);
}

void World::CancelInvoke(const Behaviour* owner, std::string_view method) {
  invokes_.Cancel(owner, method);
}

bool World::CallByName(Component& target, std::string_view method, const Value& arg) {
  const MethodInfo* m = target.GetType().FindMethod(method);
  if (!m) {
    Log::Error(target.GetType().name + " has no method \"" + std::string(method) +
               "\" to call by name (object \"" + target.name() + "\")");
    return false;
  }
  // The argument's kind is checked before the call, so a mismatch is reported with the value's
  // JSON text and the method is not entered.
  if (!m->Accepts(arg)) {
    Log::Error(target.GetType().name + "." + m->name + " takes " + MethodInfo::KindName(m->arg) + ", not " +
               arg.ToJson() + " (object \"" + target.name() + "\"); it was not called");
    return false;
  }
  m->call(target, arg);
  return true;
}

// ---- routines ----

RoutineId World::StartRoutine(Behaviour* owner, Routine routine) {
  Routine::Handle h = routine.Release();
  if (!h) return 0;
  if (!owner->gameObject() || !owner->gameObject()->activeInHierarchy()) {
    Log::Error("StartCoroutine: \"" + owner->name() + "\" is inactive, so " + owner->GetType().name +
               " cannot start a routine");
    h.destroy();
    return 0;
  }
  return routines_.Start(owner, h, RoutineClock());
}

void World::StopRoutine(const Behaviour* owner, RoutineId id) {
  routines_.Stop(owner, id);
}

void World::StopRoutines(const Behaviour* owner) {
  routines_.StopAll(owner);
}

float World::fixedStepProgress() const {
  if (time_.fixedDeltaTime <= 0) return 1.0f;
  const double progress = time_.accumulator / static_cast<double>(time_.fixedDeltaTime);
  // With 0.01 seconds left over and a step of 0.02 this gives 0.5. The clamp matters when the step
  // length is shortened after the frame's steps ran, which can leave more than one step in the
  // accumulator.
  return static_cast<float>(progress < 0 ? 0.0 : progress > 1 ? 1.0 : progress);
}

}  // namespace vesk
