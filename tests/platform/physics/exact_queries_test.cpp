// Exact queries on boxes and spheres: the first contact of a moving sphere with
// a box, checked against a brute-force search on the sphere's path; box–box
// overlap checked against edge clipping; and the world's SphereCast, Raycast
// and CheckBox for static boxes, boxes on bodies (offset, rotated, scaled) and
// the other shapes that take Bullet's general path.
#include <algorithm>
#include <cmath>
#include <random>

#include "physics_fixture.h"
#include "platform/physics/detail/exact_queries.h"

namespace vesk::test {
namespace {

using detail::BoxesOverlap;
using detail::SphereBoxContact;
using detail::SweepSphereBox;

// Distance from p to the box of half extents h centred on the origin, and the box's closest point.
float BoxDistance(const btVector3& p, const btVector3& h, btVector3& closest) {
  closest = btVector3(std::clamp(p.x(), -h.x(), h.x()), std::clamp(p.y(), -h.y(), h.y()),
                      std::clamp(p.z(), -h.z(), h.z()));
  return (p - closest).length();
}

// The first t in [0, 1] at which the centre comes within r of the box: the distance along a line to
// a convex set is convex, so a fine scan finds the entry interval and bisection pins it down.
bool ReferenceContact(const btVector3& o, const btVector3& d, float r, const btVector3& h, float& t) {
  btVector3 c;
  constexpr int kSamples = 4000;
  for (int i = 1; i <= kSamples; ++i) {
    const float hi = static_cast<float>(i) / kSamples;
    if (BoxDistance(o + d * hi, h, c) > r) continue;
    float lo = static_cast<float>(i - 1) / kSamples, top = hi;
    for (int k = 0; k < 40; ++k) {
      const float mid = 0.5f * (lo + top);
      (BoxDistance(o + d * mid, h, c) > r ? lo : top) = mid;
    }
    t = top;
    return true;
  }
  return false;
}

TEST(SphereBoxSweep, FirstContactMatchesABruteForceSearchOnFacesEdgesAndCorners) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> extent(0.05f, 3.0f), coord(-5.0f, 5.0f), rad(0.01f, 1.0f);
  int hits = 0, misses = 0, edgesOrCorners = 0;
  for (int n = 0; n < 3000; ++n) {
    const btVector3 h(extent(rng), extent(rng), extent(rng));
    const float r = rad(rng);
    const btVector3 o(coord(rng), coord(rng), coord(rng));
    btVector3 c;
    if (BoxDistance(o, h, c) <= r) continue;  // overlaps at the start: its own test below
    // Aim near the box about half the time, anywhere otherwise.
    const btVector3 aim =
        n % 2 ? btVector3(coord(rng), coord(rng), coord(rng))
              : btVector3(coord(rng) * h.x() / 4, coord(rng) * h.y() / 4, coord(rng) * h.z() / 4);
    const btVector3 d = (aim - o) * 1.5f;
    float expected = 0;
    const bool touches = ReferenceContact(o, d, r, h, expected);
    SphereBoxContact got;
    ASSERT_EQ(touches, SweepSphereBox(o, d, r, h, got)) << "case " << n;
    if (!touches) {
      ++misses;
      continue;
    }
    ++hits;
    EXPECT_NEAR(expected, got.fraction, 2e-4f) << "case " << n;
    // The contact lies on the box, the normal points from it to the centre at contact.
    const btVector3 centre = o + d * got.fraction;
    btVector3 closest;
    EXPECT_NEAR(r, BoxDistance(centre, h, closest), 2e-3f) << "case " << n;
    EXPECT_LT((got.point - closest).length(), 2e-3f) << "case " << n;
    EXPECT_LT((got.normal - (centre - closest).normalized()).length(), 2e-2f) << "case " << n;
    const int outside = (std::fabs(closest.x()) >= h.x() - 1e-5f) +
                        (std::fabs(closest.y()) >= h.y() - 1e-5f) + (std::fabs(closest.z()) >= h.z() - 1e-5f);
    if (outside > 1) ++edgesOrCorners;
  }
  // The table really reached every kind of contact.
  EXPECT_GT(hits, 500);
  EXPECT_GT(misses, 200);
  EXPECT_GT(edgesOrCorners, 50);
}

TEST(SphereBoxSweep, ASphereAlreadyTouchingCountsOnlyWhenItMovesFurtherIn) {
  const btVector3 h(1, 0.5f, 1);
  struct Case {
    btVector3 from, motion;
    bool touches;
  } cases[] = {
      {btVector3(0, 0.6f, 0), btVector3(0, -1, 0), true},  // resting on top, pressing down
      {btVector3(0, 0.6f, 0), btVector3(0, 1, 0), false},  // lifting off
      {btVector3(0, 0.6f, 0), btVector3(1, 0, 0), false},  // sliding along the face
      {btVector3(0, 0.2f, 0), btVector3(0, -1, 0), true},  // centre inside, nearest face is the top
      {btVector3(0, 0.2f, 0), btVector3(0, 1, 0), false},
      {btVector3(1.05f, 0.55f, 0), btVector3(-1, -1, 0), true},  // over the edge, into it
  };
  for (const Case& c : cases) {
    SphereBoxContact got;
    EXPECT_EQ(c.touches, SweepSphereBox(c.from, c.motion, 0.2f, h, got)) << c.from.y() << " " << c.motion.y();
    if (c.touches) {
      EXPECT_EQ(0.0f, got.fraction);
    }
  }
}

// Whether the segment p→q meets the box of half extents h at `pose` (slab clipping).
bool SegmentMeetsBox(const btVector3& p, const btVector3& q, const btTransform& pose, const btVector3& h) {
  const btVector3 o = pose.invXform(p), d = pose.invXform(q) - o;
  float lo = 0, hi = 1;
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(d[i]) < 1e-9f) {
      if (std::fabs(o[i]) > h[i]) return false;
      continue;
    }
    float t0 = (-h[i] - o[i]) / d[i], t1 = (h[i] - o[i]) / d[i];
    if (t0 > t1) std::swap(t0, t1);
    lo = std::max(lo, t0);
    hi = std::min(hi, t1);
    if (lo > hi) return false;
  }
  return true;
}

