// Copying templates and live objects: what is copied, where references point
// afterwards, the order copies wake in, and where the copy is placed.
#include <string>
#include <vector>

#include "platform/core/core_fixture.h"
#include "platform/core/register.h"

namespace vesk {

// Exercises Instantiate on a small tree of objects that lives in a scene of its own, apart from
// the active one. Turret supplies the fields to compare: references into the tree, references out
// of it, plain values and one hidden value, and its Awake writes to the journal. SetUp builds the
// tree for each test, which then copies the root, a single component or an earlier copy. The
// results are read back through the copy's fields, hierarchy and pose, and through the journal for
// the wake order.
class Turret : public Behaviour {
  VESK_COMPONENT(Turret, Behaviour)

 public:
  static void Reflect(TypeBuilder<Turret>& t) {
    t.Field(VESK_MEMBER(Turret, self))
        .Field(VESK_MEMBER(Turret, barrel))
        .Field(VESK_MEMBER(Turret, muzzle))
        .Field(VESK_MEMBER(Turret, target))
        .Field(VESK_MEMBER(Turret, ammo))
        .Field(VESK_MEMBER(Turret, barrels))
        .Hidden(VESK_MEMBER(Turret, shotsFired));
  }
  Ref<GameObject> self;
  Ref<Transform> barrel;
  Ref<Turret> muzzle;
  Ref<GameObject> target;  // outside the template: kept as is
  int ammo = 10;
  std::vector<Ref<Transform>> barrels;
  // Listed as Hidden where the others are Field, so a copy starts from this initializer: the
  // template's 7 arrives as 0, while its ammo of 42 carries over.
  int shotsFired = 0;

 protected:
  // An empty reference leaves its word out of the line, so the journal shows what was already
  // filled in when the object woke.
  void Awake() override {
    // Every reference is in place before the copy wakes.
    test::Note(name() + ":Awake ammo=" + std::to_string(ammo) + (self ? " self" : "") +
               (barrel ? " barrel" : ""));
  }
};
VESK_REGISTER(Turret)

namespace test {
namespace {

using Lines = std::vector<std::string>;

class Instantiation : public CoreTest {
 protected:
  // Turret
  //   Barrel (Turret: muzzle -> Barrel/Muzzle)
  //     Muzzle (Turret)
  //   Base (inactive)
  void SetUp() override {
    CoreTest::SetUp();
    // Made outside tmpl and outside the Turret tree, so references to it count as external.
    player = Make("Player");
    root = tmpl.CreateGameObject("Turret");
    barrelGo = tmpl.CreateGameObject("Barrel", root->transform());
    muzzleGo = tmpl.CreateGameObject("Muzzle", barrelGo->transform());
    baseGo = tmpl.CreateGameObject("Base", root->transform());
    // Only Base's own flag is off, which makes it the one Turret of the four that a copy does not
    // wake.
    baseGo->SetActive(false);
    baseGo->AddComponent<Turret>();
    auto* rt = root->AddComponent<Turret>();
    rt->self = root;
    rt->barrel = barrelGo->transform();
    rt->target = player;
    // This and shotsFired below differ from their initializers (10 and 0), so a copied value can
    // be told from a default one.
    rt->ammo = 42;
    rt->shotsFired = 7;
    // One internal and one external reference in the same list: each element has to be decided by
    // itself.
    rt->barrels = {barrelGo->transform(), player->transform()};
    auto* bt = barrelGo->AddComponent<Turret>();
    muzzleTurret = muzzleGo->AddComponent<Turret>();
    bt->muzzle = muzzleTurret;
    root->transform()->SetLocalPosition({1, 2, 3});
    barrelGo->transform()->SetLocalPosition({0, 1, 0});
  }

