// Spawn pools with the game's own effect templates: a copy that comes back from
// its pool is the copy a fresh Instantiate makes (every reflected field and
// property, the children, the bodies, and what reflection does not show), it is
// nowhere in the scene while it waits, and what was stuck on a copy goes its
// own way when the copy goes back.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "combat/bullet.h"
#include "platform/core/asset.h"
#include "platform/core/game_object.h"
#include "platform/core/reflect.h"
#include "platform/core/transform.h"
#include "platform/io/scene_file.h"
#include "platform/math/random.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/raycast_hit.h"
#include "platform/physics/rigidbody.h"
#include "support/shipped_assets.h"
#include "support/world_fixture.h"

namespace vesk::test {
namespace {

class SpawnPoolTest : public WorldFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(project.loaded) << project.error;
    Assets::SetRoot(VESK_SOURCE_DIR "/assets");
    dt = 1.0f / 50.0f;  // one fixed step a frame
    GameObject* ground = Make("Ground");
    ground->transform()->SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->SetSize({200, 1, 200});
    wall = Make("Wall");
    wall->transform()->SetPosition({0, 2, 20});
    wall->AddComponent<BoxCollider>()->SetSize({10, 4, 0.5f});
  }

  GameObject* Template(const std::string& file) {
    std::string error;
    auto prefab = Assets::Load<Prefab>(file, error);
    EXPECT_TRUE(prefab) << error;
    if (!prefab) return nullptr;
    prefabs.push_back(prefab);
    return prefab->root();
  }

  size_t Waiting(const GameObject* original) { return world.spawnPools().waiting(original); }

  // Everything an object shows through reflection, its children's included, as text.
  static std::string Snapshot(const GameObject* go) {
    const Transform* t = go->transform();
    std::string out = go->name() + " tag=" + go->tag() + " layer=" + std::to_string(go->layer()) +
                      " active=" + std::to_string(go->activeSelf()) + "/" +
                      std::to_string(go->activeInHierarchy()) +
                      " parent=" + (t->parent() ? t->parent()->name() : std::string("-")) + "\n";
    for (const auto& c : go->components()) {
      const TypeInfo& type = c->GetType();
      out += "  " + type.name + " awoken=" + std::to_string(c->awoken());
      if (auto* b = dynamic_cast<const Behaviour*>(c.get()))
        out += " enabled=" + std::to_string(b->enabled()) + " started=" + std::to_string(b->started()) +
               " invoking=" + std::to_string(b->IsInvoking());
      out += "\n";
      // Hidden fields too: the state a fresh copy starts from.
      for (const FieldInfo* f : type.AllFields())
        out += "    " + f->name + "=" + f->type->toValue(*f->type, f->access(c.get())).ToJson() + "\n";
      for (const TypeInfo* base = &type; base; base = base->base)
        for (const PropertyInfo& p : base->properties)
          if (p.get) out += "    ." + p.name + "=" + p.get(*c).ToJson() + "\n";
    }
    if (auto* rb = go->GetComponent<Rigidbody>())
      out += "  body in world=" + std::to_string(rb->bodyState() != nullptr) + "\n";
    for (const Transform* k : t->children()) out += Snapshot(k->gameObject());
    return out;
  }

  ShippedProject project;
  std::vector<std::shared_ptr<Prefab>> prefabs;
  GameObject* wall = nullptr;
};

// Lives a copy through, changing what a game may change on it, and destroys it.
void LiveAndChange(GameObject* copy) {
  copy->SetName("Renamed");
  copy->SetLayer(3);
  copy->transform()->hideFlags = HideAndDontSave;
  for (const auto& c : copy->components())
    if (auto* b = dynamic_cast<Behaviour*>(c.get())) b->SetEnabled(false);
  for (Transform* k : copy->transform()->children()) {
    k->SetLocalPosition(k->localPosition() + Vector3(1, 2, 3));
    k->SetLocalScale({5, 5, 5});
    k->gameObject()->SetActive(false);
  }
  if (auto* rb = copy->GetComponent<Rigidbody>()) {
    rb->SetVelocity({3, 4, 5});
    rb->SetUseGravity(!rb->useGravity());
    rb->SetMass(7);
  }
  if (auto* b = copy->GetComponent<Bullet>()) {
    b->BulletVelocity = 1;
    b->FinalPoint = {1, 2, 3};
    b->MovementType = BulletMovementType::Teleport;
  }
}

