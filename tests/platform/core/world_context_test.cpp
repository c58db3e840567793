// Which world and which engine context the engine statics act on: the most
// recently made one still alive, whatever order they go in, so Time and
// friends never read a freed world; and a fresh context is a fresh run.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/asset.h"
#include "platform/core/engine_context.h"
#include "platform/core/screen.h"
#include "platform/core/time.h"
#include "platform/core/world.h"

namespace vesk::test {
namespace {

// Destroying worlds in either order leaves Current() on a live one (ASan
// would catch a read of a freed world through Time).
TEST(CurrentWorld, IsAlwaysALiveWorldWhicheverOrderWorldsGoIn) {
  for (bool firstGoesFirst : {true, false}) {
    SCOPED_TRACE(firstGoesFirst ? "made-first destroyed first" : "made-last destroyed first");
    ASSERT_EQ(World::Current(), nullptr);
    auto first = std::make_unique<World>();
    first->Tick(0.25f);
    auto second = std::make_unique<World>();
    EXPECT_EQ(World::Current(), second.get());
    EXPECT_EQ(Time::time(), 0.0f) << "the new world's clock";
    std::unique_ptr<World>& goesFirst = firstGoesFirst ? first : second;
    std::unique_ptr<World>& stays = firstGoesFirst ? second : first;
    goesFirst.reset();
    EXPECT_EQ(World::Current(), stays.get());
    EXPECT_EQ(Time::time(), stays.get() == first.get() ? 0.25f : 0.0f);
    stays.reset();
    EXPECT_EQ(World::Current(), nullptr);
    EXPECT_EQ(Time::time(), 0.0f) << "no world: a resting clock";
  }
}

TEST(CurrentWorld, IsTheTickingWorldDuringItsFrameAndTheNewestAfter) {
  World older;
  World newer;
  older.Tick(0.25f);
  EXPECT_EQ(World::Current(), &newer);
  EXPECT_EQ(Time::time(), 0.0f);
  EXPECT_EQ(older.unscaledDeltaTime(), 0.25f);
}

struct Tally {
  int count = 0;
};

TEST(EngineContextTest, AFreshContextStartsFromTheDefaultsAndTheOldOneComesBack) {
  const int outerWidth = Screen::width();
  const std::string outerRoot = Assets::Root();
  EngineContext::Current().Get<Tally>().count = 7;
  {
    EngineContext fresh;
    EXPECT_EQ(&EngineContext::Current(), &fresh);
    EXPECT_EQ(Screen::width(), 1280);
    EXPECT_EQ(Assets::Root(), "assets");
    EXPECT_EQ(fresh.Get<Tally>().count, 0);
    Screen::SetResolution(640, 480);
    Assets::SetRoot("elsewhere");
    EXPECT_EQ(Screen::width(), 640);
  }
  EXPECT_EQ(Screen::width(), outerWidth);
  EXPECT_EQ(Assets::Root(), outerRoot);
  EXPECT_EQ(EngineContext::Current().Get<Tally>().count, 7);
}

TEST(EngineContextTest, ContextsMayEndInAnyOrder) {
  const int outerWidth = Screen::width();
  auto a = std::make_unique<EngineContext>();
  auto b = std::make_unique<EngineContext>();
  Screen::SetResolution(800, 600);
  a.reset();
  EXPECT_EQ(&EngineContext::Current(), b.get());
  EXPECT_EQ(Screen::width(), 800);
  b.reset();
  EXPECT_EQ(Screen::width(), outerWidth);
}

}  // namespace
}  // namespace vesk::test
