/*
 * Runs the static Prefs calls against real files in a temporary folder: values that must survive a
 * save and reopen, damaged files, failed saves and paths that cannot be read. Open loads a file
 * into memory, SetInt changes only memory, and Save writes it out. Tests that must prove a value
 * came from disk therefore call Reset and Open between writing and reading. Prefs outlives a
 * single test, so the fixture resets it afterwards. LogCapture objects are created just before the
 * step under test, so that their counts cover that step alone.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "platform/core/engine_context.h"
#include "platform/core/log.h"
#include "platform/core/output_file.h"
#include "platform/io/prefs.h"
#include "platform/io/scene_manager.h"
#include "support/temp_dir.h"

namespace vesk {
namespace {

// The file lies in a subfolder that SetUp does not create. Tests that only save rely on Save to
// make it, and tests that plant a file first create it themselves.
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
  // A missing key reads 0, so only HasKey tells it apart from a stored 0.
  EXPECT_EQ(Prefs::GetInt("Lang"), 0);
  Prefs::SetInt("Lang", 2);
  Prefs::SetInt("screenresolutionWid", -1280);
  ASSERT_TRUE(Prefs::Save());
  EXPECT_FALSE(std::filesystem::exists(file_ + ".tmp"));
  // Drops the values in memory; without this the reads below could succeed even if nothing had
  // reached the file.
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
    // The block sets the life of the inner context: it takes over on construction and gives way to
    // the outer run at the closing brace. The 5 stored inside must not replace the outer 2.
    EngineContext fresh;
    EXPECT_FALSE(Prefs::HasKey("Lang"));
    EXPECT_TRUE(Prefs::path().empty());
    EXPECT_FALSE(Application::isMobilePlatform());
    Prefs::SetInt("Lang", 5);
  }
  EXPECT_EQ(Prefs::GetInt("Lang"), 2);
  EXPECT_EQ(Prefs::path(), file_);
  EXPECT_TRUE(Application::isMobilePlatform());
  // TearDown resets only Prefs, so the phone flag is put back here.
  Application::SetMobilePlatform(false);
}

TEST_F(PrefsTest, CorruptFileIsKeptAsideAndTheGameStartsEmpty) {
  std::filesystem::create_directories(dir_ / "sub");
  // Four kinds of damage: text cut off before its end, a top level that is not an object, a value
  // that is not a number, and a number that is not whole.
  for (const char* bad : {"{\"Lang\": 1", "[1, 2]", "{\"Lang\": \"one\"}", "{\"Lang\": 1.5}"}) {
    // The stream is a temporary that closes at the end of the statement, so Open finds the full
    // text on disk.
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
  // The first damaged file takes the plain suffix and the fourth ends in 3, so each round has to
  // find a name not yet used.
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
  // The disk fills after a few bytes of the new file (the writer's seam).
  OutputFile::FailWritesAfterForTests(5);
  Prefs::SetInt("SLanguage", 2);
  LogCapture log;
  EXPECT_FALSE(Prefs::Save());
  // The limit is static and would also stop the retry below, so it is lifted as soon as the
  // failing save is over.
  OutputFile::FailWritesAfterForTests(SIZE_MAX);
  EXPECT_EQ(Read(file_), before);
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
  EXPECT_EQ(log.Count("No space left on device"), 1);
  size_t files = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir_ / "sub")) files += e.is_regular_file();
  EXPECT_EQ(files, 1u) << "no temporary file is left";
  // The change is kept, and goes out with the next save that can be made.
  EXPECT_TRUE(Prefs::Save());
  EXPECT_NE(Read(file_).find("\"SLanguage\": 2"), std::string::npos) << Read(file_);
}

// Together with the test after it this pins the range from both sides: the two extreme values load
// without an error, and one step beyond either counts as damage.
TEST_F(PrefsTest, EveryValueSetIntAcceptsReadsBack) {
  Prefs::Open(file_);
  Prefs::SetInt("low", std::numeric_limits<int>::min());
  Prefs::SetInt("high", std::numeric_limits<int>::max());
  ASSERT_TRUE(Prefs::Save());
  Prefs::Reset();
  LogCapture log;
  Prefs::Open(file_);
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
  EXPECT_EQ(Prefs::GetInt("low"), std::numeric_limits<int>::min());
  EXPECT_EQ(Prefs::GetInt("high"), std::numeric_limits<int>::max());
  EXPECT_FALSE(std::filesystem::exists(file_ + ".corrupt"));
}

TEST_F(PrefsTest, OneBeyondTheIntegerRangeIsDamage) {
  std::filesystem::create_directories(dir_ / "sub");
  for (const char* bad : {"{\"a\": -2147483649}", "{\"a\": 2147483648}"}) {
    std::ofstream(file_) << bad;
    LogCapture log;
    Prefs::Open(file_);
    EXPECT_FALSE(Prefs::HasKey("a")) << bad;
    EXPECT_EQ(log.Count(LogLevel::Error), 1) << bad;
  }
}

TEST_F(PrefsTest, AFolderAtThePrefsPathIsReportedAndLeftAlone) {
  std::filesystem::create_directories(file_);
  std::ofstream(std::filesystem::path(file_) / "keep.txt") << "mine";
  LogCapture log;
  Prefs::Open(file_);
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
  EXPECT_TRUE(log.Contains("is a folder"));
  // Nothing moved aside, and the session never writes over it.
  EXPECT_FALSE(std::filesystem::exists(file_ + ".corrupt"));
  Prefs::SetInt("Lang", 1);
  // Preferences still work in memory for the session; only the save is refused.
  EXPECT_EQ(Prefs::GetInt("Lang"), 1);
  EXPECT_FALSE(Prefs::Save());
  EXPECT_TRUE(std::filesystem::is_directory(file_));
  EXPECT_EQ(Read((std::filesystem::path(file_) / "keep.txt").string()), "mine");
}

TEST_F(PrefsTest, AnUnreadableFileIsNotTakenForDamage) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not stop root from reading";
  std::filesystem::create_directories(dir_ / "sub");
  std::ofstream(file_) << "{\"Lang\": 1}";
  // The file exists but cannot be opened, which says nothing about its content, so it must stay
  // under its own name.
  std::filesystem::permissions(file_, std::filesystem::perms::none);
  LogCapture log;
  Prefs::Open(file_);
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
  EXPECT_FALSE(std::filesystem::exists(file_ + ".corrupt"));
  Prefs::SetInt("Lang", 2);
  // On POSIX systems, renaming a new file over this one needs rights on the folder, not on the
  // file. The refusal therefore has to come from Prefs remembering the failed read.
  EXPECT_FALSE(Prefs::Save());
  std::filesystem::permissions(file_, std::filesystem::perms::owner_all);
  EXPECT_EQ(Read(file_), "{\"Lang\": 1}");
}

TEST_F(PrefsTest, OpeningAnotherFileForgetsTheFirstOnesKeys) {
  Prefs::Open(file_);
  Prefs::SetInt("Lang", 1);
  ASSERT_TRUE(Prefs::Save());
  // This file does not exist, so a key found after opening it could only be left over from the
  // first.
  Prefs::Open((dir_ / "other.json").string());
  EXPECT_FALSE(Prefs::HasKey("Lang"));
}

}  // namespace
}  // namespace vesk
