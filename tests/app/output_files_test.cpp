// The files a session writes for the player (--trace, --screenshot, --record): only a regular
// file or nothing is replaced; a link, FIFO, device or folder is refused before the session
// plays; a full disk is reported with a failing exit and leaves what was there.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/commands.h"
#include "support/temp_dir.h"
#include "support/vesk_process.h"

namespace {

namespace fs = std::filesystem;

using Result = vesk::test::VeskResult;
using vesk::test::Slurp;

class OutputFiles : public ::testing::Test {
 protected:
  // `prefix` goes before the program (an environment, or a wrapper such as unshare).
  Result Vesk(const std::string& args, const std::string& prefix = "") {
    return vesk::test::RunVesk(args + " --prefs '" + (tmp_ / "prefs.json").string() + "'", tmp_.path(),
                               prefix);
  }
  // The names in the scratch folder other than the program's own output.
  std::vector<std::string> Litter(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
      if (e.path().filename().string().find(".tmp") != std::string::npos) names.push_back(e.path().string());
    return names;
  }
  vesk::test::TempDir tmp_{"outputs"};
};

struct Option {
  const char* command;  // with the option, before its file
  const char* name;
};
const Option kOptions[] = {
    {"run Yard --frames 2 --trace", "the trace file"},
    {"run Yard --frames 2 --screenshot", "the screenshot"},
    {"play Yard --frames 2 --record", "the recording"},
};

TEST_F(OutputFiles, OnlyARegularFileOrNothingIsReplacedAndAnythingElseIsRefusedBeforePlay) {
  const fs::path victim = tmp_ / "victim.txt";
  std::ofstream(victim) << "the player's own notes";
  fs::create_symlink(victim, tmp_ / "link");
  fs::create_symlink(tmp_ / "nowhere", tmp_ / "dangling");
  ASSERT_EQ(::mkfifo((tmp_ / "fifo").c_str(), 0644), 0);
  fs::create_directory(tmp_ / "folder");
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::mknod((tmp_ / "device").c_str(), S_IFCHR | 0644, makedev(1, 3)), 0);
  }
  struct Target {
    const char* file;
    const char* said;
  } refused[] = {{"link", "a symbolic link"},
                 {"dangling", "a symbolic link"},
                 {"fifo", "a FIFO"},
                 {"folder", "a folder"},
                 {"device", "a device"}};
  for (const Option& o : kOptions) {
    for (const Target& t : refused) {
      if (std::string(t.file) == "device" && !root) continue;
      const fs::path target = tmp_ / t.file;
      // The window is never opened for a session that cannot keep its file: no display is needed.
      Result r = Vesk(std::string(o.command) + " '" + target.string() + "'", "SDL_VIDEODRIVER=none");
      EXPECT_EQ(r.code, vesk::kExitBadArguments) << o.command << " " << t.file << ": " << r.err;
      EXPECT_NE(r.err.find(std::string(o.name) + " \"" + target.string() + "\" is " + t.said),
                std::string::npos)
          << r.err;
    }
  }
  EXPECT_EQ(Slurp(victim), "the player's own notes");
  EXPECT_TRUE(fs::is_symlink(tmp_ / "link"));
  EXPECT_TRUE(fs::is_fifo(tmp_ / "fifo"));
  if (root) {
    EXPECT_TRUE(fs::is_character_file(tmp_ / "device"));
  }
  EXPECT_TRUE(Litter(tmp_.path()).empty());

  // A regular file is replaced whole, and a missing one made.
  for (const char* existing : {"old", ""}) {
    const fs::path trace = tmp_ / "trace.jsonl";
    if (*existing) std::ofstream(trace) << existing;
    Result r = Vesk("run Yard --frames 2 --trace '" + trace.string() + "'");
    EXPECT_EQ(r.code, vesk::kExitOk) << r.err;
    EXPECT_EQ(Slurp(trace).rfind("{\"frame\":0,", 0), 0u) << Slurp(trace);
    fs::remove(trace);
  }
  EXPECT_TRUE(Litter(tmp_.path()).empty());
}

// A small filesystem of its own, mounted in a mount namespace of the test's command alone, so
// nothing stays mounted after it. Root can do that here; elsewhere the test says it is skipped
// (OutputFileTest in the core suite fails the writes through the writer's own seam).
TEST_F(OutputFiles, AFullDiskFailsTheRunAndLeavesWhatWasThere) {
  const fs::path disk = tmp_ / "disk";
  fs::create_directory(disk);
  const std::string probe =
      "unshare -m sh -c 'mount -t tmpfs -o size=12k none \"" + disk.string() + "\"' 2>/dev/null";
  if (std::system(probe.c_str()) != 0) GTEST_SKIP() << "no mount namespace here";
  for (const std::string option : {"--frames 400 --watch scene --trace", "--frames 1 --screenshot"}) {
    const fs::path file = disk / (option.find("trace") != std::string::npos ? "trace.jsonl" : "shot.png");
    // On the small disk: the earlier file, then the run that fills the disk, then what is left.
    std::ofstream(tmp_ / "full.sh") << "mount -t tmpfs -o size=12k none '" << disk.string() << "' || exit 9\n"
                                    << "printf old > '" << file.string() << "'\n"
                                    << "cd '" << VESK_SOURCE_DIR << "/tests/app/data'\n"
                                    << "'" << VESK_EXE << "' run Yard " << option << " '" << file.string()
                                    << "' --prefs '" << (tmp_ / "prefs.json").string() << "' 2>'"
                                    << (tmp_ / "err").string() << "' >/dev/null\n"
                                    << "echo $? >'" << (tmp_ / "code").string() << "'\n"
                                    << "cat '" << file.string() << "' >'" << (tmp_ / "after").string()
                                    << "'\n"
                                    << "ls '" << disk.string() << "' >'" << (tmp_ / "names").string()
                                    << "'\n";
    ASSERT_EQ(std::system(("unshare -m sh '" + (tmp_ / "full.sh").string() + "'").c_str()), 0);
    const std::string err = Slurp(tmp_ / "err");
    EXPECT_EQ(std::stoi(Slurp(tmp_ / "code")), vesk::kExitFailure) << option << "\n" << err;
    EXPECT_NE(err.find("failed (No space left on device)"), std::string::npos) << err;
    EXPECT_EQ(Slurp(tmp_ / "after"), "old") << "the earlier file is kept whole";
    EXPECT_EQ(Slurp(tmp_ / "names"), file.filename().string() + "\n") << "no temporary file is left";
  }
  EXPECT_TRUE(fs::is_empty(disk)) << "nothing stayed mounted";
}

}  // namespace
