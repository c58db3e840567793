// Ray, line and sphere casts and box overlaps against layer masks: what they
// return on a hit, what a miss leaves, and which colliders they skip.
#include "physics_fixture.h"
#include "platform/core/renderer.h"
#include "platform/physics/mesh_collider.h"

namespace vesk::test {
namespace {

// SetLayer takes this index, while the queries take a bit mask, so the layer appears in the masks
// below as 1 << 9 = 512.
constexpr int kTargetLayer = 9;  // "Walls"

// Gives its tests one box centred 10 m along +z with sides of 2 m. Its near face lies at z = 9,
// and the expected distances and points are worked out from that.
class QueryTest : public PhysicsTest {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    target = Make("Target", Vector3(0, 0, 10));
    target->AddComponent<BoxCollider>()->SetSize(Vector3(2, 2, 2));
    target->SetLayer(kTargetLayer);
    target->SetTag("Player");
  }
  GameObject* target = nullptr;
};

enum class Probe { Raycast, Linecast, SphereCast, OverlapBox };

// One query against the lone target. The mask is a set of layer bits, and hits says whether the
// target's bit is in it.
struct MaskCase {
  Probe probe;
  int mask;
  bool hits;
};

class QueryMasks : public QueryTest, public ::testing::WithParamInterface<MaskCase> {};

// Each probe reduces its answer to found, so one expectation covers the four kinds. The checks
// after it read the RaycastHit, which only the three casts fill.
TEST_P(QueryMasks, HitOnlyTheLayersInTheMask) {
  const MaskCase& c = GetParam();
  RaycastHit hit;
  bool found = false;
  switch (c.probe) {
    case Probe::Raycast:
      found = Physics::Raycast(Vector3::zero, Vector3::forward, hit, 100, c.mask);
      break;
    case Probe::Linecast:
      // A linecast takes an end point instead of a direction and length; z = 20 lies beyond the
      // box's far face at z = 11.
      found = Physics::Linecast(Vector3::zero, Vector3(0, 0, 20), hit, c.mask);
      break;
    case Probe::SphereCast:
      // The sphere spans y = 0 to 1, inside the face's -1 to 1, so it meets the flat face and not
      // an edge. It touches when its centre is at 9 - 0.5 = 8.5.
      found = Physics::SphereCast(Vector3(0, 0.5f, 0), 0.5f, Vector3::forward, hit, 100, c.mask);
      break;
    case Probe::OverlapBox: {
      // The second argument is half the size: the box runs from z = 7.5 to 9.5 and reaches 0.5 m
      // into the target.
      auto all =
          Physics::OverlapBox(Vector3(0, 0, 8.5f), Vector3(0.5f, 0.5f, 1.0f), Quaternion::identity(), c.mask);
      found = !all.empty();
      if (found) {
        EXPECT_EQ(target->GetComponent<Collider>(), all[0]);
      }
      // The exact count also catches a collider that is listed twice.
      EXPECT_EQ(c.hits ? 1u : 0u, all.size());
      break;
    }
  }
  EXPECT_EQ(c.hits, found);
  // The overlap never wrote to hit, so the checks below would fail for its hitting case.
  if (c.probe == Probe::OverlapBox) return;
  if (c.hits) {
    EXPECT_EQ(target, hit.gameObject());
    EXPECT_EQ("Player", hit.tag());
    EXPECT_EQ(target->GetComponent<Collider>(), hit.collider.get());
    // The normal points out of the struck face, back toward the caster.
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
    if (c.probe == Probe::SphereCast) {
      EXPECT_NEAR(hit.distance, 8.5f, 0.01f);  // how far the centre travelled
      EXPECT_NEAR(hit.point.z, 9.0f, 0.01f);   // on the collider's face
    } else {
      EXPECT_NEAR(hit.distance, 9.0f, 1e-3f);
      EXPECT_NEAR(hit.point.z, 9.0f, 1e-3f);
    }
  } else {
    // After a miss the accessors must still be callable, though there is no collider to read a tag
    // from.
    EXPECT_EQ(Vector3::zero, hit.point);
    EXPECT_EQ(nullptr, hit.collider.get());
    EXPECT_EQ("", hit.tag());
  }
}

// The masks cover a single bit, the neighbouring bit 8, two bits together (512 | 1 = 513) and
// everything but the target's layer. A query that took the mask for an index, or was off by one
// bit, would fail here.
INSTANTIATE_TEST_SUITE_P(IncludeAndExclude, QueryMasks,
                         ::testing::Values(MaskCase{Probe::Raycast, 1 << kTargetLayer, true},
                                           MaskCase{Probe::Raycast, 1 << 0, false},
                                           MaskCase{Probe::Linecast, 1 << kTargetLayer, true},
                                           MaskCase{Probe::Linecast, 1 << 8, false},
                                           MaskCase{Probe::SphereCast, (1 << kTargetLayer) | 1, true},
                                           MaskCase{Probe::SphereCast, ~(1 << kTargetLayer), false},
                                           MaskCase{Probe::OverlapBox, 1 << kTargetLayer, true},
                                           MaskCase{Probe::OverlapBox, 1, false}));

// The target is created before the nearer sphere, so an answer in creation order would differ from
// one in order of distance.
TEST_F(QueryTest, NearestHitWinsAndDistanceLimitsTheCast) {
  GameObject* near = Make("Near", Vector3(0, 0, 5));
  near->AddComponent<SphereCollider>()->SetRadius(0.5f);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vector3::zero, Vector3::forward, hit));
  EXPECT_EQ(near, hit.gameObject());
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
  // The sphere's surface starts at 5 - 0.5 = 4.5, just past the 4 m limit.
  EXPECT_FALSE(Physics::Raycast(Vector3::zero, Vector3::forward, hit, 4.0f));
  // hit still held the sphere from the cast above, so this shows that a miss clears an old result.
  EXPECT_EQ(Vector3::zero, hit.point);
  auto all = Physics::RaycastAll(Vector3::zero, Vector3::forward, 100);
  ASSERT_EQ(2u, all.size());
  EXPECT_EQ(near, all[0].gameObject());
  EXPECT_EQ(target, all[1].gameObject());
  // A line that stops short of everything misses; the segment runs start to end only.
  EXPECT_FALSE(Physics::Linecast(Vector3::zero, Vector3(0, 0, 4)));
  // Run backwards, the segment meets the target's far face at z = 11 before it gets to the sphere:
  // nearest means nearest to the start.
  EXPECT_TRUE(Physics::Linecast(Vector3(0, 0, 20), Vector3(0, 0, 0), hit));
  EXPECT_EQ(target, hit.gameObject());
}

