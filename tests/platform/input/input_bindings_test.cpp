// The bindings file: a good file loads into working names, and every problem
// of a bad one is named with the file and the JSON path.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input_fixture.h"
#include "platform/core/asset.h"
#include "platform/core/log.h"
#include "support/world_fixture.h"

namespace vesk {
namespace {

// Feeds bindings in JSON to the loader and checks both the entries it builds and the messages it
// gives. Load reads a file and Parse a text with a name for its messages; both fill an
// InputBindings and a list of errors, and a false result can still come with usable entries. The
// later tests go through the world's InputSystem instead, setting scripted keys and ticking the
// world so that the names can be read through Input.
const std::string kData = std::string(VESK_SOURCE_DIR) + "/tests/platform/input/data";

class InputBindingsTest : public test::WorldFixture {};

TEST_F(InputBindingsTest, GoodFileLoadsEveryEntry) {
  InputBindings b;
  std::vector<std::string> errors;
  ASSERT_TRUE(InputBindings::Load(kData + "/input.json", b, errors)) << (errors.empty() ? "" : errors[0]);
  // An assertion that stops the test, because the checks below index the list as far as entry 11.
  ASSERT_EQ(b.axes.size(), 14u);
  const InputAxis& h = b.axes[0];
  EXPECT_EQ(h.name, "Horizontal");
  EXPECT_EQ(h.positive, (std::vector<KeyCode>{KeyCode::D, KeyCode::RightArrow}));
  EXPECT_EQ(h.negative, (std::vector<KeyCode>{KeyCode::A, KeyCode::LeftArrow}));
  EXPECT_TRUE(h.snap);
  EXPECT_EQ(b.axes[1].type, InputAxisType::GamepadAxis);
  EXPECT_FLOAT_EQ(b.axes[1].deadZone, 0.19f);
  EXPECT_FLOAT_EQ(b.axes[1].sensitivity, 1.0f);          // the pad's default
  EXPECT_EQ(b.axes[3].gamepadAxis, GamepadAxis::LeftY);  // given by index
  EXPECT_EQ(b.axes[5].type, InputAxisType::MouseMotion);
  EXPECT_EQ(b.axes[5].mouseAxis, MouseAxis::Y);
  EXPECT_FLOAT_EQ(b.axes[5].sensitivity, 0.1f);  // the mouse's default
  EXPECT_EQ(b.axes[11].negative, std::vector<KeyCode>{KeyCode::X});
  EXPECT_TRUE(b.axes[11].invert);
  EXPECT_TRUE(b.Has("Previous"));
  EXPECT_FALSE(b.Has("Roll"));
}

TEST_F(InputBindingsTest, EveryProblemNamesFileAndPath) {
  InputBindings b;
  std::vector<std::string> errors;
  const std::string file = kData + "/bad_input.json";
  EXPECT_FALSE(InputBindings::Load(file, b, errors));
  // The number in a path is the entry's place in the array, counted from 0. Entries 4 and 7 have
  // two problems each, which shows that an entry is searched further after its first one.
  const std::vector<std::string> expected = {
      "/axes/0/positive/1: unknown key \"Spacebar\"",
      "/axes/1/sensitivity: expected a number of 0 or more, got -1",
      "/axes/2: missing \"name\"",
      "/axes/3: missing \"axis\"",
      "/axes/4/axis: expected LeftX",
      "/axes/4/deadZone: expected a number from 0 up to (not including) 1",
      "/axes/5/sensitivty: unknown member",
      "/axes/6/type: expected \"button\", \"mouseMotion\" or \"gamepadAxis\", got \"mouse\"",
      "/axes/7/gravity: gravity applies only to entries of type \"button\"",
      "/axes/7/positive: keys belong to entries of type \"button\"",
      "/axes/8: expected an object, got \"Reload\"",
      "/axes/9: binds no key",
      "/extras: unknown member",
  };
  for (const std::string& e : expected) {
    int found = 0;
    // rfind with position 0 can match only at the start, so the line must begin with the file's
    // name while the path and text may follow anywhere.
    for (const std::string& line : errors)
      if (line.rfind(file + ": ", 0) == 0 && line.find(e) != std::string::npos) ++found;
    EXPECT_EQ(found, 1) << "expected one message with \"" << e << "\"";
  }
  // Catches a further message that the list above does not name.
  EXPECT_EQ(errors.size(), expected.size());
  // The entries without problems are still there.
  ASSERT_EQ(b.axes.size(), 1u);
  EXPECT_EQ(b.axes[0].name, "Fire1");
}

TEST_F(InputBindingsTest, BrokenJsonAndMissingFile) {
  struct Case {
    const char* text;
    const char* message;
  };
  // Lines and columns count from 1: column 28 is the second of the two commas. In the next case
  // 1e999 is well-formed JSON but too large for a double, and column 18 is where the number
  // starts, after the two spaces of indent.
  for (Case c : {Case{"{\"axes\": [ {\"name\": \"Jump\",, } ]}", "t.json: line 1, column 28: not valid JSON"},
                 Case{"{\"axes\": [{\"name\": \"Look\", \"type\": \"mouseMotion\", \"axis\": \"x\",\n  "
                      "\"sensitivity\": 1e999}]}",
                      "t.json: line 2, column 18: number out of range"},
                 Case{"[1, 2]", "t.json: /: expected an object with an \"axes\" array, got an array"},
                 Case{"{}", "t.json: /: missing \"axes\""},
                 Case{"{\"axes\": {}}", "t.json: /axes: expected an array of bindings, got an object"}}) {
    InputBindings b;
    std::vector<std::string> errors;
    EXPECT_FALSE(InputBindings::Parse(c.text, "t.json", b, errors));
    // Exactly one message: a text that fails at the top gives no follow-on errors. Stopping here
    // also keeps errors[0] from reading an empty list.
    ASSERT_EQ(errors.size(), 1u) << c.text;
    EXPECT_NE(errors[0].find(c.message), std::string::npos) << errors[0];
  }
  InputBindings b;
  std::vector<std::string> errors;
  EXPECT_FALSE(InputBindings::Load(kData + "/no_such_file.json", b, errors));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("no_such_file.json: cannot open"), std::string::npos);
}

TEST_F(InputBindingsTest, SystemLoadsTheAssetsFileOnFirstUse) {
  const std::string savedRoot = Assets::Root();
  // Has to come before NewWorld, since the new input system looks for its file under this root.
  Assets::SetRoot(kData);
  {
    NewWorld();  // its input system starts on the test data's folder
    // Nothing in this test binds the button, so Jump answering to it shows that the bindings came
    // from the file.
    world.GetSubsystem<InputSystem>()->scripted()->SetKey(KeyCode::JoystickButton0, true);
    LogCapture log;
    world.Tick(1.0f / 60);
    EXPECT_TRUE(Input::GetButtonDown("Jump"));
    EXPECT_FALSE(Input::GetButton("Fire1"));
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
  }
  // The root outlives the world made above; left as it is, later tests would look for their assets
  // in the test data.
  Assets::SetRoot(savedRoot);
}

TEST_F(InputBindingsTest, SystemLogsABadFileAndKeepsTheGoodEntries) {
  auto& input = *world.GetSubsystem<InputSystem>();
  LogCapture log;
  // False reports that there were problems, not that nothing changed: the good entries are in
  // force afterwards.
  EXPECT_FALSE(input.LoadBindings(kData + "/bad_input.json"));
  // One error per problem in the file: 12 under /axes and the one for /extras.
  EXPECT_EQ(log.Count(LogLevel::Error), 13);
  EXPECT_EQ(log.Count("bad_input.json: /axes/"), 12);
  // Fire1 is the one entry of the bad file that loads, and the left mouse button sets it off.
  input.scripted()->SetMouseButton(0, true);
  world.Tick(1.0f / 60);
  EXPECT_TRUE(Input::GetButton("Fire1"));
  EXPECT_FALSE(Input::GetButton("Jump"));  // its entry had an unknown key: not bound
}

}  // namespace
}  // namespace vesk
