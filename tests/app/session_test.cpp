// The session both verbs share, driven in-process: however a session ends, the console gets the
// log back, and a failed start leaves no trace file behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/commands.h"
#include "app/session.h"
#include "platform/core/log.h"
#include "platform/input/input_system.h"
#include "support/temp_dir.h"

namespace vesk::test {
namespace {

namespace fs = std::filesystem;

// A line written after the session: does it reach the console?
bool LogReachesTheConsole() {
  ::testing::internal::CaptureStderr();
  Log::Warning("after the session");
  return ::testing::internal::GetCapturedStderr().find("after the session") != std::string::npos;
}

class SessionTest : public ::testing::Test {
 protected:
  int Run(std::vector<std::string> args) {
    args.insert(args.end(), {"--assets", std::string(VESK_SOURCE_DIR) + "/tests/app/data/assets", "--prefs",
                             (dir_.path() / "prefs.json").string()});
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    int rc = RunCommand(args);
    out_ = ::testing::internal::GetCapturedStdout();
    err_ = ::testing::internal::GetCapturedStderr();
    return rc;
  }
  TempDir dir_{"session"};
  std::string out_, err_;
};

TEST_F(SessionTest, TheLogComesBackToTheConsoleHoweverTheRunEnds) {
  const std::string trace = (dir_.path() / "t.jsonl").string();
  struct Case {
    const char* what;
    std::vector<std::string> args;
    int code;
  };
  const Case cases[] = {
      {"a scene that does not load, traced",
       {"NoSuchScene", "--trace", trace, "--frames", "2"},
       kExitBadFile},
      {"a whole traced run", {"--trace", trace, "--frames", "2"}, kExitOk},
      {"a run without a trace", {"--frames", "2"}, kExitOk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Run(c.args), c.code) << err_;
    EXPECT_TRUE(LogReachesTheConsole());
  }
}

TEST_F(SessionTest, AFailedStartKeepsNoTrace) {
  const fs::path trace = dir_.path() / "t.jsonl";
  EXPECT_EQ(Run({"NoSuchScene", "--trace", trace.string()}), kExitBadFile);
  EXPECT_NE(err_.find("NoSuchScene"), std::string::npos) << err_;
  EXPECT_FALSE(fs::exists(trace));
}

// The bindings a session checks when it sets up are the ones its world plays with: what the file
// says after the check (here damaged, then gone) reaches no one.
TEST_F(SessionTest, TheWorldPlaysTheBindingsCheckedAtSetUp) {
  const fs::path assets = dir_.path() / "assets";
  fs::create_directories(assets);
  const fs::path input = assets / "input.json";
  std::ofstream(input) << R"({"axes": [{"name": "Jump", "positive": ["Space"]}]})";
  SessionOptions options;
  options.assets = assets.string();
  options.prefs = (dir_.path() / "prefs.json").string();
  Session session("run", options);
  ASSERT_EQ(session.SetUpEngine(), kExitOk);
  std::ofstream(input) << R"({"axes": [{"name": "Fire", "positive": ["NoSuchKey"]}]})";
  World& world = session.Begin();
  fs::remove(input);
  InputSystem* system = world.GetSubsystem<InputSystem>();
  ASSERT_NE(system, nullptr);
  EXPECT_TRUE(system->bindings().Has("Jump"));
  EXPECT_FALSE(system->bindings().Has("Fire"));
  EXPECT_TRUE(system->defaultBindings().Has("Jump"));
}

}  // namespace
}  // namespace vesk::test