// Two convex solids meet exactly when an edge of one meets the other.
bool EdgesMeet(const btTransform& a, const btVector3& ha, const btTransform& b, const btVector3& hb) {
  auto any = [](const btTransform& p, const btVector3& hp, const btTransform& q, const btVector3& hq) {
    for (int axis = 0; axis < 3; ++axis)
      for (float s1 : {-1.0f, 1.0f})
        for (float s2 : {-1.0f, 1.0f}) {
          btVector3 from, to;
          from[axis] = -hp[axis];
          to[axis] = hp[axis];
          from[(axis + 1) % 3] = to[(axis + 1) % 3] = s1 * hp[(axis + 1) % 3];
          from[(axis + 2) % 3] = to[(axis + 2) % 3] = s2 * hp[(axis + 2) % 3];
          if (SegmentMeetsBox(p * from, p * to, q, hq)) return true;
        }
    return false;
  };
  return any(a, ha, b, hb) || any(b, hb, a, ha);
}

TEST(BoxOverlap, AgreesWithEdgeClippingAtAnyPoseAndSize) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> extent(0.02f, 2.0f), coord(-3.0f, 3.0f), angle(-3.2f, 3.2f);
  int overlapping = 0, apart = 0;
  for (int n = 0; n < 4000; ++n) {
    const btVector3 ha(extent(rng), extent(rng), extent(rng)), hb(extent(rng), extent(rng), extent(rng));
    const btTransform a(btQuaternion(angle(rng), angle(rng), angle(rng)),
                        btVector3(coord(rng), coord(rng), coord(rng)));
    const btTransform b(btQuaternion(angle(rng), angle(rng), angle(rng)),
                        btVector3(coord(rng), coord(rng), coord(rng)));
    // Cases within a hair of touching could go either way; the reference must be clear-cut.
    const btVector3 hair(1e-3f, 1e-3f, 1e-3f);
    const bool inner = EdgesMeet(a, ha - hair, b, hb - hair), outer = EdgesMeet(a, ha + hair, b, hb + hair);
    if (inner != outer) continue;
    ASSERT_EQ(inner, BoxesOverlap(a, ha, b, hb)) << "case " << n;
    ASSERT_EQ(inner, BoxesOverlap(b, hb, a, ha)) << "case " << n;
    (inner ? overlapping : apart)++;
  }
  EXPECT_GT(overlapping, 500);
  EXPECT_GT(apart, 500);
}

