// Preferences as players keep them: two sessions on one file keep each other's keys, a file
// kept elsewhere through a link is written where the link leads, a stale link beside the file
// is never written through, and a session killed mid-play has already saved its choices.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/core/engine_context.h"
#include "platform/core/json.h"
#include "platform/io/prefs.h"
#include "support/file_text.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

using vesk::test::Slurp;

// The whole number stored under `key` in the preferences file at `path`, or -1.
int Stored(const fs::path& path, const std::string& key) {
  vesk::Value doc;
  std::string error;
  if (!vesk::ParseJson(Slurp(path), doc, error) || !doc.isObject()) return -1;
  const vesk::Value* v = doc.Find(key);
  return v && v->isNumber() ? static_cast<int>(v->asNumber()) : -1;
}

class PrefsSessions : public ::testing::Test {
 protected:
  void TearDown() override { vesk::Prefs::Reset(); }
  vesk::test::TempDir tmp_{"prefs-sessions"};
};

// Two processes, each a session with its own keys, save over and over at once; each save
// merges under the lock, so the file ends with both sessions' last values.
TEST_F(PrefsSessions, TwoSessionsSavingAtOnceKeepEachOthersKeys) {
  const std::string file = (tmp_ / "prefs.json").string();
  auto session = [&](const std::string& key) {
    vesk::EngineContext context;
    vesk::Prefs::Open(file);
    for (int i = 1; i <= 60; ++i) {
      vesk::Prefs::SetInt(key, i);
      if (!vesk::Prefs::Save()) return false;
    }
    return true;
  };
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(session("Lang") ? 0 : 1);
  const bool mine = session("screenresolutionWid");
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(mine);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(Stored(file, "Lang"), 60) << Slurp(file);
  EXPECT_EQ(Stored(file, "screenresolutionWid"), 60) << Slurp(file);

  // A session that opened the file before the other saved still keeps the other's choice, and a
  // key it deletes goes.
  vesk::Prefs::Open(file);
  {
    vesk::EngineContext other;
    vesk::Prefs::Open(file);
    vesk::Prefs::SetInt("SLanguage", 1);
    ASSERT_TRUE(vesk::Prefs::Save());
  }
  vesk::Prefs::DeleteKey("screenresolutionWid");
  vesk::Prefs::SetInt("Lang", 0);
  ASSERT_TRUE(vesk::Prefs::Save());
  EXPECT_EQ(Stored(file, "SLanguage"), 1) << Slurp(file);
  EXPECT_EQ(Stored(file, "Lang"), 0);
  EXPECT_EQ(Stored(file, "screenresolutionWid"), -1);
  EXPECT_EQ(vesk::Prefs::GetInt("SLanguage"), 1) << "the merged keys are this session's too";
}

TEST_F(PrefsSessions, LinksAreWrittenThroughOnlyWhereThePlayerMadeThem) {
  // The player keeps the file elsewhere and links to it: the save lands in that file, the link stays.
  const fs::path elsewhere = tmp_ / "synced" / "vesk-prefs.json";
  fs::create_directories(elsewhere.parent_path());
  std::ofstream(elsewhere) << "{\"Lang\": 0}";
  const fs::path link = tmp_ / "prefs.json";
  fs::create_symlink("synced/vesk-prefs.json", link);
  // A stale temporary link from an old version points at an unrelated file.
  const fs::path victim = tmp_ / "notes.txt";
  std::ofstream(victim) << "the player's notes";
  fs::create_symlink(victim, tmp_ / "prefs.json.tmp");
  fs::create_symlink(victim, tmp_ / "synced" / "vesk-prefs.json.tmp");

  vesk::Prefs::Open(link.string());
  EXPECT_EQ(vesk::Prefs::GetInt("Lang", -1), 0);
  vesk::Prefs::SetInt("Lang", 1);
  ASSERT_TRUE(vesk::Prefs::Save());
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(Stored(elsewhere, "Lang"), 1) << Slurp(elsewhere);
  EXPECT_EQ(Slurp(victim), "the player's notes");
  EXPECT_TRUE(fs::is_symlink(tmp_ / "prefs.json.tmp"));
  // A link that leads nowhere yet makes its file there.
  fs::remove(elsewhere);
  vesk::Prefs::SetInt("Lang", 0);
  ASSERT_TRUE(vesk::Prefs::Save());
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(Stored(elsewhere, "Lang"), 0);
}

// A real session makes its language choice (the Hub's first start answered with English) and
// plays on; killed without warning, it has already saved the choice.
TEST_F(PrefsSessions, AKilledSessionHasSavedItsChoices) {
  const fs::path prefs = tmp_ / "prefs.json";
  const std::string repo = VESK_SOURCE_DIR;
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (chdir(repo.c_str()) != 0) _exit(9);
    const int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, 1);
    dup2(quiet, 2);
    const std::string script = repo + "/assets/scripts/language.json";
    execl(VESK_EXE, VESK_EXE, "run", "Hub", "--script", script.c_str(), "--seconds", "100000", "--prefs",
          prefs.c_str(), static_cast<char*>(nullptr));
    _exit(9);
  }
  // The choice comes a second into the game; the run plays on long after.
  bool saved = false;
  for (int i = 0; i < 300 && !saved; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    saved = Stored(prefs, "Lang") == 1 && Stored(prefs, "SLanguage") == 1;
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, WNOHANG), 0) << "the session ended by itself";
  }
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status));
  EXPECT_TRUE(saved) << Slurp(prefs);
  EXPECT_EQ(Stored(prefs, "Lang"), 1);
}

}  // namespace
