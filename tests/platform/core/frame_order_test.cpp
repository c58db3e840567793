// The order of one frame: creation callbacks, Start, fixed steps with the
// physics and animation hooks, input and UI, Update, calls by name, routines,
// animation, LateUpdate, render, end-of-frame routines and deferred destroys.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/core_fixture.h"
#include "platform/core/register.h"

namespace vesk {

// Writes every callback it gets; on its second LateUpdate it destroys its object.
class FrameProbe : public Behaviour {
  VESK_COMPONENT(FrameProbe, Behaviour)

 public:
  // Makes Ping known by name, which the Invoke call in Start depends on.
  static void Reflect(TypeBuilder<FrameProbe>& t) { t.Method(VESK_MEMBER(FrameProbe, Ping)); }
  void Ping() { Say("Ping"); }
  int lateUpdates = 0;

 protected:
  void Awake() override { Say("Awake"); }
  void OnEnable() override { Say("OnEnable"); }
  // The two calls differ in when they run. StartCoroutine runs the routine at once up to its first
  // wait, so "routine begins" follows "Start" directly. Invoke with delay 0 still waits for the
  // calls-by-name phase, so "Ping" appears after that frame's Update.
  void Start() override {
    Say("Start");
    Invoke("Ping", 0);
    StartCoroutine(Run());
  }
  void FixedUpdate() override { Say("FixedUpdate"); }
  void Update() override { Say("Update"); }
  void LateUpdate() override {
    Say("LateUpdate");
    // Pending from here on, the object still gets the rest of this frame; OnDisable and OnDestroy
    // come at its very end.
    if (++lateUpdates == 2) Destroy(gameObject());
  }
  void OnDisable() override { Say("OnDisable"); }
  void OnDestroy() override { Say("OnDestroy"); }

 private:
  void Say(const char* what) { test::Note(name() + ":" + what); }
  // Runs in three pieces: up to the first wait inside Start, then after the next frame's Update,
  // then after that same frame's Render.
  Routine Run() {
    Say("routine begins");
    co_await NextFrame();
    Say("routine after NextFrame");
    co_await WaitForEndOfFrame();
    Say("routine at end of frame");
  }
};
VESK_REGISTER(FrameProbe)

// Counts Updates so a test can see a component born mid-frame.
class Spawner : public Behaviour {
  VESK_COMPONENT(Spawner, Behaviour)

 protected:
  void Update() override {
    if (spawned_) return;
    spawned_ = true;
    test::Note("spawn");
    // Awake and OnEnable run inside this call, so their lines follow "spawn" directly; Start is
    // left for the next frame.
    gameObject()->AddComponent<FrameProbe>();
  }

