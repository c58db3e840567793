// Asset paths stay inside the assets folder: where a path leads counts, through links and
// "..", however the folder and the path are spelled, and the same answer comes back when the
// folders it passes through were seen before.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/asset.h"
#include "support/temp_dir.h"

namespace vesk::test {
namespace {

namespace fs = std::filesystem;

TEST(AssetPath, WhereAPathLeadsDecidesWhetherItStaysInside) {
  TempDir temp("asset-path");
  const fs::path assets = temp.path() / "assets";
  // A sibling whose name starts with the folder's: outside, though its text begins the same.
  const fs::path outside = temp.path() / "assets-outside";
  fs::create_directories(assets / "sounds");
  fs::create_directories(outside);
  std::ofstream(assets / "sounds" / "step.wav") << "x";
  std::ofstream(outside / "secret.wav") << "x";
  fs::create_symlink(outside / "secret.wav", assets / "sounds" / "leak.wav");
  fs::create_directory_symlink(outside, assets / "far");
  fs::create_symlink(assets / "sounds" / "step.wav", assets / "alias.wav");
  const std::string a = assets.string();
  const struct {
    std::string path;
    bool inside;
  } cases[] = {
      {a + "/sounds/step.wav", true},
      {a + "/sounds//step.wav", true},
      {a + "/./sounds/step.wav", true},
      {a + "/sounds/new.wav", true},  // not there yet: where it would be
      {a + "/alias.wav", true},       // a link that stays inside
      {a + "/sounds", true},
      {a, true},
      {a + "/sounds/leak.wav", false},  // a link to a file outside
      {a + "/far/secret.wav", false},   // through a linked folder
      {a + "/../assets-outside/secret.wav", false},
      {a + "/sounds/../../assets-outside/secret.wav", false},
      {outside.string() + "/secret.wav", false},
  };
  const std::string realOutside = fs::weakly_canonical(outside).string();
  const std::string oldRoot = Assets::Root();
  // The folder spelled plainly, with a trailing separator, and through a link of its own.
  fs::create_directory_symlink(assets, temp.path() / "linked");
  for (const std::string& root : {a, a + "/", (temp.path() / "linked").string()}) {
    Assets::SetRoot(root);
    for (int pass = 0; pass < 2; ++pass) {  // the second pass meets folders resolved before
      for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(Assets::StaysInside(c.path, error), c.inside) << root << ": " << c.path << ": " << error;
        if (!c.inside) {
          const std::string leadsTo = c.path + " leads outside the assets folder (to " + realOutside;
          EXPECT_EQ(error.rfind(leadsTo, 0), 0u) << error;
        }
      }
    }
  }
  Assets::SetRoot(oldRoot);
}

}  // namespace
}  // namespace vesk::test
