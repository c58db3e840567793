#include "platform/core/world.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/type_info.h"

namespace vesk {

struct World::Invocation {
  Ref<Behaviour> owner;
  const MethodInfo* method;
  double due;
  float rate;
  bool repeating;
  uint64_t seq;
  bool cancelled = false;
};

struct World::RoutineEntry {
  Ref<Behaviour> owner;
  Routine::Handle handle;
  RoutineId id;
  RoutineWait::Kind wait = RoutineWait::Kind::None;
  double resumeAt = 0;
  int resumeFrame = 0;
  bool dead = false;
  bool running = false;
};

struct World::DelayedDestroy {
  ObjectHandle target;
  double due;
};

namespace {
// Live worlds in the order they were made; the last one is current. A world
// leaves the list when it is destroyed, whatever the order, so Current()
// never answers a freed world.
std::vector<World*>& LiveWorlds() {
  static std::vector<World*> live;
  return live;
}
World*& CurrentSlot() {
  static World* current = nullptr;
  return current;
}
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
}

World::~World() {
  // Components being destroyed see this world as the current one.
  World* saved = CurrentSlot();
  CurrentSlot() = this;
  UnloadScene();
  for (auto& r : routines_)
    if (r.handle) r.handle.destroy();
  routines_.clear();
  scene_.reset();
  subsystems_.clear();
  auto& live = LiveWorlds();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
  CurrentSlot() = saved != this ? saved : (live.empty() ? nullptr : live.back());
}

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
  scene_->DestroyAll();
  // Nothing scheduled by the old scene survives into the next one.
  invokes_.clear();
  for (auto& r : routines_) {
    if (r.running) {
      r.dead = true;
    } else if (r.handle) {
      r.handle.destroy();
      r.handle = {};
    }
  }
  std::erase_if(routines_, [](const RoutineEntry& r) { return !r.handle; });
  startQueue_.clear();
  destroyQueue_.clear();
  delayedDestroys_.clear();
}

void World::ActivateLoadedScene(std::unique_ptr<Scene> scene) {
  UnloadScene();
  scene_ = std::move(scene);
  scene_->world_ = this;
  scene_->GoLive();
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
  RunInvokes();
  ResumeRoutines(false);

  // 8. Animation.
  for (auto& s : subsystems_) s->Animate(time_.deltaTime);

  // 9. LateUpdate.
  RunList(lateUpdates_, &Behaviour::LateUpdate);

  // 10. Render.
  for (auto& s : subsystems_) s->Render();

  // 11. End of frame.
  ResumeRoutines(true);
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
  if (b->startQueued_ || b->started_) return;
  b->startQueued_ = true;
  startQueue_.push_back(b);
}