// Two settings decide whether a trigger counts: the global switch, which applies when a query
// names no preference, and the query's own argument, which overrides it either way.
TEST_F(QueryTest, TriggersAreSkippedUnlessAskedFor) {
  GameObject* zone = Make("Zone", Vector3(0, 0, 5));
  auto* box = zone->AddComponent<BoxCollider>();
  box->SetIsTrigger(true);
  RaycastHit hit;
  // The zone is closer to the origin than the target, so getting the target proves that the ray
  // went through the trigger.
  ASSERT_TRUE(Physics::Raycast(Vector3::zero, Vector3::forward, hit));
  EXPECT_EQ(target, hit.gameObject());
  ASSERT_TRUE(Physics::Raycast(Vector3::zero, Vector3::forward, hit, 100, Physics::AllLayers,
                               QueryTriggerInteraction::Collide));
  EXPECT_EQ(zone, hit.gameObject());
  EXPECT_TRUE(Physics::OverlapBox(Vector3(0, 0, 5), Vector3(0.1f, 0.1f, 0.1f)).empty());
  // From here on the same overlap call, with no argument changed, finds the zone.
  Physics::SetQueriesHitTriggers(true);
  EXPECT_EQ(1u, Physics::OverlapBox(Vector3(0, 0, 5), Vector3(0.1f, 0.1f, 0.1f)).size());
  // An explicit Ignore wins over the switch that was just turned on.
  EXPECT_TRUE(Physics::Raycast(Vector3::zero, Vector3::forward, hit, 100, Physics::AllLayers,
                               QueryTriggerInteraction::Ignore));
  EXPECT_EQ(target, hit.gameObject());
}

