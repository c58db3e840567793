#pragma once
// The world: the running scene, game time, and the frame loop (docs/frame.md).
// One world is current at a time; engine statics (Time, Input, physics
// queries, FindObjectOfType) read the current one.
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/play_tally.h"
#include "platform/core/routine.h"
#include "platform/core/routines.h"
#include "platform/core/scene.h"
#include "platform/core/scheduled_calls.h"
#include "platform/core/spawn_pools.h"
#include "platform/core/subsystem.h"

namespace vesk {

class Behaviour;
struct MethodInfo;

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  /// The world the engine statics act on (the most recently made one still alive).
  static World* Current();

  /// Runs one frame of `realDelta` seconds of real time.
  void Tick(float realDelta);
  /// How far the game time since the last fixed step has gone into the next one, 0..1 (what a
  /// drawing interpolates moving bodies by).
  float fixedStepProgress() const;

  /// The running scene (an empty "Untitled" scene until one is loaded).
  Scene& activeScene() { return *scene_; }
  /// Replaces the running scene with a new empty one at once (tests, loaders).
  Scene& NewScene(std::string name);

  /// Loads a scene by name or file at the end of this frame (through the scene loader).
  void RequestSceneLoad(std::string nameOrPath);
  bool sceneLoadPending() const { return !pendingScene_.empty(); }
  /// Installed by the scene-file module: builds `nameOrPath` into a new scene.
  /// Returns false with `error` set, leaving the running scene untouched.
  using SceneLoader = std::function<bool(World&, const std::string& nameOrPath, std::string& error)>;
  static void SetSceneLoader(SceneLoader loader);
  /// Loads now (between frames); false with the message logged when it fails.
  bool LoadSceneNow(const std::string& nameOrPath, std::string* error = nullptr);
  /// Called after every scene load (input facade re-finds its objects, watches re-resolve...).
  int AddSceneLoadedListener(std::function<void(Scene&)> fn);
  void RemoveSceneLoadedListener(int id);
  /// Called when a load asked for during a frame is about to start, at the frame's end (the window
  /// shows its loading screen then).
  int AddSceneLoadStartingListener(std::function<void()> fn);
  void RemoveSceneLoadStartingListener(int id);

  /// Makes the new scene (built off to the side by a loader) the running one:
  /// the old one is unloaded, the new one goes live (Awake/OnEnable).
  void ActivateLoadedScene(std::unique_ptr<Scene> scene);
  /// A scene bound to this world but not yet live, for loaders to fill.
  std::unique_ptr<Scene> MakeDetachedScene(std::string name);

  template <class S>
  S* GetSubsystem() const {
    for (const auto& s : subsystems_)
      if (auto* p = dynamic_cast<S*>(s.get())) return p;
    return nullptr;
  }

  /// Pauses or resumes the game from the next frame on. While paused a frame advances only real
  /// time: no fixed steps, no animation, no calls by name or routines, and only the behaviours whose
  /// type runs while paused (menus) start, update and late-update; game time, the time scale and
  /// the fixed step stay exactly where they were. Input, pointer delivery and drawing go on.
  void SetPaused(bool paused);
  /// Paused now or from the next frame on.
  bool paused() const { return pauseRequested_; }
  /// The frame running now (or the last one) ran paused.
  bool framePaused() const { return framePaused_; }

  /// Asks the application to quit (the run loop sees it after this frame).
  void RequestQuit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  /// Real seconds the running frame stands for (this world's Time.unscaledDeltaTime).
  float unscaledDeltaTime() const { return time_.unscaledDeltaTime; }

  /// What the player did in this world so far, counted where it happened.
  PlayTally& tally() { return tally_; }
  const PlayTally& tally() const { return tally_; }

  /// Counts of the last frame (tests, profiling).
  struct FrameStats {
    int fixedSteps = 0;
  };
  const FrameStats& lastFrame() const { return stats_; }

  /// Objects in the running scene (children included), read by the `World.objectCount` watch.
  /// Copies waiting in a spawn pool are not in the scene and not counted.
  size_t objectCount() const;