class QueriesOnBoxes : public PhysicsTest {};

// The world's SphereCast finds the same contact whichever way the box is held: a static collider
// under an offset, rotated and scaled parent, the single box of a body, and a box at an offset in
// a body of two colliders. A sphere collider goes through the general path and agrees too.
TEST_F(QueriesOnBoxes, BoxesOnStaticCollidersAndBodiesAndOtherShapes) {
  // A static step: parent turned 90° about y and scaled, the box 2 × 0.3 × 1 at an offset.
  GameObject* parent = Make("Stairs", Vector3(10, 0, 0));
  parent->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
  parent->transform()->SetLocalScale(Vector3(1, 2, 1));
  GameObject* step = Make("Step", Vector3::zero, parent->transform());
  step->transform()->SetLocalPosition(Vector3(0, 0.15f, 3));  // local z → world +x: top at y 0.6
  step->AddComponent<BoxCollider>()->SetSize(Vector3(2, 0.3f, 1));

  GameObject* crate = Make("Crate", Vector3(0, 1, 20));  // single box on a resting body
  crate->AddComponent<BoxCollider>()->SetSize(Vector3(1, 2, 1));
  crate->AddComponent<Rigidbody>()->SetIsKinematic(true);

  GameObject* cart = Make("Cart", Vector3(0, 0, 40));  // two boxes; the upper one sits at an offset
  cart->AddComponent<Rigidbody>()->SetIsKinematic(true);
  cart->AddComponent<BoxCollider>()->SetSize(Vector3(1, 0.5f, 1));
  GameObject* roof = Make("Roof", Vector3::zero, cart->transform());
  roof->transform()->SetLocalPosition(Vector3(0, 1.5f, 0));
  roof->AddComponent<BoxCollider>()->SetSize(Vector3(1, 0.2f, 1));

  GameObject* ball = Make("Ball", Vector3(0, 0.5f, 60));
  ball->AddComponent<SphereCollider>()->SetRadius(0.5f);
  Step();

  struct Case {
    Vector3 origin;
    GameObject* expected;
    float pointY;
  } cases[] = {
      {Vector3(13, 3, 0), step, 0.6f},     // onto the step's top through the turned, scaled parent
      {Vector3(0, 5, 20), crate, 2.0f},    // the crate's top
      {Vector3(0, 5, 40), roof, 1.6f},     // the cart's roof, above its base
      {Vector3(0, 5, 60), ball, 1.0f},     // the ball's top
      {Vector3(0, 5, 80), nullptr, 0.0f},  // nothing below
  };
  for (const Case& c : cases) {
    RaycastHit hit;
    const bool found = Physics::SphereCast(c.origin, 0.1f, Vector3::down, hit, 10);
    ASSERT_EQ(c.expected != nullptr, found) << c.origin.z;
    if (!found) continue;
    EXPECT_EQ(c.expected, hit.gameObject()) << c.origin.z;
    EXPECT_NEAR(c.pointY, hit.point.y, 2e-3f) << c.origin.z;
    EXPECT_NEAR(c.origin.y - c.pointY - 0.1f, hit.distance, 2e-3f) << c.origin.z;
    EXPECT_NEAR(1.0f, hit.normal.y, 1e-3f) << c.origin.z;
  }
}