TEST_F(QueryTest, OverlapBoxIsOrientedAndListsEveryColliderInCreationOrder) {
  // This sphere covers x = 2.6 to 3.4 and z = -0.4 to 0.4. The long box reaches x = 3.5, and only
  // 0.2 once turned; the last probe starts at z = 0.7 - 0.25 = 0.45, which leaves 5 cm of air.
  GameObject* a = Make("A", Vector3(3, 0, 0));
  a->AddComponent<SphereCollider>()->SetRadius(0.4f);
  GameObject* b = Make("B", Vector3(-3, 0, 0));
  b->AddComponent<SphereCollider>()->SetRadius(0.4f);
  // A long thin box along x reaches both spheres; turned 90° about y it reaches neither.
  auto along = Physics::OverlapBox(Vector3::zero, Vector3(3.5f, 0.2f, 0.2f));
  ASSERT_EQ(2u, along.size());
  EXPECT_EQ(a, along[0]->gameObject());
  EXPECT_EQ(b, along[1]->gameObject());
  EXPECT_TRUE(
      Physics::OverlapBox(Vector3::zero, Vector3(3.5f, 0.2f, 0.2f), Quaternion::Euler(0, 90, 0)).empty());
  // Within the margin of a near miss is not an overlap.
  EXPECT_TRUE(Physics::OverlapBox(Vector3(3, 0, 0.7f), Vector3(0.25f, 0.25f, 0.25f)).empty());
}

TEST_F(QueryTest, ABoxOverTheGroundOverlapsItOnlyOnceItReachesIntoIt) {
  // The character's ground check is such a box: a few centimetres of air
  // under it must not read as ground.
  GameObject* base = Make("Base", Vector3(5, 1, -3));
  // Make takes a world position even when given a parent. Read as local to Base, the centre would
  // be at y = 1.5 and the top at 2, not 1.
  GameObject* ground = Make("Ground", Vector3(5, 0.5f, -3), base->transform());
  ground->AddComponent<BoxCollider>()->SetSize(Vector3(20, 1, 20));  // top at y = 1
  const Vector3 half(0.1f, 0.1f, 0.1f);
  for (auto [gap, overlaps] : {std::pair{0.03f, false}, std::pair{0.005f, false}, std::pair{-0.01f, true},
                               std::pair{-0.05f, true}}) {
    // Puts the underside of the box at 1 + gap: a gap of -0.01 gives a centre at y = 1.09 and an
    // underside at 0.99, 1 cm inside the ground.
    const Vector3 centre(6, 1 + gap + half.y, -2);
    EXPECT_EQ(!Physics::OverlapBox(centre, half).empty(), overlaps) << gap << " m above the top";
    // CheckBox must agree with OverlapBox at each gap, as callers may use either for the same
    // question.
    EXPECT_EQ(Physics::CheckBox(centre, half), overlaps) << gap << " m above the top";
  }
}

TEST_F(QueryTest, CastsHitChildCollidersOfACompoundBodyAndReportTheBody) {
  GameObject* car = Make("Car", Vector3(0, 0, 20));
  GameObject* door = Make("Door", Vector3(2, 0, 20), car->transform());
  door->AddComponent<BoxCollider>();
  GameObject* hood = Make("Hood", Vector3(-2, 0, 20), car->transform());
  hood->AddComponent<BoxCollider>();
  // The body is added after the children, so it has to pick up colliders that already exist below
  // it.
  auto* rb = car->AddComponent<Rigidbody>();
  rb->SetUseGravity(false);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vector3(2, 0, 30), Vector3::back, hit));
  // The hit names the child that carries the collider, and rigidbody() names the body that owns
  // it.
  EXPECT_EQ(door, hit.gameObject());
  EXPECT_EQ(rb, hit.rigidbody());
  ASSERT_TRUE(Physics::Raycast(Vector3(-2, 5, 20), Vector3::down, hit));
  EXPECT_EQ(hood, hit.gameObject());
  auto found = Physics::OverlapBox(Vector3(-2, 0, 20), Vector3(0.2f, 0.2f, 0.2f));
  ASSERT_EQ(1u, found.size());
  EXPECT_EQ(hood, found[0]->gameObject());
}