const char* const kSpawned[] = {
    "prefabs/effects/BulletCalculated.json",
    "prefabs/effects/BulletPhysics.json",
    "prefabs/effects/BulletTeleport.json",
    "prefabs/effects/BulletCasing.json",
    "prefabs/effects/BulletHole.json",
    "prefabs/effects/BulletImpact.json",
    "prefabs/effects/MuzzleFlash.json",
    "prefabs/PunchDust.json",
    "prefabs/FallingCrate.json",
    "prefabs/CrateBroken.json",
    "prefabs/BarrelBroken.json",
    "prefabs/BottleBroken.json",
};

// The same play twice, each in a world of its own: a first copy lives and goes, then a second
// one is made. Once it comes from the pool, once (the pool flushed) it is made anew; `second`
// records what it shows each step.
struct TwoLives {
  std::vector<std::string> reused, fresh;
  bool cameFromPool = false;
};
template <class First, class Second>
TwoLives LiveTwice(const GameObject* original, First first, Second second) {
  TwoLives out;
  for (bool flush : {false, true}) {
    World w;
    GameObject* ground = w.activeScene().CreateGameObject("Ground");
    ground->transform()->SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->SetSize({200, 1, 200});
    GameObject* wall = w.activeScene().CreateGameObject("Wall");
    wall->transform()->SetPosition({0, 2, 20});
    wall->AddComponent<BoxCollider>()->SetSize({10, 4, 0.5f});
    w.Tick(0.02f);
    Random::InitState(7);
    const uintptr_t address = first(w);
    if (flush) w.spawnPools().Flush(original);
    const size_t waiting = w.spawnPools().waiting(original);
    Random::InitState(8);
    std::vector<std::string>& shown = flush ? out.fresh : out.reused;
    GameObject* copy = second(w, shown);
    if (!flush) out.cameFromPool = waiting == 1 && reinterpret_cast<uintptr_t>(copy) == address;
  }
  return out;
}

class SpawnedTemplateTest : public SpawnPoolTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(SpawnedTemplateTest, AReusedCopyIsAFreshCopyInEverythingReflectionShows) {
  GameObject* original = Template(GetParam());
  ASSERT_TRUE(original);
  // High over the ground and turned upward, so that nothing ends a copy's life early.
  const Vector3 at(1, 30, 3);
  const Quaternion turn = Quaternion::Euler(-10, 20, 30);
  bool firstRefGone = false;
  TwoLives lives = LiveTwice(
      original,
      [&](World& w) {
        // The first copy lives three frames, is changed every way a game may change it, and goes.
        GameObject* first = Instantiate(original, at, turn);
        Ref<GameObject> ref = first;
        for (int i = 0; i < 3; ++i) w.Tick(0.02f);
        EXPECT_TRUE(ref);
        if (!ref) return uintptr_t{0};
        LiveAndChange(first);
        Destroy(first);
        w.Tick(0.02f);
        firstRefGone = !ref;
        return reinterpret_cast<uintptr_t>(first);
      },
      [&](World& w, std::vector<std::string>& shown) {
        GameObject* copy = Instantiate(original, at, turn);
        Ref<GameObject> ref = copy;
        // Made, then one frame on (Start, the first step), then half a second on.
        shown.push_back(Snapshot(copy));
        w.Tick(0.02f);
        shown.push_back(ref ? Snapshot(copy) : "gone");
        for (int i = 0; i < 25; ++i) w.Tick(0.02f);
        shown.push_back(ref ? Snapshot(copy) : "gone");
        return copy;
      });
  EXPECT_TRUE(firstRefGone) << "a copy gone to its pool reads as destroyed";
  EXPECT_TRUE(lives.cameFromPool);
  ASSERT_EQ(lives.reused.size(), lives.fresh.size());
  for (size_t i = 0; i < lives.reused.size(); ++i)
    EXPECT_EQ(lives.reused[i], lives.fresh[i]) << "moment " << i;
}

INSTANTIATE_TEST_SUITE_P(Templates, SpawnedTemplateTest, ::testing::ValuesIn(kSpawned), [](const auto& p) {
  std::string name = p.param;
  name = name.substr(name.rfind('/') + 1);
  return name.substr(0, name.find('.'));
});

