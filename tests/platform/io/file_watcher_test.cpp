// The assets watcher on a real folder: saves as editors make them (in place, several writes,
// a temporary file renamed over the old one), files in folders made while it runs, and one
// report per save however many events the save was.
#include "platform/io/file_watcher.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

namespace vesk {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = FileWatcher::Clock;

class FileWatcherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!FileWatcher::Available()) GTEST_SKIP() << "no file watcher on this platform";
    dir_ = fs::temp_directory_path() / ("vesk-watch-" + std::to_string(getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "scenes");
    Write("scenes/Yard.json", "{}");
    std::string error;
    watcher_ = FileWatcher::Open(dir_.string(), error, 100ms);
    ASSERT_TRUE(watcher_) << error;
  }
  void TearDown() override { fs::remove_all(dir_); }

  void Write(const std::string& rel, const std::string& text, std::ios::openmode mode = std::ios::trunc) {
    std::ofstream(dir_ / rel, std::ios::binary | mode) << text;
  }
  // Everything reported over `span` of real time, polled as a frame loop would.
  std::vector<std::string> Collect(Clock::duration span = 600ms) {
    std::vector<std::string> all;
    for (auto end = Clock::now() + span; Clock::now() < end; std::this_thread::sleep_for(10ms))
      for (auto& p : watcher_->Poll()) all.push_back(p);
    return all;
  }

  fs::path dir_;
  std::unique_ptr<FileWatcher> watcher_;
};

using Paths = std::vector<std::string>;

TEST_F(FileWatcherTest, ASaveInPlaceIsReportedOnceAfterItSettles) {
  EXPECT_EQ(Collect(200ms), Paths{}) << "nothing saved yet";
  Write("scenes/Yard.json", "{\"objects\": []}");
  // Not before the file has been quiet for the settle time.
  EXPECT_EQ(watcher_->Poll(Clock::now()), Paths{});
  EXPECT_EQ(Collect(), Paths{"scenes/Yard.json"});
}

TEST_F(FileWatcherTest, SeveralWritesOfOneSaveAreOneReport) {
  // An editor that writes its buffer in pieces, each a little apart, is one save.
  Write("scenes/Yard.json", "");
  for (int i = 0; i < 5; ++i) {
    Write("scenes/Yard.json", "{\"objects\": [] ", std::ios::app);
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(watcher_->Poll(), Paths{}) << "still being written";
  }
  Write("scenes/Yard.json", "}", std::ios::app);
  EXPECT_EQ(Collect(), Paths{"scenes/Yard.json"});
}

TEST_F(FileWatcherTest, ATemporaryFileRenamedOverTheOldOneIsOneSaveOfTheRealFile) {
  Write("scenes/.Yard.json.tmp", "{\"objects\": []}");
  fs::rename(dir_ / "scenes/.Yard.json.tmp", dir_ / "scenes/Yard.json");
  // The backup-and-replace editors: the old file moved aside, the new one written, the backup deleted.
  fs::rename(dir_ / "scenes/Yard.json", dir_ / "scenes/Yard.json~");
  Write("scenes/Yard.json", "{\"objects\": [{}]}");
  fs::remove(dir_ / "scenes/Yard.json~");
  EXPECT_EQ(Collect(), Paths{"scenes/Yard.json"});
}

TEST_F(FileWatcherTest, FilesInFoldersMadeWhileWatchingAreSeen) {
  fs::create_directories(dir_ / "prefabs/weapons");
  Write("prefabs/weapons/Rifle.json", "{}");
  EXPECT_EQ(Collect(), Paths{"prefabs/weapons/Rifle.json"})
      << "written before or after its folder's watch began";
  // The new folder is watched from then on, and the old ones still are.
  Write("prefabs/weapons/Rifle.json", "{\"name\": \"Rifle\"}");
  Write("scenes/Yard.json", "{\"objects\": []}");
  EXPECT_EQ(Collect(), (Paths{"prefabs/weapons/Rifle.json", "scenes/Yard.json"}));
}

TEST_F(FileWatcherTest, SavesOfDifferentFilesAreEachReportedAndADeletedFileIsNot) {
  Write("input.json", "{}");
  Write("scenes/Yard.json", "{\"objects\": []}");
  Write("scenes/Gone.json", "{}");
  fs::remove(dir_ / "scenes/Gone.json");
  EXPECT_EQ(Collect(), (Paths{"input.json", "scenes/Yard.json"}));
}

TEST(FileWatcherOpen, RefusesWhatIsNotAFolder) {
  std::string error;
  EXPECT_FALSE(FileWatcher::Open("/nonexistent-vesk-folder", error));
  EXPECT_NE(error.find("/nonexistent-vesk-folder"), std::string::npos) << error;
}

}  // namespace
}  // namespace vesk
