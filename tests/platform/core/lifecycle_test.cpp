// When components wake, start, update and go quiet: execution order by type
// then creation, Start order, activation down the tree, and the enabled switch.
#include <string>
#include <vector>

#include "platform/core/core_fixture.h"
#include "platform/core/register.h"

namespace vesk {

// Writes its lifecycle callbacks as "Object:Type.Callback".
template <class Self>
class LifecycleBase : public Behaviour {
 protected:
  // Uses the type given as the template argument, not the object's actual type, so a class derived
  // from a probe writes the probe's name.
  void Say(const char* what) { test::Note(name() + ":" + Self::StaticType().name + "." + what); }
};

class EarlyProbe : public LifecycleBase<EarlyProbe> {
  VESK_COMPONENT(EarlyProbe, Behaviour)

 public:
  // A negative order puts its Update ahead of PlainProbe, which sets no order.
  static void Reflect(TypeBuilder<EarlyProbe>& t) { t.ExecutionOrder(-100); }

 protected:
  void Start() override { Say("Start"); }
  void Update() override { Say("Update"); }
};
VESK_REGISTER(EarlyProbe)

class PlainProbe : public LifecycleBase<PlainProbe> {
  VESK_COMPONENT(PlainProbe, Behaviour)

 protected:
  // This probe writes all seven callbacks, while the others write only what their test needs; the
  // expected line counts below depend on that.
  void Awake() override { Say("Awake"); }
  void OnEnable() override { Say("OnEnable"); }
  void Start() override { Say("Start"); }
  void Update() override { Say("Update"); }
  void LateUpdate() override { Say("LateUpdate"); }
  void OnDisable() override { Say("OnDisable"); }
  void OnDestroy() override { Say("OnDestroy"); }
};
VESK_REGISTER(PlainProbe)

class LateProbe : public LifecycleBase<LateProbe> {
  VESK_COMPONENT(LateProbe, Behaviour)

 public:
  static void Reflect(TypeBuilder<LateProbe>& t) { t.ExecutionOrder(50); }

 protected:
  void Update() override { Say("Update"); }
};
VESK_REGISTER(LateProbe)

// Execution order is inherited by derived types unless they set their own.
class DerivedLateProbe : public LateProbe {
  // Its Update is also inherited and calls Say with LateProbe as Self, so its journal lines read
  // "LateProbe.Update".
  VESK_COMPONENT(DerivedLateProbe, LateProbe)
};
VESK_REGISTER(DerivedLateProbe)

// Writes Start, FixedUpdate and Update with the frame they ran in.
class StepRecorder : public Behaviour {
  VESK_COMPONENT(StepRecorder, Behaviour)

 protected:
  void Start() override { Say("Start"); }
  void FixedUpdate() override { Say("FixedUpdate"); }
  void Update() override { Say("Update"); }

 private:
  // The frame number shows whether a callback ran in the frame that created the object or in a
  // later one.
  void Say(const char* what) { test::Note(name() + ":" + what + "@" + std::to_string(Time::frameCount())); }
};
VESK_REGISTER(StepRecorder)

// A component that is not a Behaviour: it wakes but has no frame callbacks.
class DataOnly : public Component {
  VESK_COMPONENT(DataOnly, Component)

 protected:
  // The type name is spelled out because LifecycleBase derives from Behaviour, which this class
  // must not do.
  void Awake() override { test::Note(name() + ":DataOnly.Awake"); }
  void OnEnable() override { test::Note(name() + ":DataOnly.OnEnable"); }
};
VESK_REGISTER(DataOnly)

// Adds a PlainProbe-like recorder to a new object from one chosen callback.
class SpawnIn : public Behaviour {
  VESK_COMPONENT(SpawnIn, Behaviour)

 public:
  enum class Phase { Start, FixedUpdate };
  // Set by the test after AddComponent. That is early enough, since neither callback that reads it
  // runs before the next Step.
  Phase phase = Phase::Start;

 protected:
  void Start() override {
    if (phase == Phase::Start) Spawn();
  }
  void FixedUpdate() override {
    if (phase == Phase::FixedUpdate) Spawn();
  }