TEST_F(SpawnPoolTest, AReusedBulletFliesAndHitsAsAFreshOne) {
  GameObject* original = Template("prefabs/effects/BulletCalculated.json");
  ASSERT_TRUE(original);
  auto fire = [original] {
    GameObject* go = Instantiate(original, {0, 2, 0}, Quaternion::identity());
    auto* b = go->GetComponent<Bullet>();
    b->FinalPoint = {0, 2, 19.75f};  // on the wall's face
    b->DestroyBulletRotation = Vector3::back;
    return go;
  };
  TwoLives lives = LiveTwice(
      original,
      [&](World& w) {
        // The first bullet hits the wall: its hit flag is set, its flight velocity is the last step's.
        GameObject* first = fire();
        const auto address = reinterpret_cast<uintptr_t>(first);
        for (int i = 0; i < 25; ++i) w.Tick(0.02f);
        EXPECT_EQ(w.tally().hits, 1);
        return address;
      },
      [&](World& w, std::vector<std::string>& shown) {
        GameObject* go = fire();
        Ref<Bullet> b = go->GetComponent<Bullet>();
        for (int i = 0; i < 15 && b; ++i) {
          w.Tick(0.02f);
          if (!b) break;
          const Vector3 p = b->transform()->position(), v = b->rb->velocity();
          shown.push_back(std::to_string(p.x) + " " + std::to_string(p.y) + " " + std::to_string(p.z) +
                          " v " + std::to_string(v.x) + " " + std::to_string(v.y) + " " +
                          std::to_string(v.z));
        }
        // It hit the wall and went, leaving its impact and hole.
        shown.push_back("gone " + std::to_string(!b) + " hits " + std::to_string(w.tally().hits) + " holes " +
                        std::to_string(w.tally().holes));
        return go;
      });
  EXPECT_TRUE(lives.cameFromPool);
  EXPECT_EQ(lives.reused, lives.fresh);
  ASSERT_FALSE(lives.fresh.empty());
  EXPECT_EQ(lives.fresh.back(), "gone 1 hits 2 holes 2");
}

TEST_F(SpawnPoolTest, PendingCallsAndDelayedDestroysOfTheOldCopyDoNotReachTheNewOne) {
  GameObject* original = Template("prefabs/effects/BulletCalculated.json");
  ASSERT_TRUE(original);
  // A bullet aimed at empty air arrives and waits 0.2 s to go; its object also has a 5 s
  // destroy pending. It is destroyed at once before either comes due.
  GameObject* first = Instantiate(original, {0, 30, 0}, Quaternion::identity());
  first->GetComponent<Bullet>()->FinalPoint = {0, 30, 3};
  Destroy(first, 5);
  Step(2);
  ASSERT_TRUE(first->GetComponent<Bullet>()->IsInvoking("DestroyBullet"));
  Destroy(first);
  Step();
  ASSERT_EQ(Waiting(original), 1u);

  // The reused copy flies free (no aimed point): nothing of the old schedule touches it.
  GameObject* reused = Instantiate(original, {0, 30, 0}, Quaternion::identity());
  Ref<GameObject> ref = reused;
  EXPECT_FALSE(reused->GetComponent<Bullet>()->IsInvoking());
  Simulate(6);
  EXPECT_TRUE(ref) << "the old copy's calls and destroys went with it";
}

TEST_F(SpawnPoolTest, AWaitingCopyIsOutsideTheSceneAndTakesPartInNothing) {
  GameObject* original = Template("prefabs/FallingCrate.json");
  ASSERT_TRUE(original);
  Step();
  const size_t before = world.objectCount();
  GameObject* crate = Instantiate(original, {0, 5, 0}, Quaternion::identity());
  Step();
  ASSERT_EQ(world.objectCount(), before + 1);
  ASSERT_EQ(FindObjectsOfType<Rigidbody>().size(), 1u);
  DestroyImmediate(crate);
  ASSERT_EQ(Waiting(original), 1u);

  EXPECT_EQ(world.objectCount(), before);
  EXPECT_EQ(FindObjectsOfType<Rigidbody>(true).size(), 0u);
  EXPECT_EQ(GameObject::Find("Falling Crate(Clone)"), nullptr);
  for (const auto& o : scene().objects()) EXPECT_NE(o->name(), "Falling Crate(Clone)");
  // No body left where it was: a ray through its place meets the ground below.
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 10, 0}, Vector3::down, hit, 20));
  EXPECT_EQ(hit.collider->gameObject()->name(), "Ground");
  Simulate(1);
  EXPECT_EQ(world.objectCount(), before);
}

