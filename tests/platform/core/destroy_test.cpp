// Deferred and delayed destruction, destroying a single component, and weak
// references that read null once their target is gone.
#include <string>
#include <vector>

#include "platform/core/core_fixture.h"
#include "platform/core/register.h"

namespace vesk {

// Journals its last callbacks under the object's name, so a test can compare the whole order of a
// destruction. It can also destroy its own object from Update and check the state in between.
class DoomedProbe : public Behaviour {
  VESK_COMPONENT(DoomedProbe, Behaviour)

 public:
  /// When set, Update destroys this object and notes whether it is still intact afterwards.
  bool destroySelfInUpdate = false;

 protected:
  void Update() override {
    if (!destroySelfInUpdate) return;
    // Cleared first, so the object asks for its destruction only once even if Update runs again.
    destroySelfInUpdate = false;
    Destroy(gameObject());
    // The line is written only if all three hold: the object is marked, still finds its own
    // component, and is no longer found by name. If one fails, the journal lacks ":pending" and
    // the comparison shows it.
    if (gameObject()->IsDestroyPending() && gameObject()->GetComponent<DoomedProbe>() == this &&
        GameObject::Find(name()) == nullptr)
      test::Note(name() + ":pending");
  }
  void LateUpdate() override { test::Note(name() + ":LateUpdate"); }
  void OnDisable() override { test::Note(name() + ":OnDisable"); }
  void OnDestroy() override { test::Note(name() + ":OnDestroy"); }
};
VESK_REGISTER(DoomedProbe)

// Destroys another object from its own OnDestroy: the chain must finish in the same frame.
class ChainDestroyer : public Behaviour {
  VESK_COMPONENT(ChainDestroyer, Behaviour)

 public:
  Ref<GameObject> next;

 protected:
  // If next was not set or its target is already gone, get() gives null, which Destroy accepts;
  // that is how a chain ends.
  void OnDestroy() override { Destroy(next.get()); }
};
VESK_REGISTER(ChainDestroyer)

// Removes or switches off another object from its own Update.
class Saboteur : public Behaviour {
  VESK_COMPONENT(Saboteur, Behaviour)

 public:
  Ref<GameObject> victim;
  bool deactivateOnly = false;

