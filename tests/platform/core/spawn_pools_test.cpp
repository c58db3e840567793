// Spawn pools in the object model: what a destroyed copy had running (routines,
// calls by name, a parent) stays behind when its storage is handed out again,
// and a reused copy lives its life from the start, Start included.
#include <string>

#include "platform/core/core_fixture.h"
#include "platform/core/register.h"

namespace vesk {

// Counts its own life: each Awake, Start and routine resume is noted with the copy's number.
class Lifeline : public Behaviour {
  VESK_COMPONENT(Lifeline, Behaviour)

 public:
  static void Reflect(TypeBuilder<Lifeline>& t) {
    t.Field(VESK_MEMBER(Lifeline, Number));
    t.Method(VESK_MEMBER(Lifeline, Beat));
  }
  int Number = 0;
  int resumes = 0;

  Routine Every(float seconds) {
    for (;;) {
      co_await WaitForSeconds(seconds);
      ++resumes;
      test::Note("resume " + std::to_string(Number));
    }
  }
  void Beat() { test::Note("beat " + std::to_string(Number)); }

 protected:
  void Awake() override { test::Note("awake " + std::to_string(Number)); }
  void Start() override {
    test::Note("start " + std::to_string(Number));
    StartCoroutine(Every(0.5f));
    InvokeRepeating("Beat", 0.25f, 0.5f);
  }
};
VESK_REGISTER(Lifeline)

namespace {

class SpawnPoolsCoreTest : public test::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    dt = 0.05f;
    original = templates.CreateGameObject("Ticker");
    original->AddComponent<Lifeline>();
    templates.CreateGameObject("Part", original->transform());
  }
  GameObject* Spawn(int number) {
    GameObject* go = Instantiate(original, Vector3::zero, Quaternion::identity());
    go->GetComponent<Lifeline>()->Number = number;
    return go;
  }
  size_t Waiting() { return world.spawnPools().waiting(original); }

  Scene templates{"Templates"};
  GameObject* original = nullptr;
};

TEST_F(SpawnPoolsCoreTest, TheOldCopysRoutinesAndCallsStayBehindAndTheNewOneStartsAgain) {
  // The first copy starts its routine and its repeating call, then goes before either comes due.
  GameObject* first = Spawn(1);
  Step(4);
  DestroyImmediate(first);
  ASSERT_EQ(Waiting(), 1u);

  test::Journal().clear();
  GameObject* second = Spawn(2);
  ASSERT_EQ(second, first) << "the copy came from the pool";
  Step();  // Start
  Simulate(1.0f);
  // Awake ran before the number was written: it reads the template's 0, as for a fresh copy.
  EXPECT_EQ(test::JournalOf("awake"), std::vector<std::string>({"awake 0"}));
  EXPECT_EQ(test::JournalOf("start"), std::vector<std::string>({"start 2"}));
  // Only the second copy's own routine and calls run: two of each in its first second.
  EXPECT_EQ(test::JournalOf("resume"), std::vector<std::string>({"resume 2", "resume 2"}));
  EXPECT_EQ(test::JournalOf("beat"), std::vector<std::string>({"beat 2", "beat 2"}));
  EXPECT_EQ(second->GetComponent<Lifeline>()->resumes, 2);
}

TEST_F(SpawnPoolsCoreTest, ACopyOnAParentThatGoesWaitsUnparentedAndNothingOfItRuns) {
  GameObject* host = Make("Host");
  GameObject* copy = Spawn(1);
  copy->transform()->SetParent(host->transform(), false);
  Step(2);
  const size_t before = world.objectCount();
  Destroy(host);
  Step();
  ASSERT_EQ(Waiting(), 1u);
  EXPECT_EQ(world.objectCount(), before - 3) << "the host and both objects of the copy left the scene";
  EXPECT_TRUE(FindObjectsOfType<Lifeline>(true).empty());
  EXPECT_EQ(GameObject::Find("Ticker(Clone)/Part"), nullptr);
  test::Journal().clear();
  Simulate(2);
  EXPECT_TRUE(test::Journal().empty()) << "a waiting copy takes part in nothing";

  GameObject* again = Spawn(2);
  EXPECT_EQ(again->transform()->parent(), nullptr);
  ASSERT_EQ(again->transform()->childCount(), 1);
  EXPECT_EQ(again->transform()->GetChild(0)->name(), "Part");
  EXPECT_EQ(again->name(), "Ticker(Clone)");
}

TEST_F(SpawnPoolsCoreTest, UnloadingTheSceneFreesThePoolsAndTheirCopies) {
  GameObject* alive = Spawn(1);
  ASSERT_NE(alive, nullptr);
  DestroyImmediate(Spawn(2));
  ASSERT_EQ(Waiting(), 1u);
  world.NewScene("Next");
  EXPECT_EQ(Waiting(), 0u);
  EXPECT_EQ(world.spawnPools().kept(original), 0u);
  EXPECT_EQ(world.objectCount(), 0u);
}

}  // namespace
}  // namespace vesk