  /// The pools that keep destroyed copies of templates for the next Instantiate
  /// (platform/core/spawn_pools.h).
  SpawnPools& spawnPools() { return pools_; }

  /// Marks a batch of objects woken or put to sleep together (nested batches count as one);
  /// subsystems hear AwakeningEnded when the outermost ends.
  void BeginAwakening() { ++awakening_; }
  void EndAwakening();
  /// Whether such a batch is under way.
  bool awakening() const { return awakening_ > 0; }

  /// Calls a by-name method at once (animation events, UI bindings, scripts, tools).
  /// An unknown name, or an argument not of the method's kind, logs an error
  /// naming the type, the method and the kind it takes, and calls nothing.
  static bool CallByName(Component& target, std::string_view method, const Value& arg = Value());

 private:
  friend class Behaviour;
  friend class GameObject;
  friend class Scene;
  friend class SpawnPools;
  friend class Time;
  friend void Destroy(Object*, float);
  friend void DestroyImmediate(Object*);

  // Game time (read and set through Time).
  struct TimeState {
    double time = 0;  // scaled seconds
    double unscaledTime = 0;
    double fixedTime = 0;
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float fixedDeltaTime = 0.02f;
    float timeScale = 1;
    float maximumDeltaTime = 1.0f / 3.0f;
    double accumulator = 0;
    int frameCount = 0;
    bool inFixedStep = false;
  };
  static TimeState& CurrentTime();

  // The object model's bookkeeping.
  void RegisterComponent(Component* c);
  void UnregisterComponent(Component* c);
  void QueueStart(Behaviour* b);
  void ScheduleDestroy(Object* o, float delay);
  void DestroyNow(Object* o);
  uint64_t NextCreationIndex() { return ++creationCounter_; }

  // Behaviour's scheduled calls by name and routines.
  void Invoke(Behaviour* owner, std::string_view method, float delay, float rate, bool repeating);
  bool IsInvoking(const Behaviour* owner, std::string_view method) const;
  void CancelInvoke(const Behaviour* owner, std::string_view method);  // empty name: all
  RoutineId StartRoutine(Behaviour* owner, Routine routine);
  void StopRoutine(const Behaviour* owner, RoutineId id);
  void StopRoutines(const Behaviour* owner);

  struct DelayedDestroy {
    ObjectHandle target;
    double due;
  };
  struct OrderedList {
    std::vector<Behaviour*> items;
    bool dirty = false;
  };

  void RunStarts();
  void RunList(OrderedList& list, void (Behaviour::*fn)());
  void TickPaused(float realDelta);
  void SortList(OrderedList& list);
  Routines::Now RoutineClock() const { return {time_.time, time_.frameCount, inTick_}; }
  void RunDestroys();
  void FinishFrameSceneLoad();
  void UnloadScene();

  std::unique_ptr<Scene> scene_;
  SpawnPools pools_;
  std::vector<std::unique_ptr<Subsystem>> subsystems_;
  TimeState time_;
  FrameStats stats_;
  PlayTally tally_;
  int awakening_ = 0;
  bool droppedTimeSaid_ = false;  // the dropped-time warning is given once a session
  uint64_t creationCounter_ = 0;

  OrderedList updates_, fixedUpdates_, lateUpdates_;
  std::vector<Ref<Behaviour>> startQueue_;
  std::vector<Ref<Behaviour>> startBatch_;
  ScheduledCalls invokes_;
  Routines routines_;
  std::vector<ObjectHandle> destroyQueue_;
  std::vector<ObjectHandle> destroyBatch_;
  std::deque<std::vector<GameObject*>> destroyLists_;
  size_t destroyDepth_ = 0;
  std::vector<DelayedDestroy> delayedDestroys_;
  std::string pendingScene_;
  std::vector<std::pair<int, std::function<void(Scene&)>>> sceneListeners_;
  std::vector<std::pair<int, std::function<void()>>> loadStartingListeners_;
  int nextListener_ = 1;
  bool quitRequested_ = false;
  bool pauseRequested_ = false;
  bool framePaused_ = false;
  bool inTick_ = false;  // inside Tick: "next frame" means the one after this
};

}  // namespace vesk