 protected:
  void Update() override {
    // The Ref turns null once the victim is destroyed, so a later Update finds nothing to do
    // instead of touching a dead object.
    if (!victim) return;
    if (deactivateOnly)
      victim->SetActive(false);
    else
      DestroyImmediate(victim.get());
  }
};
VESK_REGISTER(Saboteur)

namespace test {
namespace {

using Lines = std::vector<std::string>;

class Destruction : public CoreTest {};

TEST_F(Destruction, DestroyWaitsForTheEndOfTheFrameAndTakesTheChildren) {
  GameObject* root = Make("Root");
  GameObject* child = Make("Child", root->transform());
  auto* rootProbe = root->AddComponent<DoomedProbe>();
  child->AddComponent<DoomedProbe>();
  // Weak references taken before the destruction. The raw pointers dangle afterwards, so only
  // these may be looked at once the frame is over.
  Ref<GameObject> rootRef = root, childRef = child;
  Ref<DoomedProbe> probeRef = rootProbe;
  Ref<Transform> childTransform = child->transform();

  rootProbe->destroySelfInUpdate = true;
  Step();
  EXPECT_EQ(Journal(), (Lines{"Root:pending", "Root:LateUpdate", "Child:LateUpdate", "Root:OnDisable",
                              "Child:OnDisable", "Root:OnDestroy", "Child:OnDestroy"}))
      << "LateUpdate still runs for a pending object; OnDisable for all, then OnDestroy for all";
  EXPECT_EQ(rootRef, nullptr);
  EXPECT_EQ(childRef, nullptr);
  EXPECT_EQ(probeRef.get(), nullptr);
  EXPECT_EQ(childTransform.get(), nullptr);
  EXPECT_TRUE(world.activeScene().objects().empty());
}

// Between Destroy and the end of the frame two views differ: lookups by name or type skip the
// object, while a pointer already held still works in full.
TEST_F(Destruction, ObjectMarkedForDestroyIsHiddenFromLookupsButUsable) {
  GameObject* go = Make("Doomed");
  auto* p = go->AddComponent<DoomedProbe>();
  Destroy(go);
  EXPECT_TRUE(go->IsDestroyPending());
  EXPECT_EQ(GameObject::Find("Doomed"), nullptr);
  EXPECT_EQ(FindObjectOfType<DoomedProbe>(), nullptr);
  EXPECT_EQ(go->GetComponent<DoomedProbe>(), p) << "the object itself is intact until the end of the frame";
  Ref<GameObject> ref = go;
  Step();
  EXPECT_EQ(ref, nullptr);
  EXPECT_EQ(Journal(), (Lines{"Doomed:LateUpdate", "Doomed:OnDisable", "Doomed:OnDestroy"}))
      << "destroyed between frames, it lives through the next frame and goes at its end";
}

TEST_F(Destruction, DelayedDestroyFollowsScaledTime) {
  // Frames of 0.1 s put the 1.5 s delay on the fifteenth frame: 14 frames reach 1.4 s, and the
  // single Step after them crosses the mark.
  dt = 0.1f;
  Ref<GameObject> ref = Make("Doomed");
  Destroy(ref.get(), 1.5f);
  Simulate(1.4);
  EXPECT_NE(ref, nullptr);
  // A delayed destroy does not mark the object while it waits; until the time is up it is an
  // ordinary live object.
  EXPECT_FALSE(ref->IsDestroyPending());
  Step();  // scaled time reaches 1.5 s in this frame
  EXPECT_EQ(ref, nullptr);

  Ref<GameObject> slow = Make("Slow");
  Destroy(slow.get(), 1.5f);
  // At half speed 2.9 s of frames make 1.45 s of game time, just short of the delay, and 0.1 s
  // more brings it to 1.5 s.
  Time::SetTimeScale(0.5f);
  Simulate(2.9);
  EXPECT_NE(slow, nullptr) << "1.45 s of game time so far";
  Simulate(0.1);
  EXPECT_EQ(slow, nullptr);

  Ref<GameObject> frozen = Make("Frozen");
  Destroy(frozen.get(), 0.5f);
  // Ten seconds at scale 0 must not use up any of the delay, so after the scale returns to 1 the
  // full 0.5 s still has to pass.
  Time::SetTimeScale(0);
  Simulate(10);
  EXPECT_NE(frozen, nullptr) << "no game time passes at time scale 0";
  Time::SetTimeScale(1);
  Simulate(0.5);
  EXPECT_EQ(frozen, nullptr);
}

TEST_F(Destruction, DestroyingAComponentLeavesItsObject) {
  GameObject* go = Make("Keeper");
  auto* p = go->AddComponent<DoomedProbe>();
  Ref<DoomedProbe> ref = p;
  Destroy(p);
  EXPECT_EQ(go->GetComponent<DoomedProbe>(), p);
  Step();
  EXPECT_EQ(ref, nullptr);
  EXPECT_EQ(go->GetComponent<DoomedProbe>(), nullptr);
  EXPECT_EQ(GameObject::Find("Keeper"), go);
  // The one component left is the object's Transform.
  EXPECT_EQ(go->components().size(), 1u);
  EXPECT_EQ(Journal(), (Lines{"Keeper:LateUpdate", "Keeper:OnDisable", "Keeper:OnDestroy"}));
}

TEST_F(Destruction, TransformCannotBeDestroyedAlone) {
  LogCapture log;
  GameObject* go = Make("Solid");
  // The request is refused with a log message, and the object stays whole and can still be found.
  Destroy(go->transform());
  Step();
  EXPECT_EQ(GameObject::Find("Solid"), go);
  EXPECT_EQ(log.Count("Transform cannot be destroyed"), 1);
}

// A's OnDestroy destroys B, and B's destroys C, so new requests come in while the frame is already
// carrying out destructions. One Step must go on until none are left; a single pass over the
// requests would leave B or C for the next frame.
TEST_F(Destruction, DestroyFromOnDestroyFinishesInTheSameFrame) {
  GameObject* a = Make("A");
  GameObject* b = Make("B");
  GameObject* c = Make("C");
  a->AddComponent<ChainDestroyer>()->next = b;
  b->AddComponent<ChainDestroyer>()->next = c;
  Ref<GameObject> cRef = c;
  Destroy(a);
  Step();
  EXPECT_EQ(cRef, nullptr);
  EXPECT_TRUE(world.activeScene().objects().empty());
}

TEST_F(Destruction, DestroyTwiceOrOnNullIsHarmless) {
  GameObject* go = Make("Twice");
  Destroy(go);
  Destroy(go);
  // Leaves a timed request for an object that dies in the next Step. Simulating a full second runs
  // past its 0.5 s, when the target is long gone.
  Destroy(go, 0.5f);
  Destroy(nullptr);
  Step();
  Simulate(1);
  EXPECT_TRUE(world.activeScene().objects().empty());
}

TEST_F(Destruction, DestroyImmediateRemovesAtOnce) {
  GameObject* go = Make("Now");
  go->AddComponent<DoomedProbe>();
  Ref<GameObject> ref = go;
  DestroyImmediate(go);
  EXPECT_EQ(ref, nullptr);
  EXPECT_EQ(Journal(), (Lines{"Now:OnDisable", "Now:OnDestroy"}));
  // Runs one more frame to show that nothing in the world still tries to call the removed object.
  Step();
}

TEST_F(Destruction, ObjectRemovedOrSwitchedOffMidFrameGetsNoLaterCallbacks) {
  for (bool deactivateOnly : {false, true}) {
    // The second round must not see the lines of the first.
    Journal().clear();
    auto* s = Make("Saboteur")->AddComponent<Saboteur>();
    GameObject* victim = Make("Victim");  // made later: its Update comes after the saboteur's
    victim->AddComponent<DoomedProbe>();
    s->victim = victim;
    s->deactivateOnly = deactivateOnly;
    Step();
    // Neither list has "Victim:LateUpdate": the victim was gone or inactive before that phase
    // came, although it was there when the frame began. A deactivated object gets OnDisable but
    // not OnDestroy.
    const Lines expected =
        deactivateOnly ? Lines{"Victim:OnDisable"} : Lines{"Victim:OnDisable", "Victim:OnDestroy"};
    EXPECT_EQ(Journal(), expected) << (deactivateOnly ? "deactivated" : "destroyed at once");
    Destroy(s->gameObject());
    Destroy(s->victim.get());  // null once destroyed at once
    Step();
  }
}

TEST_F(Destruction, ReusedHandleSlotDoesNotRevivePastReferences) {
  GameObject* go = Make("Old");
  Ref<GameObject> old = go;
  // Copied while the object is alive, because go must not be read after DestroyImmediate.
  const ObjectHandle oldHandle = go->handle();
  DestroyImmediate(go);
  // Make objects until one lands in the freed slot (it is handed out again soon).
  GameObject* reuse = nullptr;
  std::vector<GameObject*> made;
  for (int i = 0; i < 16 && !reuse; ++i) {
    GameObject* n = Make("New");
    made.push_back(n);
    if (n->handle().index == oldHandle.index) reuse = n;
    // Components have handles too, so the freed slot may go to a new object's component and not to
    // the object itself.
    for (const auto& c : n->components())
      if (c->handle().index == oldHandle.index) reuse = n;
  }
  ASSERT_NE(reuse, nullptr) << "the freed slot was never reused";
  // The slot's index is in use again, yet the old reference must stay null. The index alone cannot
  // tell the two occupants apart, so a handle has to carry something more that changes on reuse.
  EXPECT_EQ(old.get(), nullptr);
  EXPECT_EQ(Object::Resolve(oldHandle), nullptr);
  EXPECT_FALSE(old == reuse);
}

TEST_F(Destruction, RefsAreNullSafeAndCompareByTarget) {
  Ref<GameObject> empty;
  EXPECT_EQ(empty, nullptr);
  EXPECT_EQ(empty.get(), nullptr);
  GameObject* go = Make("Target");
  auto* p = go->AddComponent<DoomedProbe>();
  Ref<DoomedProbe> a = p;
  // A reference to a derived type converts to one of its base type and still leads to the same
  // object.
  Ref<Behaviour> widened = a;
  EXPECT_EQ(widened.get(), static_cast<Behaviour*>(p));
  a.Reset();
  EXPECT_EQ(a, nullptr);
}

}  // namespace
}  // namespace test
}  // namespace vesk