void World::RunStarts() {
  // Creation order; Start may enable or create more, which join this pass.
  std::vector<Ref<Behaviour>> held;
  while (!startQueue_.empty()) {
    std::vector<Ref<Behaviour>> batch;
    batch.swap(startQueue_);
    std::stable_sort(batch.begin(), batch.end(), [](const Ref<Behaviour>& a, const Ref<Behaviour>& b) {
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
  std::stable_sort(list.items.begin(), list.items.end(), [](const Behaviour* a, const Behaviour* b) {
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
  auto* b = dynamic_cast<Behaviour*>(c);
  if (!b) return;
  uint32_t cb = b->GetType().callbacks;
  if (cb & kCbUpdate) updates_.items.push_back(b), updates_.dirty = true;
  if (cb & kCbFixedUpdate) fixedUpdates_.items.push_back(b), fixedUpdates_.dirty = true;
  if (cb & kCbLateUpdate) lateUpdates_.items.push_back(b), lateUpdates_.dirty = true;
}

void World::UnregisterComponent(Component* c) {
  for (auto& s : subsystems_) s->ComponentDestroyed(*c);
  auto* b = dynamic_cast<Behaviour*>(c);
  if (!b) return;
  for (OrderedList* list : {&updates_, &fixedUpdates_, &lateUpdates_}) {
    auto it = std::find(list->items.begin(), list->items.end(), b);
    if (it != list->items.end()) {
      *it = nullptr;
      list->dirty = true;
    }
  }
  CancelInvoke(b, {});
  StopRoutines(b);
}

// ---- destruction ----

void World::ScheduleDestroy(Object* o, float delay) {
  if (auto* t = dynamic_cast<Transform*>(o)) {
    Log::Error("Destroy: a Transform cannot be destroyed on its own (object \"" + t->name() +
               "\"); destroy the object");
    return;
  }
  if (delay > 0 && std::isfinite(delay)) {
    delayedDestroys_.push_back(DelayedDestroy{o->handle(), time_.time + static_cast<double>(delay)});
    return;
  }
  o->destroyPending_ = true;
  destroyQueue_.push_back(o->handle());
}

namespace {
void CollectSubtree(GameObject* go, std::vector<GameObject*>& out) {
  out.push_back(go);
  for (Transform* k : go->transform()->children()) CollectSubtree(k->gameObject(), out);
}
}  // namespace

void World::DestroyNow(Object* o) {
  if (!o) return;
  if (auto* go = dynamic_cast<GameObject*>(o)) {
    if (go->dead_ || !go->scene() || go->scene()->world() != this) return;
    std::vector<GameObject*> all;
    CollectSubtree(go, all);
    for (GameObject* g : all) g->destroyPending_ = true, g->dead_ = true;
    for (GameObject* g : all)
      for (size_t i = 0; i < g->components_.size(); ++i)
        GameObject::DeactivateComponent(g->components_[i].get(), this);
    for (GameObject* g : all)
      for (size_t i = 0; i < g->components_.size(); ++i) {
        Component* c = g->components_[i].get();
        if (c->awoken_) c->OnDestroy();
      }
    for (GameObject* g : all)
      for (auto& c : g->components_) UnregisterComponent(c.get());
    go->transform()->DetachFromParent();
    go->scene()->EraseDestroyed();
    return;
  }
  auto* c = dynamic_cast<Component*>(o);
  if (!c || !c->gameObject()) return;
  if (dynamic_cast<Transform*>(c)) {
    Log::Error("Destroy: a Transform cannot be destroyed on its own (object \"" + c->name() + "\")");
    return;
  }
  GameObject* go = c->gameObject();
  if (go->dead_) return;
  c->destroyPending_ = true;
  GameObject::DeactivateComponent(c, this);
  if (c->awoken_) c->OnDestroy();
  UnregisterComponent(c);
  go->RemoveComponent(c);
}

void World::RunDestroys() {
  for (auto it = delayedDestroys_.begin(); it != delayedDestroys_.end();) {
    if (it->due <= time_.time + 1e-9) {
      if (Object* o = Object::Resolve(it->target)) {
        o->destroyPending_ = true;
        destroyQueue_.push_back(it->target);
      }
      it = delayedDestroys_.erase(it);
    } else {
      ++it;
    }
  }
  // OnDestroy may destroy more: keep going until the queue is empty.
  while (!destroyQueue_.empty()) {
    std::vector<ObjectHandle> batch;
    batch.swap(destroyQueue_);
    for (ObjectHandle h : batch) DestroyNow(Object::Resolve(h));
  }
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
  invokes_.push_back(Invocation{owner, m, time_.time + static_cast<double>(std::max(0.0f, delay)), rate,
                                repeating, ++invokeSeq_});
}

bool World::IsInvoking(const Behaviour* owner, std::string_view method) const {
  for (const auto& i : invokes_) {
    if (i.cancelled || i.owner.get() != owner) continue;
    if (method.empty() || i.method->name == method) return true;
  }
  return false;
}

void World::CancelInvoke(const Behaviour* owner, std::string_view method) {
  for (auto& i : invokes_)
    if (i.owner.get() == owner && (method.empty() || i.method->name == method)) i.cancelled = true;
}

void World::RunInvokes() {
  // Due calls in time order, ties in the order they were asked for. A call
  // scheduled now for "now" waits for the next frame's pass.
  double now = time_.time + 1e-9;
  uint64_t lastSeq = invokeSeq_;
  for (;;) {
    Invocation* next = nullptr;
    for (auto& i : invokes_) {
      if (i.cancelled || i.due > now || i.seq > lastSeq) continue;
      if (!next || i.due < next->due || (i.due == next->due && i.seq < next->seq)) next = &i;
    }
    if (!next) break;
    Behaviour* owner = next->owner.get();
    const MethodInfo* m = next->method;
    if (!owner) {
      next->cancelled = true;
      continue;
    }
    if (next->repeating) {
      next->due += static_cast<double>(next->rate);
      next->seq = ++invokeSeq_;                   // a repeat waits behind calls already due
      if (next->due <= now) next->seq = lastSeq;  // several repeats due in one long frame run in turn
    } else {
      next->cancelled = true;
    }
    m->call(*owner, Value());
  }
  std::erase_if(invokes_, [](const Invocation& i) { return i.cancelled || !i.owner.get(); });
}

bool World::CallByName(Component& target, std::string_view method, const Value& arg) {
  const MethodInfo* m = target.GetType().FindMethod(method);
  if (!m) {
    Log::Error(target.GetType().name + " has no method \"" + std::string(method) +
               "\" to call by name (object \"" + target.name() + "\")");
    return false;
  }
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
  RoutineEntry e;
  e.owner = owner;
  e.handle = h;
  e.id = nextRoutine_++;
  routines_.push_back(e);
  ResumeOne(routines_.back());
  return e.id;
}

void World::ResumeOne(RoutineEntry& entry) {
  RoutineId id = entry.id;
  Routine::Handle h = entry.handle;
  entry.running = true;
  entry.wait = RoutineWait::Kind::None;
  h.resume();
  // The vector may have grown while the routine ran: find the entry again.
  auto it =
      std::find_if(routines_.begin(), routines_.end(), [id](const RoutineEntry& r) { return r.id == id; });
  if (it == routines_.end()) return;
  it->running = false;
  if (it->dead || h.done()) {
    h.destroy();
    it->handle = {};
    it->dead = true;
    return;
  }
  const RoutineWait& w = h.promise().wait;
  float seconds = w.seconds;
  if (w.kind == RoutineWait::Kind::Seconds && !std::isfinite(seconds)) {
    // A NaN wait would never come due and the routine would hang unseen.
    Behaviour* owner = it->owner.get();
    Log::Error("WaitForSeconds: " + std::to_string(seconds) + " is not a number of seconds (routine of " +
               (owner ? owner->GetType().name + " on \"" + owner->name() + "\""
                      : std::string("a destroyed component")) +
               "); it waits one frame instead");
    seconds = 0;
  }
  it->wait = w.kind;
  // Between frames (set-up code, Awake at load) the next frame is the one
  // about to run, whose frameCount is still the current one.
  it->resumeFrame = time_.frameCount + (inTick_ ? 1 : 0);
  it->resumeAt = time_.time + static_cast<double>(seconds);
}

void World::ResumeRoutines(bool endOfFrame) {
  size_t count = routines_.size();  // routines started during this pass wait for the next
  for (size_t i = 0; i < count && i < routines_.size(); ++i) {
    RoutineEntry& r = routines_[i];
    if (r.dead || !r.handle || r.running) continue;
    if (!r.owner.get()) {
      r.handle.destroy();
      r.handle = {};
      r.dead = true;
      continue;
    }
    bool due = false;
    switch (r.wait) {
      case RoutineWait::Kind::EndOfFrame:
        due = endOfFrame;
        break;
      case RoutineWait::Kind::NextFrame:
        due = !endOfFrame && time_.frameCount >= r.resumeFrame;
        break;
      case RoutineWait::Kind::Seconds:
        due = !endOfFrame && time_.frameCount >= r.resumeFrame && time_.time + 1e-9 >= r.resumeAt;
        break;
      case RoutineWait::Kind::None:
        due = !endOfFrame;
        break;
    }
    if (due) ResumeOne(routines_[i]);
  }
  std::erase_if(routines_, [](const RoutineEntry& r) { return r.dead && !r.running; });
}

void World::StopRoutine(const Behaviour* owner, RoutineId id) {
  for (auto& r : routines_) {
    if (r.id != id || r.owner.get() != owner) continue;
    if (r.running) {
      r.dead = true;
    } else if (r.handle) {
      r.handle.destroy();
      r.handle = {};
      r.dead = true;
    }
  }
}

void World::StopRoutines(const Behaviour* owner) {
  for (auto& r : routines_) {
    if (r.owner.get() != owner) continue;
    if (r.running) {
      r.dead = true;
    } else if (r.handle) {
      r.handle.destroy();
      r.handle = {};
      r.dead = true;
    }
  }
}

// ---- Time ----

// Time reads the current world's clock (a resting one when no world runs).
World::TimeState& World::CurrentTime() {
  static TimeState resting;
  World* w = Current();
  return w ? w->time_ : resting;
}

float Time::deltaTime() {
  return World::CurrentTime().inFixedStep ? World::CurrentTime().fixedDeltaTime
                                          : World::CurrentTime().deltaTime;
}
float Time::unscaledDeltaTime() {
  return World::CurrentTime().unscaledDeltaTime;
}
float Time::fixedDeltaTime() {
  return World::CurrentTime().fixedDeltaTime;
}
void Time::SetFixedDeltaTime(float seconds) {
  if (!(seconds > 0) || !std::isfinite(seconds)) {
    Log::Error("Time.fixedDeltaTime must be a positive number of seconds (got " + std::to_string(seconds) +
               ")");
    return;
  }
  World::CurrentTime().fixedDeltaTime = seconds;
}
float Time::timeScale() {
  return World::CurrentTime().timeScale;
}
void Time::SetTimeScale(float scale) {
  if (!(scale >= 0) || !std::isfinite(scale)) {
    Log::Error("Time.timeScale must be 0 or more (got " + std::to_string(scale) + ")");
    return;
  }
  World::CurrentTime().timeScale = scale;
}
float Time::time() {
  return static_cast<float>(World::CurrentTime().inFixedStep ? World::CurrentTime().fixedTime
                                                             : World::CurrentTime().time);
}
double Time::timeAsDouble() {
  return World::CurrentTime().inFixedStep ? World::CurrentTime().fixedTime : World::CurrentTime().time;
}
float Time::unscaledTime() {
  return static_cast<float>(World::CurrentTime().unscaledTime);
}
float Time::fixedTime() {
  return static_cast<float>(World::CurrentTime().fixedTime);
}
int Time::frameCount() {
  return World::CurrentTime().frameCount;
}
float Time::maximumDeltaTime() {
  return World::CurrentTime().maximumDeltaTime;
}
void Time::SetMaximumDeltaTime(float seconds) {
  if (seconds > 0 && std::isfinite(seconds)) World::CurrentTime().maximumDeltaTime = seconds;
}
bool Time::inFixedTimeStep() {
  return World::CurrentTime().inFixedStep;
}

float World::fixedStepProgress() const {
  if (time_.fixedDeltaTime <= 0) return 1.0f;
  const double progress = time_.accumulator / static_cast<double>(time_.fixedDeltaTime);
  return static_cast<float>(progress < 0 ? 0.0 : progress > 1 ? 1.0 : progress);
}

}  // namespace vesk