TEST_F(QueryTest, MeshColliderGroundIsHitAndHeldOn) {
  auto mesh = std::make_shared<Mesh>();
  mesh->vertices = {{-50, 0, -50}, {50, 0, -50}, {50, 0, 50}, {-50, 0, 50}};
  // Both triangles are wound so that the cross product of their edges points up. For the first,
  // (100, 0, 100) × (100, 0, 0) = (0, 10000, 0).
  mesh->triangles = {0, 2, 1, 0, 3, 2};
  GameObject* ground = Make("Terrain", Vector3(0, -1, 0));
  ground->AddComponent<MeshCollider>()->SetSharedMesh(mesh);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vector3(3, 5, 3), Vector3::down, hit));
  EXPECT_EQ(ground, hit.gameObject());
  EXPECT_NEAR(hit.point.y, -1.0f, 1e-4f);
  EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
  EXPECT_GE(hit.triangleIndex, 0);
  GameObject* crate = Box("Crate", Vector3(3, 2, 3));
  Simulate(2.0f);
  EXPECT_NEAR(crate->transform()->position().y, -0.5f, 0.03f);
  // A convex mesh may move with a dynamic body; a non-convex one on a dynamic body is refused.
  GameObject* rock = Make("Rock", Vector3(10, 3, 10));
  auto* rockMesh = rock->AddComponent<MeshCollider>();
  auto tetra = std::make_shared<Mesh>();
  tetra->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  tetra->triangles = {0, 1, 2, 0, 1, 3, 0, 2, 3, 1, 2, 3};
  rockMesh->SetSharedMesh(tetra);
  {
    // The capture must be open before the Rigidbody is added, because that is the moment the
    // refusal is logged.
    LogCapture log;
    rock->AddComponent<Rigidbody>();
    EXPECT_TRUE(log.Contains("non-convex"));
  }
  rockMesh->SetConvex(true);
  Simulate(2.0f);
  // Free fall for 2 s would cover almost 20 m, so staying above -1.2 shows that the convex mesh
  // now collides with the ground at -1. The range is wide because the origin is a corner of the
  // tetrahedron, whose height depends on how it comes to lie.
  EXPECT_LT(rock->transform()->position().y, 0.0f);
  EXPECT_GT(rock->transform()->position().y, -1.2f);
}

TEST_F(QueryTest, ColliderBoundsClosestPointAndOwnRaycast) {
  auto* box = target->GetComponent<BoxCollider>();
  Bounds b = box->bounds();
  EXPECT_EQ(Vector3(0, 0, 10), b.center);
  // The tolerance is looser than for the centre, which leaves room for slightly padded bounds.
  EXPECT_NEAR(b.extents.x, 1.0f, 0.05f);
  EXPECT_EQ(Vector3(1, 0, 10), box->ClosestPoint(Vector3(5, 0, 10)));
  EXPECT_EQ(Vector3(0, 0.5f, 10), box->ClosestPoint(Vector3(0, 0.5f, 10)));  // inside: itself
  RaycastHit hit;
  // This cast tests the one collider only, whatever else is in the world.
  EXPECT_TRUE(box->Raycast(Ray(Vector3::zero, Vector3::forward), hit, 50));
  EXPECT_NEAR(hit.distance, 9.0f, 1e-3f);
  EXPECT_FALSE(box->Raycast(Ray(Vector3::zero, Vector3::back), hit, 50));
}

}  // namespace
}  // namespace vesk::test