TEST_F(SpawnPoolTest, AHoleOnSomethingThatGoesReturnsToItsPoolAndComesBackUnparented) {
  GameObject* hole = Template("prefabs/effects/BulletHole.json");
  GameObject* piece = Template("prefabs/FallingCrate.json");
  ASSERT_TRUE(hole && piece);
  // One hole on a scene object, one on a pooled crate; both hosts go.
  GameObject* host = Make("Host");
  GameObject* crate = Instantiate(piece, {5, 0.5f, 0}, Quaternion::identity());
  GameObject* onHost = Instantiate(hole, {0, 1, 0}, Quaternion::identity());
  GameObject* onCrate = Instantiate(hole, {5, 1, 0}, Quaternion::identity());
  onHost->transform()->SetParent(host->transform(), true);
  onCrate->transform()->SetParent(crate->transform(), true);
  Step();
  Destroy(host);
  Destroy(crate);
  Step();
  EXPECT_EQ(Waiting(hole), 2u) << "the holes went back, not freed with their hosts";
  EXPECT_EQ(Waiting(piece), 1u) << "the crate went back without the hole stuck on it";

  GameObject* crateAgain = Instantiate(piece, {5, 0.5f, 0}, Quaternion::identity());
  EXPECT_EQ(crateAgain->transform()->childCount(), 0);
  for (int i = 0; i < 2; ++i) {
    GameObject* again = Instantiate(hole, {0, 3, 0}, Quaternion::identity());
    EXPECT_EQ(again->transform()->parent(), nullptr);
    EXPECT_EQ(again->transform()->position(), Vector3(0, 3, 0));
    ASSERT_EQ(again->transform()->childCount(), 1);
    EXPECT_EQ(again->transform()->GetChild(0)->name(), "Hole");
  }
  Step();
  EXPECT_EQ(Waiting(hole), 0u);
}

TEST_F(SpawnPoolTest, ACopyWhoseShapeChangedIsFreedNotPooled) {
  GameObject* original = Template("prefabs/effects/BulletImpact.json");
  ASSERT_TRUE(original);
  struct Case {
    const char* what;
    void (*change)(GameObject*);
  };
  const Case cases[] = {
      {"a component added", [](GameObject* go) { go->AddComponent<BoxCollider>(); }},
      {"a child destroyed",
       [](GameObject* go) { DestroyImmediate(go->transform()->GetChild(0)->gameObject()); }},
      {"a child moved out", [](GameObject* go) { go->transform()->GetChild(1)->SetParent(nullptr); }},
      {"children reordered", [](GameObject* go) { go->transform()->GetChild(1)->SetSiblingIndex(0); }},
  };
  for (const Case& c : cases) {
    GameObject* copy = Instantiate(original, Vector3::zero, Quaternion::identity());
    c.change(copy);
    DestroyImmediate(copy);
    EXPECT_EQ(Waiting(original), 0u) << c.what;
    GameObject* next = Instantiate(original, Vector3::zero, Quaternion::identity());
    EXPECT_EQ(next->transform()->childCount(), 2) << c.what;
    EXPECT_EQ(next->GetComponent<BoxCollider>(), nullptr) << c.what;
    DestroyImmediate(next);
    ASSERT_EQ(Waiting(original), 1u) << c.what;
    DestroyImmediate(Instantiate(original, Vector3::zero, Quaternion::identity()));
  }
  // What was moved out lives on as an object of its own.
  EXPECT_NE(GameObject::Find("Spark"), nullptr);
}

TEST_F(SpawnPoolTest, AChangedOrFlushedTemplateGivesCopiesOfItsNewShape) {
  GameObject* original = Template("prefabs/PunchDust.json");
  ASSERT_TRUE(original);
  DestroyImmediate(Instantiate(original, Vector3::zero, Quaternion::identity()));
  ASSERT_EQ(Waiting(original), 1u);
  // A component added to the template: the waiting copy no longer matches it.
  original->AddComponent<BoxCollider>();
  GameObject* copy = Instantiate(original, Vector3::zero, Quaternion::identity());
  EXPECT_NE(copy->GetComponent<BoxCollider>(), nullptr);
  EXPECT_EQ(Waiting(original), 0u);
  DestroyImmediate(copy);
  ASSERT_EQ(Waiting(original), 1u);
  world.spawnPools().Flush(original);
  EXPECT_EQ(Waiting(original), 0u);
  EXPECT_EQ(world.spawnPools().kept(original), 0u);
}

TEST_F(SpawnPoolTest, ANewSceneFreesEveryPool) {
  GameObject* original = Template("prefabs/effects/BulletCasing.json");
  ASSERT_TRUE(original);
  GameObject* alive = Instantiate(original, {0, 1, 0}, Quaternion::identity());
  DestroyImmediate(Instantiate(original, {0, 1, 0}, Quaternion::identity()));
  ASSERT_EQ(Waiting(original), 1u);
  ASSERT_EQ(world.spawnPools().kept(original), 2u);
  (void)alive;
  world.NewScene("Next");
  EXPECT_EQ(Waiting(original), 0u);
  EXPECT_EQ(world.spawnPools().kept(original), 0u);
  GameObject* again = Instantiate(original, {0, 1, 0}, Quaternion::identity());
  EXPECT_EQ(again->scene(), &scene());
  Step();
}

}  // namespace
}  // namespace vesk::test