  Scene tmpl{"t"};
  GameObject* player = nullptr;
  GameObject* root = nullptr;
  GameObject* barrelGo = nullptr;
  GameObject* muzzleGo = nullptr;
  GameObject* baseGo = nullptr;
  Turret* muzzleTurret = nullptr;
};

TEST_F(Instantiation, TemplateStaysAsleepAndTheCopyWakesInHierarchyOrder) {
  // Runs a frame before copying, so that a template object that did wake would already have left a
  // line.
  Step();
  EXPECT_TRUE(Journal().empty()) << "template objects never wake";
  GameObject* copy = Instantiate(root);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->name(), "Turret(Clone)");
  EXPECT_EQ(copy->scene(), &world.activeScene());
  EXPECT_TRUE(copy->activeInHierarchy());
  // Parents come before children. Barrel and Muzzle keep the default ammo of 10 and have no self
  // or barrel set, so their lines end after the number.
  EXPECT_EQ(Journal(), (Lines{"Turret(Clone):Awake ammo=42 self barrel", "Barrel:Awake ammo=10",
                              "Muzzle:Awake ammo=10"}))
      << "the inactive Base child stays asleep";
  // Copying must leave the original asleep as well.
  EXPECT_FALSE(root->GetComponent<Turret>()->awoken());
}

TEST_F(Instantiation, InternalReferencesFollowTheCopyAndExternalOnesStay) {
  GameObject* copy = Instantiate(root);
  auto* t = copy->GetComponent<Turret>();
  Transform* copyBarrel = copy->transform()->Find("Barrel");
  ASSERT_NE(copyBarrel, nullptr);
  EXPECT_EQ(t->self.get(), copy);
  EXPECT_EQ(t->barrel.get(), copyBarrel);
  EXPECT_EQ(t->target.get(), player);
  ASSERT_EQ(t->barrels.size(), 2u);
  EXPECT_EQ(t->barrels[0].get(), copyBarrel) << "references inside lists are re-pointed too";
  EXPECT_EQ(t->barrels[1].get(), player->transform());
  Transform* copyMuzzle = copy->transform()->Find("Barrel/Muzzle");
  ASSERT_NE(copyMuzzle, nullptr);
  EXPECT_EQ(copyBarrel->gameObject()->GetComponent<Turret>()->muzzle.get(),
            copyMuzzle->gameObject()->GetComponent<Turret>());
  // Rules out a reference that still leads to the template's Muzzle.
  EXPECT_NE(copyMuzzle->gameObject()->GetComponent<Turret>(), muzzleTurret);
}

TEST_F(Instantiation, TuningFieldsAreCopiedAndRuntimeStateIsNot) {
  auto* t = Instantiate(root)->GetComponent<Turret>();
  EXPECT_EQ(t->ammo, 42);
  EXPECT_EQ(t->shotsFired, 0);
}

TEST_F(Instantiation, ChildrenKeepTheirOrderActiveStateAndLocalPose) {
  GameObject* copy = Instantiate(root);
  std::vector<std::string> names;
  for (Transform* k : copy->transform()->children()) names.push_back(k->name());
  EXPECT_EQ(names, (std::vector<std::string>{"Barrel", "Base"}));
  EXPECT_FALSE(copy->transform()->Find("Base")->gameObject()->activeSelf());
  EXPECT_EQ(copy->transform()->Find("Barrel")->localPosition(), Vector3(0, 1, 0));
  EXPECT_EQ(copy->transform()->position(), Vector3(1, 2, 3)) << "no position given: the template's";
  // Passing true counts inactive objects too: the root, Barrel, Muzzle and Base give 4.
  EXPECT_EQ(copy->GetComponentsInChildren<Turret>(true).size(), 4u);
}

TEST_F(Instantiation, PositionRotationAndParentArePlacedInTheWorld) {
  GameObject* holder = Make("Holder");
  holder->transform()->SetPosition({10, 0, 0});
  // The holder is both moved and turned, so values wrongly taken as local to it would end up at
  // another position and rotation.
  holder->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
  const Quaternion rot = Quaternion::Euler(0, 45, 0);
  GameObject* copy = Instantiate(root, Vector3(5, 0, 5), rot, holder->transform());
  EXPECT_EQ(copy->transform()->parent(), holder->transform());
  EXPECT_EQ(copy->transform()->position(), Vector3(5, 0, 5)) << "position and rotation are world values";
  EXPECT_TRUE(copy->transform()->rotation() == rot);

  GameObject* under = Instantiate(root, holder->transform());
  EXPECT_EQ(under->transform()->parent(), holder->transform());
  EXPECT_EQ(under->transform()->localPosition(), Vector3(1, 2, 3))
      << "without a position: the template's local pose";
}

TEST_F(Instantiation, LiveObjectsCopyToo) {
  GameObject* first = Instantiate(root);
  // 3 is neither the template's 42 nor the default 10, so finding it in the second copy proves the
  // value was read from the live object.
  first->GetComponent<Turret>()->ammo = 3;
  GameObject* second = Instantiate(first);
  EXPECT_EQ(second->name(), "Turret(Clone)(Clone)");
  auto* t = second->GetComponent<Turret>();
  EXPECT_EQ(t->ammo, 3);
  // In the first copy self points at that copy, which is now the original, so it is re-pointed
  // once more. The player is outside both trees and stays.
  EXPECT_EQ(t->self.get(), second);
  EXPECT_EQ(t->target.get(), player);
}

TEST_F(Instantiation, InactiveTemplateGivesAnInactiveCopy) {
  root->SetActive(false);
  // Cleared after the switch, so whatever the journal holds next comes from Instantiate.
  Journal().clear();
  GameObject* copy = Instantiate(root);
  EXPECT_FALSE(copy->activeSelf());
  EXPECT_TRUE(Journal().empty());
  copy->SetActive(true);
  // The root, Barrel and Muzzle wake now; Base is still held back by its own flag.
  EXPECT_EQ(Journal().size(), 3u);
}

TEST_F(Instantiation, NullOriginalIsReportedAndGivesNull) {
  LogCapture log;
  EXPECT_EQ(Instantiate(static_cast<GameObject*>(nullptr)), nullptr);
  EXPECT_EQ(Instantiate(static_cast<const Turret*>(nullptr), Vector3(), Quaternion::identity()), nullptr);
  EXPECT_EQ(log.Count("Instantiate"), 1);
}

TEST_F(Instantiation, CopyOfAComponentReturnsTheCopysComponent) {
  // Given a component, Instantiate copies the object that owns it and returns the matching
  // component of the copy. Only Muzzle is copied here, not the tree above it, as the name below
  // shows.
  Turret* t = Instantiate(muzzleTurret, Vector3(0, 0, 9), Quaternion::identity());
  ASSERT_NE(t, nullptr);
  EXPECT_NE(t, muzzleTurret);
  EXPECT_EQ(t->gameObject()->name(), "Muzzle(Clone)");
  EXPECT_EQ(t->transform()->position(), Vector3(0, 0, 9));
}

}  // namespace
}  // namespace test
}  // namespace vesk