// Over a step's edge the sphere meets the edge, not the lower floor: the contact is the edge and
// the normal leans out from it.
TEST_F(QueriesOnBoxes, OverAStepEdgeTheContactIsTheEdge) {
  Ground();
  GameObject* step = Make("Step", Vector3(0, 0.15f, 0));
  step->AddComponent<BoxCollider>()->SetSize(Vector3(1, 0.3f, 1));
  Step();
  RaycastHit hit;
  // Centre 0.05 m beyond the +x face, radius 0.1: the sphere catches the top edge at x = 0.5.
  ASSERT_TRUE(Physics::SphereCast(Vector3(0.55f, 2, 0), 0.1f, Vector3::down, hit, 5));
  EXPECT_EQ(step, hit.gameObject());
  EXPECT_NEAR(0.5f, hit.point.x, 1e-3f);
  EXPECT_NEAR(0.3f, hit.point.y, 1e-3f);
  EXPECT_NEAR(0.5f, hit.normal.x, 1e-3f);  // 30° off vertical toward +x
  EXPECT_GT(hit.normal.y, 0.8f);
}

// Rays and box checks meet a box exactly at its faces: a ray 5 mm beside a step's face misses it
// (Bullet's general ray test reads steps up to a centimetre wider than they are), 5 mm inside it
// lands on its top. Box checks see a box they touch and not one a millimetre away; a capsule still
// goes through the general contact test.
TEST_F(QueriesOnBoxes, RaysAndBoxChecksMeetBoxesAtTheirExactFaces) {
  Ground();
  GameObject* parent = Make("Offset", Vector3(3, 0, 0));
  parent->transform()->SetRotation(Quaternion::Euler(0, 30, 0));
  GameObject* step = Make("Step", Vector3::zero, parent->transform());
  step->transform()->SetLocalPosition(Vector3(0, 0.15f, 0));
  step->AddComponent<BoxCollider>()->SetSize(Vector3(1, 0.3f, 1));  // the face at local x = +0.5
  GameObject* pole = Make("Pole", Vector3(-5, 1, 0));
  pole->AddComponent<CapsuleCollider>()->SetRadius(0.25f);
  Step();
  const Quaternion turn = Quaternion::Euler(0, 30, 0);
  auto local = [&](float x, float y, float z) { return Vector3(3, 0, 0) + turn * Vector3(x, y, z); };

  struct RayCase {
    Vector3 from;
    GameObject* expected;
    float y;
  } rays[] = {
      {local(0.505f, 1, 0), nullptr, 0.0f},  // just beside the face: the ground
      {local(0.495f, 1, 0), step, 0.3f},     // just inside: the step's top
      {local(0, 1, 0.495f), step, 0.3f},
      {local(0, 1, 0.505f), nullptr, 0.0f},
  };
  for (const RayCase& c : rays) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(c.from, Vector3::down, hit, 5));
    if (c.expected) {
      EXPECT_EQ(c.expected, hit.gameObject());
    } else {
      EXPECT_NE(step, hit.gameObject());
    }
    EXPECT_NEAR(c.y, hit.point.y, 1e-4f);
    EXPECT_NEAR(1 - c.y, hit.distance, 1e-4f);
  }

  struct BoxCase {
    Vector3 centre;
    bool touches;
  } boxes[] = {
      {local(0.5999f, 0.15f, 0), true},  // half extent 0.1: touching the face
      {local(0.601f, 0.15f, 0), false},  // a millimetre away
      {local(0, 0.3999f, 0), true},      // resting on the top
      {local(0, 0.401f, 0), false},
  };
  for (const BoxCase& c : boxes) {
    // Every probe stays clear of the ground's top (y = 0): only the step can answer.
    EXPECT_EQ(c.touches, Physics::CheckBox(c.centre, Vector3(0.1f, 0.1f, 0.1f), turn))
        << c.centre.x << " " << c.centre.y;
  }
  EXPECT_TRUE(Physics::CheckBox(Vector3(-5.2f, 1, 0), Vector3(0.1f, 0.1f, 0.1f), Quaternion::identity()));
  EXPECT_FALSE(Physics::CheckBox(Vector3(-5.38f, 1, 0), Vector3(0.1f, 0.1f, 0.1f),
                                 Quaternion::identity()));  // 3 cm off
}

