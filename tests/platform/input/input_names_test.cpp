// Names that are not bound read 0/false and are reported once each.
#include <gtest/gtest.h>

#include "input_fixture.h"
#include "platform/core/log.h"

namespace vesk {
namespace {

using InputNamesTest = test::InputFixture;

TEST_F(InputNamesTest, UnknownVirtualNameLogsOnceAndReadsNothing) {
  Bind({test::KeyAxis("Jump", {KeyCode::Space})});
  script.SetKey(KeyCode::Space, true);
  LogCapture log;
  Step();
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(Input::GetButton("Jmup"));
    EXPECT_FALSE(Input::GetButtonDown("Jmup"));
    EXPECT_EQ(Input::GetAxis("Jmup"), 0.0f);
    EXPECT_EQ(Input::GetAxisRaw("Jmup"), 0.0f);
    Step();
  }
  EXPECT_FALSE(Input::GetButtonUp("Fire9"));
  EXPECT_EQ(log.Count("\"Jmup\""), 1);
  EXPECT_EQ(log.Count("\"Fire9\""), 1);
  EXPECT_EQ(log.Count(LogLevel::Error), 2);
  EXPECT_TRUE(Input::GetButton("Jump"));  // the bound name is untouched
}

TEST_F(InputNamesTest, KeysByName) {
  script.SetKey(KeyCode::Escape, true);
  script.SetKey(KeyCode::Alpha1, true);
  LogCapture log;
  Step();
  EXPECT_TRUE(Input::GetKey("Escape"));
  EXPECT_TRUE(Input::GetKeyDown("escape"));
  EXPECT_TRUE(Input::GetKey("1"));
  EXPECT_TRUE(Input::GetKey("Alpha1"));
  EXPECT_FALSE(Input::GetKey("P"));
  EXPECT_FALSE(Input::GetKey("Esc"));
  EXPECT_FALSE(Input::GetKeyUp("Esc"));
  EXPECT_EQ(log.Count("\"Esc\""), 1);
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

TEST_F(InputNamesTest, BadArgumentsAreReportedNotObeyed) {
  LogCapture log;
  EXPECT_FALSE(Input::GetMouseButton(3));
  EXPECT_FALSE(Input::GetMouseButtonDown(-1));
  script.SetMouseButton(5, true);
  script.SetGamepadButton(20, true);
  script.SetPointer(0, PointerPhase::Move, 1, 1);  // finger 0 is not down
  script.SetAxis("Horizontal", std::nanf(""));
  Step();
  EXPECT_FALSE(Input::anyKey());
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
  EXPECT_EQ(log.Count(LogLevel::Error), 7);
}

TEST(InputWithoutWorld, ReadsNothing) {
  ASSERT_EQ(World::Current(), nullptr);
  EXPECT_FALSE(Input::GetButton("Jump"));
  EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
  EXPECT_FALSE(Input::GetKey(KeyCode::Space));
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_TRUE(Input::pointerEvents().empty());
}

}  // namespace
// A resolved name reads what the name reads, through bindings replaced after its first read,
// for a name a script brings in later, and for a name nobody binds (reported once).
TEST_F(InputNamesTest, ResolvedNamesReadLikeTheirNames) {
  const InputName jump("Jump"), fire("Fire1"), scripted("Scripted"), typo("Jmup");
  EXPECT_EQ(InputName("Jump").id(), jump.id());
  EXPECT_EQ(jump.name(), "Jump");
  Bind({test::KeyAxis("Jump", {KeyCode::Space}), test::KeyAxis("Fire1", {KeyCode::Mouse0})});
  script.SetKey(KeyCode::Space, true);
  LogCapture log;
  Step();
  EXPECT_TRUE(Input::GetButton(jump));
  EXPECT_TRUE(Input::GetButtonDown(jump));
  EXPECT_FALSE(Input::GetButton(fire));
  EXPECT_EQ(Input::GetAxisRaw(jump), 1.0f);

  // New bindings: Jump moves to J, Fire1 to Space; the handles follow.
  Bind({test::KeyAxis("Fire1", {KeyCode::Space}), test::KeyAxis("Jump", {KeyCode::J})});
  Step();
  EXPECT_FALSE(Input::GetButton(jump));
  EXPECT_TRUE(Input::GetButton(fire));
  EXPECT_EQ(Input::GetButton(fire), Input::GetButton("Fire1"));
  script.SetKey(KeyCode::Space, false);
  Step();
  EXPECT_TRUE(Input::GetButtonUp(fire));

  EXPECT_FALSE(Input::GetButton(scripted));
  script.SetButton("Scripted", true);
  script.SetAxis("Scripted", 0.5f);
  Step();
  EXPECT_TRUE(Input::GetButton(scripted));
  EXPECT_EQ(Input::GetAxis(scripted), 0.5f);

  for (int i = 0; i < 3; ++i) EXPECT_FALSE(Input::GetButton(typo));
  EXPECT_EQ(log.Count("\"Jmup\""), 1);
  EXPECT_EQ(log.Count("\"Scripted\""), 1);  // read once before the script named it
}

}  // namespace vesk