 private:
  bool spawned_ = false;
};
VESK_REGISTER(Spawner)

namespace test {
namespace {

using Lines = std::vector<std::string>;

class FrameOrder : public CoreTest {};

TEST_F(FrameOrder, OneFrameRunsEveryPhaseInItsPlace) {
  dt = Time::fixedDeltaTime();  // exactly one fixed step per frame
  SetSubsystemJournal(true);
  Make("A")->AddComponent<FrameProbe>();
  EXPECT_EQ(Journal(), (Lines{"A:Awake", "A:OnEnable"}))
      << "Awake/OnEnable run at creation, before any frame";

  Journal().clear();
  Step();
  EXPECT_EQ(Journal(), (Lines{"A:Start", "A:routine begins", "A:FixedUpdate", "sys:FixedAnimate",
                              "sys:PhysicsStep", "sys:PollInput", "sys:DeliverUI", "A:Update", "A:Ping",
                              "sys:Animate", "A:LateUpdate", "sys:Render", "sys:EndOfFrame"}));

  Journal().clear();
  Step();
  // The second frame has no Start and no Ping, as both happen once. The routine resumes between
  // Update and Animate and again after Render, and the object's teardown follows the subsystem's
  // EndOfFrame.
  EXPECT_EQ(Journal(),
            (Lines{"A:FixedUpdate", "sys:FixedAnimate", "sys:PhysicsStep", "sys:PollInput", "sys:DeliverUI",
                   "A:Update", "A:routine after NextFrame", "sys:Animate", "A:LateUpdate", "sys:Render",
                   "A:routine at end of frame", "sys:EndOfFrame", "A:OnDisable", "A:OnDestroy"}));
  EXPECT_EQ(GameObject::Find("A"), nullptr);
  EXPECT_EQ(Time::frameCount(), 2);
}

TEST_F(FrameOrder, SeveralFixedStepsRunBeforeInputAndUpdate) {
  dt = 3 * Time::fixedDeltaTime();
  SetSubsystemJournal(true);
  Make("A")->AddComponent<FrameProbe>();
  Journal().clear();
  Step();
  Lines expected{"A:Start", "A:routine begins"};
  // Each fixed step completes its three calls before the next begins; three FixedUpdates followed
  // by three physics steps would be wrong.
  for (int i = 0; i < 3; ++i)
    for (const char* s : {"A:FixedUpdate", "sys:FixedAnimate", "sys:PhysicsStep"}) expected.push_back(s);
  for (const char* s : {"sys:PollInput", "sys:DeliverUI", "A:Update"}) expected.push_back(s);
  // Only the start of the frame is compared. The length is capped by the journal's size, so a
  // journal that is too short fails the comparison and is not read past its end.
  Lines head(Journal().begin(),
             Journal().begin() + static_cast<long>(std::min(expected.size(), Journal().size())));
  EXPECT_EQ(head, expected);
}

TEST_F(FrameOrder, ComponentAddedDuringUpdateStartsNextFrameBeforeItsFirstSteps) {
  dt = Time::fixedDeltaTime();
  Make("A")->AddComponent<Spawner>();
  Step();
  // The newcomer gets neither Update nor LateUpdate in the frame it was born in.
  EXPECT_EQ(Journal(), (Lines{"spawn", "A:Awake", "A:OnEnable"}));
  Journal().clear();
  Step();
  // Stops the test here if there are fewer than three lines, since the next check steps three
  // entries into the journal.
  ASSERT_GE(Journal().size(), 3u);
  EXPECT_EQ(Lines(Journal().begin(), Journal().begin() + 3),
            (Lines{"A:Start", "A:routine begins", "A:FixedUpdate"}));
}

TEST_F(FrameOrder, TheNewestLiveWorldIsCurrent) {
  {
    World other;
    // Static lookups such as GameObject::Find go to the current world, so while this one lives
    // they see its objects.
    EXPECT_EQ(World::Current(), &other);
    other.activeScene().CreateGameObject("Elsewhere")->AddComponent<FrameProbe>();
    other.Tick(0.1f);
    EXPECT_EQ(GameObject::Find("Elsewhere")->scene(), &other.activeScene());
  }
  EXPECT_EQ(World::Current(), &world) << "the previous world is current again";
  EXPECT_EQ(GameObject::Find("Elsewhere"), nullptr);
  // The outer world must still run a frame after the newer one has come and gone.
  Step();
}

TEST_F(FrameOrder, SceneLoadRequestedDuringAFrameHappensAtItsEnd) {
  // A stand-in for the scene-file loader: builds an empty scene with one probe.
  World::SetSceneLoader([](World& w, const std::string& name, std::string& error) {
    if (name != "Arena") {
      error = "no scene named \"" + name + "\"";
      return false;
    }
    // The scene is built apart from the running world. B's Awake and OnEnable come only after A's
    // OnDestroy, so its callbacks are held back until ActivateLoadedScene swaps the scenes.
    std::unique_ptr<Scene> scene = w.MakeDetachedScene(name);
    scene->CreateGameObject("B")->AddComponent<FrameProbe>();
    w.ActivateLoadedScene(std::move(scene));
    return true;
  });
  Make("A")->AddComponent<FrameProbe>();
  Step();
  world.RequestSceneLoad("Arena");
  EXPECT_TRUE(world.sceneLoadPending());
  Journal().clear();
  // This is also A's second LateUpdate, in which it destroys itself. Its own request and the
  // unload meet at the end of one frame, and still OnDisable and OnDestroy may appear once each.
  Step();
  // A's routine is waiting for the end of this frame: it runs before the unload.
  Lines tail(Journal().end() - 5, Journal().end());
  EXPECT_EQ(tail,
            (Lines{"A:routine at end of frame", "A:OnDisable", "A:OnDestroy", "B:Awake", "B:OnEnable"}));
  EXPECT_EQ(world.activeScene().name(), "Arena");
  EXPECT_FALSE(world.sceneLoadPending());

  LogCapture log;
  // The loader returns false before it builds anything; its error text must reach the log once,
  // and Arena stays active.
  world.RequestSceneLoad("Nowhere");
  Step();
  EXPECT_EQ(log.Count("no scene named \"Nowhere\""), 1);
  EXPECT_EQ(world.activeScene().name(), "Arena") << "a failed load leaves the running scene alone";
  // The loader is set on the World class, not on this world, so it would outlive the test and its
  // world.
  World::SetSceneLoader(nullptr);
}

}  // namespace
}  // namespace test
}  // namespace vesk
