// What a frame shows, decided without a GL context: the camera, the sun, the instance batches
// and the UI's shapes, built from the scene as data.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/camera.h"
#include "platform/core/renderer.h"
#include "platform/render/detail/ui_geometry.h"
#include "platform/render/frame_view.h"
#include "platform/ui/ui_fixture.h"
#include "support/counting_allocator.h"

namespace vesk::test {
namespace {

using render_detail::FillShape;
using render_detail::PlaceLabel;

class FrameViewTest : public UIFixture {
 protected:
  GameObject* MakeCamera(Vector3 pos, float depth, bool enabled = true) {
    GameObject* go = Make("Camera");
    go->transform()->SetPosition(pos);
    auto* c = go->AddComponent<Camera>();
    c->depth = depth;
    c->SetEnabled(enabled);
    return go;
  }
  // Shapes of one primitive share its mesh, as a scene's "primitives/box" objects do.
  GameObject* MakeShape(const char* primitive, Vector3 pos, Color c, Transform* parent = nullptr) {
    GameObject* go = Make(primitive, parent);
    go->transform()->SetLocalPosition(pos);
    auto& mesh = primitive == std::string("box") ? box : sphere;
    go->AddComponent<MeshFilter>()->sharedMesh = mesh;
    go->AddComponent<MeshRenderer>()->color = c;
    return go;
  }
  Light* MakeLight(Vector3 euler, LightType type, bool enabled = true) {
    GameObject* go = Make("Light");
    go->transform()->SetRotation(Quaternion::Euler(euler.x, euler.y, euler.z));
    auto* l = go->AddComponent<Light>();
    l->type = type;
    l->SetEnabled(enabled);
    return l;
  }
  const FrameView& Build(int w = 320, int h = 180) {
    BuildFrameView(&world, w, h, view);
    return view;
  }
  static Vector3 Translation(const MeshInstance& i) { return Vector3(i.model[12], i.model[13], i.model[14]); }

