// Mesh files (Wavefront OBJ): positions, normals and uvs as written, polygons triangulated,
// smooth normals where the file has none, and one clear message for a broken file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/core/renderer.h"

namespace vesk {
namespace {

namespace fs = std::filesystem;

class MeshFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("vesk-mesh-" + std::to_string(getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::shared_ptr<Mesh> Load(const std::string& text, std::string& error) {
    fs::path p = dir_ / "m.obj";
    std::ofstream(p) << text;
    return std::static_pointer_cast<Mesh>(Mesh::StaticAssetType().load(p.string(), error));
  }
  fs::path dir_;
};

// A quad with its own normal and uvs, written with relative (negative) indices for one corner.
TEST_F(MeshFile, ReadsNormalsAndUvsAndTriangulatesPolygons) {
  std::string error;
  auto m = Load(
      "v 0 0 0\nv 2 0 0\nv 2 0 3\nv 0 0 3\n"
      "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
      "vn 0 -1 0\n"
      "f 1/1/1 2/2/1 3/3/1 -1/4/1\n",
      error);
  ASSERT_TRUE(m) << error;
  EXPECT_EQ(m->vertices.size(), 4u);
  EXPECT_EQ(m->triangles.size(), 6u);
  for (const Vector3& n : m->normals) EXPECT_EQ(n, Vector3(0, -1, 0));
  ASSERT_EQ(m->uv.size(), 4u);
  // The far corner keeps its own uv, wherever triangulation puts it.
  size_t far = 0;
  while (far < m->vertices.size() && !(m->vertices[far] == Vector3(2, 0, 3))) ++far;
  ASSERT_LT(far, m->vertices.size());
  EXPECT_EQ(m->uv[far], Vector2(1, 1));
  EXPECT_EQ(m->boundsMax, Vector3(2, 0, 3));
}

// No normals in the file: each corner gets the normal of the faces around it, up for a floor
// wound one way and down for the other.
TEST_F(MeshFile, MakesSmoothNormalsWhenTheFileHasNone) {
  std::string error;
  auto up = Load("v 0 0 0\nv 0 0 1\nv 1 0 0\nf 1 2 3\n", error);
  ASSERT_TRUE(up) << error;
  auto down = Load("v 0 0 0\nv 1 0 0\nv 0 0 1\nf 1 2 3\n", error);
  ASSERT_TRUE(down) << error;
  EXPECT_NEAR(std::abs(up->normals[0].y), 1.0f, 1e-6f);
  EXPECT_NEAR(up->normals[0].y, -down->normals[0].y, 1e-6f);
}

TEST_F(MeshFile, RefusesBrokenFilesWithTheirName) {
  struct Case {
    const char* text;
    const char* message;
  };
  for (Case c : {Case{"v 0 0 0\nv 1 0 0\nf 1 2 7\n", "m.obj"}, Case{"v 0 0 0\nv 1 0 0\n", "no faces"},
                 Case{"v 0 0 0\nv 1 0 0\nv 0 1 0\nvn 0 0 1\nf 1//1 2//4 3//1\n", "m.obj"}}) {
    std::string error;
    EXPECT_FALSE(Load(c.text, error)) << c.text;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
  std::string error;
  EXPECT_FALSE(Mesh::StaticAssetType().load((dir_ / "missing.obj").string(), error));
  EXPECT_NE(error.find("missing.obj"), std::string::npos) << error;
}

}  // namespace
}  // namespace vesk