 private:
  void Spawn() {
    // FixedUpdate comes round at every fixed step; without this guard each one would add another
    // Kid.
    if (done_) return;
    done_ = true;
    test::Note("spawn");
    // The new object goes into the spawner's own scene, so it is live and takes part in the
    // running frame.
    GameObject* go = gameObject()->scene()->CreateGameObject("Kid");
    go->AddComponent<StepRecorder>();
  }
  bool done_ = false;
};
VESK_REGISTER(SpawnIn)

namespace test {
namespace {

using Lines = std::vector<std::string>;

class Lifecycle : public CoreTest {};

TEST_F(Lifecycle, UpdateRunsByExecutionOrderThenCreationOrder) {
  Make("L1")->AddComponent<LateProbe>();
  Make("P1")->AddComponent<PlainProbe>();
  Make("D1")->AddComponent<DerivedLateProbe>();
  Make("E1")->AddComponent<EarlyProbe>();
  Make("P2")->AddComponent<PlainProbe>();
  Make("E2")->AddComponent<EarlyProbe>();
  // The first frame uses up the Start calls, so after the clear the second frame leaves only
  // Update and LateUpdate lines.
  Step();
  Journal().clear();
  Step();
  // Six Update lines, plus a LateUpdate from each of the two PlainProbes.
  EXPECT_EQ(JournalOf("").size(), 8u);
  Lines updates;
  // The dot matters: ".Update" does not match ".LateUpdate".
  for (const auto& l : Journal())
    if (l.find(".Update") != std::string::npos) updates.push_back(l);
  // L1 and D1 share order 50, so creation order decides between them.
  EXPECT_EQ(updates, (Lines{"E1:EarlyProbe.Update", "E2:EarlyProbe.Update", "P1:PlainProbe.Update",
                            "P2:PlainProbe.Update", "L1:LateProbe.Update", "D1:LateProbe.Update"}));
}

TEST_F(Lifecycle, StartRunsInCreationOrderWhateverTheExecutionOrder) {
  Make("P1")->AddComponent<PlainProbe>();
  Make("E1")->AddComponent<EarlyProbe>();
  // Two components on one object, with the order -100 type added second: Start still follows the
  // order of adding.
  GameObject* both = Make("B");
  both->AddComponent<PlainProbe>();
  both->AddComponent<EarlyProbe>();
  Journal().clear();
  Step();
  Lines starts;
  for (const auto& l : Journal())
    if (l.find(".Start") != std::string::npos) starts.push_back(l);
  EXPECT_EQ(starts, (Lines{"P1:PlainProbe.Start", "E1:EarlyProbe.Start", "B:PlainProbe.Start",
                           "B:EarlyProbe.Start"}));
}

TEST_F(Lifecycle, StartRunsOnceEvenAfterReEnabling) {
  auto* p = Make("P")->AddComponent<PlainProbe>();
  Step();
  // Both switches are turned off and on, since either could wrongly make Start due again.
  p->SetEnabled(false);
  p->SetEnabled(true);
  p->gameObject()->SetActive(false);
  p->gameObject()->SetActive(true);
  Step(3);
  EXPECT_EQ(JournalOf("P:PlainProbe.Start").size(), 1u);
}

TEST_F(Lifecycle, DisabledComponentGetsNoUpdateAndStartsOnlyOnceEnabled) {
  GameObject* go = Make("P");
  // Switched off first because adding a component to an active object wakes and enables it at
  // once, before SetEnabled could be called.
  go->SetActive(false);
  auto* p = go->AddComponent<PlainProbe>();
  p->SetEnabled(false);  // as a scene file would leave it: disabled before it ever ran
  go->SetActive(true);
  Step(3);
  EXPECT_EQ(Journal(), (Lines{"P:PlainProbe.Awake"}))
      << "a disabled component wakes but does not enable or start";
  EXPECT_FALSE(p->started());
  EXPECT_FALSE(p->isActiveAndEnabled());

  Journal().clear();
  p->SetEnabled(true);
  // OnEnable runs inside SetEnabled, with no frame in between; Start waits for the next step.
  EXPECT_EQ(Journal(), (Lines{"P:PlainProbe.OnEnable"}));
  Step();
  EXPECT_EQ(Journal(), (Lines{"P:PlainProbe.OnEnable", "P:PlainProbe.Start", "P:PlainProbe.Update",
                              "P:PlainProbe.LateUpdate"}));

  Journal().clear();
  p->SetEnabled(false);
  p->SetEnabled(false);  // no second OnDisable
  Step(2);
  EXPECT_EQ(Journal(), (Lines{"P:PlainProbe.OnDisable"}));
}

TEST_F(Lifecycle, SetActiveRunsOnDisableAndOnEnableDownTheTree) {
  GameObject* root = Make("Root");
  GameObject* child = Make("Child", root->transform());
  GameObject* grandchild = Make("Grandchild", child->transform());
  root->AddComponent<PlainProbe>();
  child->AddComponent<PlainProbe>();
  grandchild->AddComponent<PlainProbe>();
  Step();

  Journal().clear();
  // The callbacks run during the call itself, parent before child.
  root->SetActive(false);
  EXPECT_EQ(Journal(), (Lines{"Root:PlainProbe.OnDisable", "Child:PlainProbe.OnDisable",
                              "Grandchild:PlainProbe.OnDisable"}));
  // activeSelf is the object's own flag, which the parent's switch leaves alone; activeInHierarchy
  // also depends on every ancestor.
  EXPECT_TRUE(child->activeSelf());
  EXPECT_FALSE(child->activeInHierarchy());
  Journal().clear();
  Step();
  EXPECT_TRUE(Journal().empty()) << "nothing of an inactive tree updates";

  // A child switched off inside the inactive tree stays quiet when the root comes back.
  child->SetActive(false);
  EXPECT_TRUE(Journal().empty());
  // Only Root comes back. Child is off by its own flag and Grandchild is cut off beneath it.
  root->SetActive(true);
  EXPECT_EQ(Journal(), (Lines{"Root:PlainProbe.OnEnable"}));
  Journal().clear();
  // Grandchild's own flag was never cleared, so it returns together with its parent.
  child->SetActive(true);
  EXPECT_EQ(Journal(), (Lines{"Child:PlainProbe.OnEnable", "Grandchild:PlainProbe.OnEnable"}));
  EXPECT_TRUE(grandchild->activeInHierarchy());
}

TEST_F(Lifecycle, ObjectCreatedInactiveWakesOnlyWhenFirstActive) {
  GameObject* root = Make("Root");
  root->SetActive(false);
  // Its own flag is on, yet the inactive parent keeps it from waking when components are added.
  GameObject* child = Make("Child", root->transform());
  root->AddComponent<PlainProbe>();
  child->AddComponent<PlainProbe>();
  child->AddComponent<DataOnly>();
  Step(2);
  EXPECT_TRUE(Journal().empty());
  EXPECT_FALSE(child->GetComponent<PlainProbe>()->awoken());

  root->SetActive(true);
  // Each component gets Awake and then OnEnable before the next one has its turn. Objects go
  // parent first, and components in the order they were added.
  EXPECT_EQ(Journal(),
            (Lines{"Root:PlainProbe.Awake", "Root:PlainProbe.OnEnable", "Child:PlainProbe.Awake",
                   "Child:PlainProbe.OnEnable", "Child:DataOnly.Awake", "Child:DataOnly.OnEnable"}));
  Journal().clear();
  // A second round trip may repeat OnDisable and OnEnable, but not Awake.
  root->SetActive(false);
  root->SetActive(true);
  EXPECT_EQ(JournalOf("Root:PlainProbe.Awake").size(), 0u) << "Awake runs once";
}

TEST_F(Lifecycle, ReparentingUnderAnInactiveParentDeactivates) {
  GameObject* off = Make("Off");
  off->SetActive(false);
  GameObject* mover = Make("Mover");
  mover->AddComponent<PlainProbe>();
  // Drops the Awake and OnEnable lines that adding the component wrote.
  Journal().clear();
  // The move alone switches Mover off in the hierarchy; its own flag stays on, which is why
  // leaving the parent enables it again.
  mover->transform()->SetParent(off->transform());
  EXPECT_FALSE(mover->activeInHierarchy());
  EXPECT_EQ(Journal(), (Lines{"Mover:PlainProbe.OnDisable"}));
  Journal().clear();
  mover->transform()->SetParent(nullptr);
  EXPECT_EQ(Journal(), (Lines{"Mover:PlainProbe.OnEnable"}));
}

TEST_F(Lifecycle, ComponentMadeInStartStartsInTheSamePass) {
  Make("Maker")->AddComponent<SpawnIn>()->phase = SpawnIn::Phase::Start;
  // A frame as long as one fixed step makes exactly one FixedUpdate fall into it, so the journal
  // shows Kid joining that phase as well.
  dt = Time::fixedDeltaTime();
  Step();
  // All in frame 0: Kid's Start runs in the pass that created it, ahead of that frame's
  // FixedUpdate and Update.
  EXPECT_EQ(Journal(), (Lines{"spawn", "Kid:Start@0", "Kid:FixedUpdate@0", "Kid:Update@0"}));
}

TEST_F(Lifecycle, ComponentMadeInFixedUpdateStartsBeforeUpdateAndStepsFromTheNextFrame) {
  Make("Maker")->AddComponent<SpawnIn>()->phase = SpawnIn::Phase::FixedUpdate;
  dt = 2 * Time::fixedDeltaTime();  // two steps: the newcomer sits out the second
  Step(2);
  // Frame 0 has two fixed steps. Kid appears in the first and has not started by the second, so it
  // gets only Start and Update there; frame 1 gives it both fixed steps.
  EXPECT_EQ(Journal(), (Lines{"spawn", "Kid:Start@0", "Kid:Update@0", "Kid:FixedUpdate@1",
                              "Kid:FixedUpdate@1", "Kid:Update@1"}));
}

TEST_F(Lifecycle, TemplateObjectsNeverWake) {
  Scene tmpl("t");
  GameObject* prefab = tmpl.CreateGameObject("Prefab");
  auto* p = prefab->AddComponent<PlainProbe>();
  // In a live scene these four switches would wake the probe and run its OnEnable and OnDisable;
  // in a template scene they only change flags.
  prefab->SetActive(false);
  prefab->SetActive(true);
  p->SetEnabled(false);
  p->SetEnabled(true);
  Step(2);
  EXPECT_TRUE(prefab->isTemplate());
  EXPECT_FALSE(p->awoken());
  EXPECT_TRUE(Journal().empty());
}

}  // namespace
}  // namespace test
}  // namespace vesk
