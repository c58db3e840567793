// The writer of the player's output files: a write that fails part way (a full disk, here
// through the writer's seam) leaves the earlier file whole and no temporary beside it.
#include "platform/core/output_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/file_text.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

using vesk::test::Slurp;

TEST(OutputFileTest, AShortWriteIsReportedAndTheEarlierFileKept) {
  vesk::test::TempDir tmp("output");
  const fs::path target = tmp / "trace.jsonl";
  std::ofstream(target) << "earlier";
  struct Case {
    size_t room;   // bytes the disk takes
    size_t bytes;  // bytes written
    bool kept;
  } cases[] = {{SIZE_MAX, 200000, true}, {0, 10, false}, {100000, 150000, false}, {4096, 4096, true}};
  for (const Case& c : cases) {
    vesk::OutputFile::FailWritesAfterForTests(c.room);
    vesk::OutputFile out;
    std::string error;
    ASSERT_TRUE(out.Open(target.string(), "the trace file", error)) << error;
    const std::string line(1000, 'x');
    for (size_t n = 0; n < c.bytes; n += line.size())
      out.Write(std::string_view(line).substr(0, c.bytes - n));
    const bool finished = out.Finish(error);
    vesk::OutputFile::FailWritesAfterForTests(SIZE_MAX);
    EXPECT_EQ(finished, c.kept) << c.room << " " << error;
    if (c.kept) {
      EXPECT_EQ(Slurp(target).size(), c.bytes);
      std::ofstream(target) << "earlier";
    } else {
      EXPECT_NE(error.find("the trace file \"" + target.string() + "\" failed (No space left on device)"),
                std::string::npos)
          << error;
      EXPECT_EQ(Slurp(target), "earlier");
    }
    size_t files = 0;
    for (const auto& e : fs::directory_iterator(tmp.path())) files += e.is_regular_file();
    EXPECT_EQ(files, 1u) << "no temporary file is left beside it";
  }
}

}  // namespace
