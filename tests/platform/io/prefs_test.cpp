#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/engine_context.h"
#include "platform/core/log.h"
#include "platform/io/prefs.h"
#include "platform/io/scene_manager.h"
#include "support/temp_dir.h"

namespace vesk {
namespace {

class PrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = temp_.path();
    file_ = (dir_ / "sub" / "prefs.json").string();
  }
  void TearDown() override { Prefs::Reset(); }
  std::string Read(const std::string& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  test::TempDir temp_{"prefs"};
  std::filesystem::path dir_;
  std::string file_;
};

TEST_F(PrefsTest, RoundTripThroughTheFile) {
  Prefs::Open(file_);
  EXPECT_FALSE(Prefs::HasKey("Lang"));
  EXPECT_EQ(Prefs::GetInt("Lang"), 0);
  Prefs::SetInt("Lang", 2);
  Prefs::SetInt("screenresolutionWid", -1280);
  ASSERT_TRUE(Prefs::Save());
  EXPECT_FALSE(std::filesystem::exists(file_ + ".tmp"));
  Prefs::Reset();
  Prefs::Open(file_);
  EXPECT_TRUE(Prefs::HasKey("Lang"));
  EXPECT_EQ(Prefs::GetInt("Lang"), 2);
  EXPECT_EQ(Prefs::GetInt("screenresolutionWid"), -1280);
  Prefs::DeleteKey("Lang");
  EXPECT_FALSE(Prefs::HasKey("Lang"));
}

// Preferences and the phone flag belong to the run: a fresh engine context
// starts without them, and the outer run's come back when it ends.
TEST_F(PrefsTest, AFreshEngineContextIsAFreshRun) {
  Prefs::Open(file_);
  Prefs::SetInt("Lang", 2);
  Application::SetMobilePlatform(true);
  {
    EngineContext fresh;
    EXPECT_FALSE(Prefs::HasKey("Lang"));
    EXPECT_TRUE(Prefs::path().empty());
    EXPECT_FALSE(Application::isMobilePlatform());
    Prefs::SetInt("Lang", 5);
  }
  EXPECT_EQ(Prefs::GetInt("Lang"), 2);
  EXPECT_EQ(Prefs::path(), file_);
  EXPECT_TRUE(Application::isMobilePlatform());
  Application::SetMobilePlatform(false);
}

TEST_F(PrefsTest, CorruptFileIsKeptAsideAndTheGameStartsEmpty) {
  std::filesystem::create_directories(dir_ / "sub");
  for (const char* bad : {"{\"Lang\": 1", "[1, 2]", "{\"Lang\": \"one\"}", "{\"Lang\": 1.5}"}) {
    std::ofstream(file_) << bad;
    LogCapture log;
    Prefs::Open(file_);
    EXPECT_FALSE(Prefs::HasKey("Lang")) << bad;
    EXPECT_EQ(log.Count(LogLevel::Error), 1) << bad;
    EXPECT_TRUE(log.Contains("starts with empty preferences"));
    EXPECT_FALSE(std::filesystem::exists(file_));
  }
  // Every damaged file is still there for the user, none overwritten.
  EXPECT_EQ(Read(file_ + ".corrupt"), "{\"Lang\": 1");
  EXPECT_EQ(Read(file_ + ".corrupt3"), "{\"Lang\": 1.5}");
  Prefs::SetInt("Lang", 1);
  EXPECT_TRUE(Prefs::Save());
  EXPECT_NE(Read(file_).find("\"Lang\": 1"), std::string::npos);
}

TEST_F(PrefsTest, FailedSaveKeepsTheOldFile) {
  Prefs::Open(file_);
  Prefs::SetInt("SLanguage", 1);
  ASSERT_TRUE(Prefs::Save());
  std::string before = Read(file_);
  // A folder where the temporary file should go makes the write fail.
  std::filesystem::create_directories(file_ + ".tmp");
  Prefs::SetInt("SLanguage", 2);
  LogCapture log;
  EXPECT_FALSE(Prefs::Save());
  EXPECT_EQ(Read(file_), before);
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

}  // namespace
}  // namespace vesk