// A ray that starts exactly on a box's face and points into it does not hit that box (it starts on
// the shape, as a ray from inside does); a hair outside, it hits at once. The same holds on a
// turned box on a body.
TEST_F(QueriesOnBoxes, ARayStartingOnAFacePointingInwardDoesNotHitTheBox) {
  GameObject* block = Make("Block", Vector3::zero);
  block->AddComponent<BoxCollider>()->SetSize(Vector3(2, 2, 2));
  GameObject* turned = Make("Turned", Vector3(0, 0, 10));
  turned->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
  turned->AddComponent<BoxCollider>()->SetSize(Vector3(2, 2, 2));
  turned->AddComponent<Rigidbody>()->SetIsKinematic(true);
  Step();
  struct Case {
    Vector3 from, direction;
    GameObject* expected;
    float distance;
  } cases[] = {
      {Vector3(0, 1, 0), Vector3::down, nullptr, 0},         // on the top face, inward
      {Vector3(1, 0, 0), Vector3::left, nullptr, 0},         // on the +x face, inward
      {Vector3(0.3f, 0, -1), Vector3::forward, nullptr, 0},  // on the −z face, inward
      {Vector3(0, 1, 10), Vector3::down, nullptr, 0},        // the turned box's top
      {Vector3(0, 1.01f, 0), Vector3::down, block, 0.01f},   // a centimetre above: hits
      {Vector3(1.01f, 0, 0), Vector3::left, block, 0.01f},
      {Vector3(0, 1.01f, 10), Vector3::down, turned, 0.01f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from.x << " " << c.from.y << " " << c.from.z);
    RaycastHit hit;
    const bool found = Physics::Raycast(c.from, c.direction, hit, 5);
    ASSERT_EQ(c.expected != nullptr, found) << (found ? hit.gameObject()->name() : "");
    if (!found) continue;
    EXPECT_EQ(c.expected, hit.gameObject());
    EXPECT_NEAR(c.distance, hit.distance, 1e-4f);
  }
}

// Two colliders met at the same distance: the one created first is the hit, for rays and sphere
// casts alike, whatever order the broadphase holds them in (re-enabling the first one puts it
// behind the second there).
TEST_F(QueriesOnBoxes, AtEqualDistanceTheColliderCreatedFirstIsTheHit) {
  for (bool reinsertFirst : {false, true}) {
    SCOPED_TRACE(reinsertFirst);
    GameObject* first = Make("First", Vector3(0, 0, reinsertFirst ? 20.0f : 0.0f));
    auto* firstBox = first->AddComponent<BoxCollider>();
    firstBox->SetSize(Vector3(2, 1, 2));
    GameObject* second = Make("Second", first->transform()->position());
    second->AddComponent<BoxCollider>()->SetSize(Vector3(2, 1, 2));
    GameObject* onBody = Make("OnBody", first->transform()->position() + Vector3(10, 0, 0));
    onBody->AddComponent<BoxCollider>()->SetSize(Vector3(2, 1, 2));
    onBody->AddComponent<Rigidbody>()->SetIsKinematic(true);
    GameObject* onBodyToo = Make("OnBodyToo", onBody->transform()->position());
    onBodyToo->AddComponent<BoxCollider>()->SetSize(Vector3(2, 1, 2));
    onBodyToo->AddComponent<Rigidbody>()->SetIsKinematic(true);
    Step();
    if (reinsertFirst) {
      firstBox->SetEnabled(false);
      onBody->GetComponent<BoxCollider>()->SetEnabled(false);
      Step();
      firstBox->SetEnabled(true);
      onBody->GetComponent<BoxCollider>()->SetEnabled(true);
      Step();
    }
    for (auto [above, expected] : {std::pair{first->transform()->position(), first},
                                   std::pair{onBody->transform()->position(), onBody}}) {
      RaycastHit hit;
      ASSERT_TRUE(Physics::Raycast(above + Vector3(0.2f, 3, 0.1f), Vector3::down, hit, 10));
      EXPECT_EQ(expected, hit.gameObject()) << hit.gameObject()->name();
      ASSERT_TRUE(Physics::SphereCast(above + Vector3(0.2f, 3, 0.1f), 0.25f, Vector3::down, hit, 10));
      EXPECT_EQ(expected, hit.gameObject()) << hit.gameObject()->name();
      EXPECT_NEAR(2.25f, hit.distance, 1e-3f);
    }
  }
}

}  // namespace
}  // namespace vesk::test