  std::shared_ptr<Mesh> box = Mesh::Primitive("box"), sphere = Mesh::Primitive("sphere");
  FrameView view;
};

// The eye: the deepest active camera (the later of equal depth), the default eye without one.
TEST_F(FrameViewTest, TheEyeIsTheDeepestActiveCamera) {
  struct Camera {
    float depth;
    bool enabled;
  };
  struct Case {
    const char* what;
    std::vector<Camera> cameras;
    int expected;  // index of the camera seen from; -1 for the default eye
  };
  const Case cases[] = {
      {"no camera", {}, -1},
      {"one camera", {{0, true}}, 0},
      {"deeper wins", {{1, true}, {0, true}}, 0},
      {"equal depth: the later", {{0, true}, {0, true}}, 1},
      {"a disabled deeper one is skipped", {{0, true}, {5, false}}, 0},
      {"all disabled", {{0, false}}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    world.NewScene("Eye");
    for (size_t i = 0; i < c.cameras.size(); ++i)
      MakeCamera(Vector3(static_cast<float>(i) + 1, 0, 0), c.cameras[i].depth, c.cameras[i].enabled);
    const Vector3 eye = Build().camera.eye;
    const Vector3 expected =
        c.expected < 0 ? Vector3(0, 2, -10) : Vector3(static_cast<float>(c.expected) + 1, 0, 0);
    EXPECT_EQ(eye.x, expected.x);
    EXPECT_EQ(eye.y, expected.y);
    EXPECT_EQ(eye.z, expected.z);
  }
}

// The camera's planes are kept drawable, and the aspect follows the picture.
TEST_F(FrameViewTest, CameraPlanesAndAspect) {
  auto* cam = MakeCamera(Vector3::zero, 0)->GetComponent<Camera>();
  cam->nearClipPlane = 0;
  cam->farClipPlane = 0;
  cam->fieldOfView = 40;
  const CameraView& v = Build(400, 100).camera;
  EXPECT_FLOAT_EQ(v.nearZ, 0.01f);
  EXPECT_FLOAT_EQ(v.farZ, 0.11f);
  EXPECT_FLOAT_EQ(v.fieldOfView, 40);
  EXPECT_FLOAT_EQ(v.aspect, 4);
  // A point straight ahead lands in the middle of the picture.
  Vector3 ndc = v.viewProj.MultiplyPoint(Vector3(0, 0, 0.05f));
  EXPECT_NEAR(ndc.x, 0, 1e-5f);
  EXPECT_NEAR(ndc.y, 0, 1e-5f);
  EXPECT_EQ(Build(400, 0).camera.aspect, 1) << "no height: square";
}

// The sun is the first active, enabled directional light in scene order.
TEST_F(FrameViewTest, TheSunIsTheFirstActiveDirectionalLight) {
  const Vector3 fallback = Quaternion::Euler(50, -30, 0) * Vector3::forward;
  EXPECT_NEAR((Build().sun.direction - fallback).magnitude(), 0, 1e-6f) << "no light: the default sun";

  MakeLight(Vector3(10, 0, 0), LightType::Directional, false);
  MakeLight(Vector3(20, 0, 0), LightType::Point);
  Light* off = MakeLight(Vector3(30, 0, 0), LightType::Directional);
  off->gameObject()->SetActive(false);
  Light* sun = MakeLight(Vector3(90, 0, 0), LightType::Directional);
  sun->color = Color(1, 0, 0);
  sun->intensity = 2;
  MakeLight(Vector3(0, 90, 0), LightType::Directional);
  const SunView& s = Build().sun;
  EXPECT_NEAR(s.direction.y, -1, 1e-5f) << "straight down";
  EXPECT_EQ(s.color.g, 0);
  EXPECT_EQ(s.intensity, 2);
  // The shadow map holds the ground under the eye's focus: the point below it maps inside.
  Vector3 p = s.shadowFromWorld.MultiplyPoint(Vector3(0, 0, 18));
  EXPECT_GT(p.x, 0.4f);
  EXPECT_LT(p.x, 0.6f);
  EXPECT_GT(p.z, 0);
  EXPECT_LT(p.z, 1);
}

// Instances group by mesh in the order meshes first appear; hidden, disabled and empty ones stay
// out; each instance carries its world pose and colour.
TEST_F(FrameViewTest, InstancesBatchByMeshInSceneOrder) {
  GameObject* holder = Make("Holder");
  holder->transform()->SetPosition(Vector3(10, 0, 0));
  MakeShape("box", Vector3(1, 0, 0), Color(1, 0, 0), holder->transform());
  MakeShape("sphere", Vector3(0, 2, 0), Color(0, 1, 0));
  GameObject* secondBox = MakeShape("box", Vector3(0, 0, 3), Color(0, 0, 1));
  MakeShape("box", Vector3::zero, Color::white)->GetComponent<MeshRenderer>()->SetEnabled(false);
  MakeShape("sphere", Vector3::zero, Color::white)->SetActive(false);
  MakeShape("box", Vector3::zero, Color::white)->GetComponent<MeshFilter>()->sharedMesh =
      std::make_shared<Mesh>();
  Make("Nothing")->AddComponent<MeshRenderer>();

  const FrameView& v = Build();
  ASSERT_EQ(v.batchCount, 2u);
  EXPECT_EQ(v.instanceCount, 3);
  EXPECT_EQ(v.batches[0].mesh, box);
  EXPECT_EQ(v.batches[1].mesh, sphere);
  ASSERT_EQ(v.batches[0].instances.size(), 2u);
  ASSERT_EQ(v.batches[1].instances.size(), 1u);
  const Vector3 first = Translation(v.batches[0].instances[0]);
  EXPECT_FLOAT_EQ(first.x, 11) << "through the parent";
  EXPECT_FLOAT_EQ(Translation(v.batches[0].instances[1]).z, 3);
  EXPECT_FLOAT_EQ(Translation(v.batches[1].instances[0]).y, 2);
  EXPECT_EQ(v.batches[0].instances[1].color[2], 1);

  // The box goes: the next frame has only the sphere's batch.
  holder->SetActive(false);
  secondBox->SetActive(false);
  const FrameView& next = Build();
  ASSERT_EQ(next.batchCount, 1u);
  EXPECT_EQ(next.batches[0].mesh, sphere);
}

// The UI's items come along in draw order.
TEST_F(FrameViewTest, CarriesTheUiDrawList) {
  MakeImage("Back", Vector2(0, 0), Vector2(50, 50))->color = Color(1, 0, 0);
  MakeImage("Front", Vector2(10, 10), Vector2(20, 20))->color = Color(0, 0, 1);
  const FrameView& v = Build();
  ASSERT_EQ(v.ui.size(), 2u);
  EXPECT_EQ(v.ui[0].color.r, 1);
  EXPECT_EQ(v.ui[1].color.b, 1);
}

// A steady scene's frame view (camera, sun, batches) is built again without a heap allocation.
TEST_F(FrameViewTest, SteadyFramesAllocateNothing) {
  canvas->gameObject()->SetActive(false);  // the UI's own draw list is the UI system's
  MakeCamera(Vector3::zero, 0);
  MakeLight(Vector3(50, 0, 0), LightType::Directional);
  for (int i = 0; i < 50; ++i)
    MakeShape(i % 2 ? "box" : "sphere", Vector3(static_cast<float>(i), 0, 0), Color::white);
  Build();
  Build();
  const long long before = g_allocations.load();
  Build();
  EXPECT_EQ(g_allocations.load() - before, 0);
}

float Area(const std::vector<Vector2>& tris) {
  float a = 0;
  for (size_t i = 0; i + 2 < tris.size(); i += 3) {
    Vector2 p = tris[i], q = tris[i + 1], r = tris[i + 2];
    a += std::abs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) / 2;
  }
  return a;
}
Vector2 Centroid(const std::vector<Vector2>& tris) {
  Vector2 c;
  float total = 0;
  for (size_t i = 0; i + 2 < tris.size(); i += 3) {
    Vector2 p = tris[i], q = tris[i + 1], r = tris[i + 2];
    float a = std::abs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) / 2;
    c = c + Vector2((p.x + q.x + r.x) / 3, (p.y + q.y + r.y) / 3) * a;
    total += a;
  }
  return total > 0 ? c * (1 / total) : c;
}

// Filled images: the part left visible, by its area and where it lies in the square.
TEST(UiGeometryTest, FillShapes) {
  struct Case {
    const char* what;
    ImageType type;
    FillMethod method;
    int origin;
    bool clockwise;
    float amount;
    float area;
    Vector2 centroid;
  };
  const Case cases[] = {
      {"simple image: the whole square",
       ImageType::Simple,
       FillMethod::Horizontal,
       0,
       true,
       0.3f,
       1,
       {0.5f, 0.5f}},
      {"horizontal from the left",
       ImageType::Filled,
       FillMethod::Horizontal,
       0,
       true,
       0.25f,
       0.25f,
       {0.125f, 0.5f}},
      {"horizontal from the right",
       ImageType::Filled,
       FillMethod::Horizontal,
       1,
       true,
       0.25f,
       0.25f,
       {0.875f, 0.5f}},
      {"vertical from the bottom",
       ImageType::Filled,
       FillMethod::Vertical,
       0,
       true,
       0.5f,
       0.5f,
       {0.5f, 0.25f}},
      {"vertical from the top", ImageType::Filled, FillMethod::Vertical, 1, true, 0.5f, 0.5f, {0.5f, 0.75f}},
      {"empty", ImageType::Filled, FillMethod::Horizontal, 0, true, 0, 0, {0, 0}},
      {"over full is full", ImageType::Filled, FillMethod::Vertical, 0, true, 2, 1, {0.5f, 0.5f}},
      // From the top, clockwise, a quarter: the top-right quarter of the square.
      {"radial 360 from the top",
       ImageType::Filled,
       FillMethod::Radial360,
       2,
       true,
       0.25f,
       0.25f,
       {0.75f, 0.75f}},
      {"radial 360 counter-clockwise",
       ImageType::Filled,
       FillMethod::Radial360,
       2,
       false,
       0.25f,
       0.25f,
       {0.25f, 0.75f}},
      {"radial 360 full", ImageType::Filled, FillMethod::Radial360, 0, true, 1, 1, {0.5f, 0.5f}},
      {"radial 180 from the bottom, half",
       ImageType::Filled,
       FillMethod::Radial180,
       0,
       true,
       0.5f,
       0.5f,
       {0.25f, 0.5f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UIDrawItem item;
    item.imageType = c.type;
    item.fillMethod = c.method;
    item.fillOrigin = c.origin;
    item.fillClockwise = c.clockwise;
    item.fillAmount = c.amount;
    std::vector<Vector2> tris;
    FillShape(item, tris);
    EXPECT_NEAR(Area(tris), c.area, 1e-4f);
    if (c.area > 0) {
      Vector2 got = Centroid(tris);
      EXPECT_NEAR(got.x, c.centroid.x, 0.03f);
      EXPECT_NEAR(got.y, c.centroid.y, 0.03f);
    }
  }
}

// A 20×10 label in a 100×50 rectangle at (10, 20), by its alignment, in whole pixels.
TEST(UiGeometryTest, LabelsSitByTheirAlignment) {
  UIDrawItem item;
  item.corners[0] = Vector3(10, 20, 0);
  item.corners[1] = Vector3(10, 70, 0);
  item.corners[2] = Vector3(110, 70, 0);
  item.corners[3] = Vector3(110, 20, 0);
  const struct {
    TextAnchor anchor;
    float x, y;
  } cases[] = {
      {TextAnchor::UpperLeft, 10, 60},  {TextAnchor::UpperCenter, 50, 60},  {TextAnchor::UpperRight, 90, 60},
      {TextAnchor::MiddleLeft, 10, 40}, {TextAnchor::MiddleCenter, 50, 40}, {TextAnchor::MiddleRight, 90, 40},
      {TextAnchor::LowerLeft, 10, 20},  {TextAnchor::LowerCenter, 50, 20},  {TextAnchor::LowerRight, 90, 20},
  };
  for (const auto& c : cases) {
    item.alignment = c.anchor;
    Vector3 at = PlaceLabel(item, 20, 10);
    EXPECT_EQ(at.x, c.x) << static_cast<int>(c.anchor);
    EXPECT_EQ(at.y, c.y) << static_cast<int>(c.anchor);
  }
  item.alignment = TextAnchor::MiddleCenter;
  Vector3 odd = PlaceLabel(item, 21, 11);
  EXPECT_EQ(odd.x, std::round(49.5f)) << "whole pixels";
  EXPECT_EQ(odd.y, std::round(39.5f));
}

}  // namespace
}  // namespace vesk::test
