// Transform: parenting with and without keeping the world pose, conversions
// between local and world space, Euler read-back and bad rotations.
#include <cmath>
#include <functional>
#include <iterator>

#include "platform/core/core_fixture.h"
#include "support/math_expect.h"

namespace vesk::test {
namespace {

// Drives transforms through their public setters and compares what the getters return with poses
// worked out by hand. The tests build small hierarchies with the fixture's Make, and the hard ones
// hang them under MakeParent's turned and doubled parent. Refused calls are checked twice over:
// the state must be unchanged, and a LogCapture must hold the expected number of messages.
// Rotations go through this helper, which takes the absolute dot product because q and -q are the
// same rotation; the limit of 1 - 1e-5 lets unit quaternions differ by about half a degree.
void ExpectSameRotation(Quaternion a, Quaternion b) {
  EXPECT_GT(std::fabs(Quaternion::Dot(a, b)), 1 - 1e-5f);
}

class Transforms : public CoreTest {
 protected:
  // A rotated, scaled, moved parent: the hard case for every conversion.
  Transform* MakeParent() {
    Transform* p = Make("Parent")->transform();
    p->SetPosition({1, 2, 3});
    p->SetRotation(Quaternion::Euler(10, 70, -20));
    // The scale is uniform on purpose-made ground: a turned child under an uneven scale would be
    // sheared, and the exact lossyScale values expected below would no longer hold.
    p->SetLocalScale({2, 2, 2});
    return p;
  }
};

TEST_F(Transforms, SetParentKeepsTheWorldPoseByDefault) {
  Transform* parent = MakeParent();
  Transform* t = Make("Child")->transform();
  t->SetPosition({4, -1, 7});
  t->SetRotation(Quaternion::Euler(0, 30, 0));
  t->SetParent(parent);
  ExpectNear(t->position(), {4, -1, 7});
  ExpectSameRotation(t->rotation(), Quaternion::Euler(0, 30, 0));
  ExpectNear(t->lossyScale(), {1, 1, 1});
  // Keeping a world scale of 1 under a parent scaled by 2 needs a local scale of 1 / 2 = 0.5.
  ExpectNear(t->localScale(), {0.5f, 0.5f, 0.5f});
  // Leaving the parent keeps the world pose as well, so the local scale goes back from 0.5 to 0.5
  // * 2 = 1.
  t->SetParent(nullptr);
  ExpectNear(t->position(), {4, -1, 7});
  ExpectNear(t->localScale(), {1, 1, 1});
}

TEST_F(Transforms, SetParentWithoutKeepingTheWorldPoseKeepsTheLocalOne) {
  Transform* parent = MakeParent();
  Transform* t = Make("Child")->transform();
  t->SetPosition({0, 0, 1});
  t->SetParent(parent, false);
  ExpectNear(t->localPosition(), {0, 0, 1});
  // The kept local offset (0, 0, 1) is first doubled by the parent's scale to (0, 0, 2), then
  // turned by its rotation, then moved by its position.
  ExpectNear(t->position(), parent->position() + parent->rotation() * Vector3(0, 0, 2));
  ExpectNear(t->position(), parent->TransformPoint({0, 0, 1}));
}

TEST_F(Transforms, WorldAndLocalRoundTripUnderARotatedScaledParent) {
  Transform* parent = MakeParent();
  Transform* child = Make("Child", parent)->transform();
  Transform* grandchild = Make("Grandchild", child)->transform();
  child->SetLocalPosition({0, 1, 0});
  child->SetLocalRotation(Quaternion::Euler(0, 0, 45));
  const Vector3 worldTarget(-3, 5, 2);
  const Quaternion worldRot = Quaternion::Euler(20, 200, 5);
  // A world position written two levels down has to be converted back through both the child and
  // the parent before it can be kept as a local one.
  grandchild->SetPosition(worldTarget);
  grandchild->SetRotation(worldRot);
  ExpectNear(grandchild->position(), worldTarget);
  ExpectSameRotation(grandchild->rotation(), worldRot);
  // Maps the stored local position out again through the child, so a setter and getter that shared
  // the same mistake would still be caught.
  ExpectNear(child->TransformPoint(grandchild->localPosition()), worldTarget);
  // Moving the parent carries the child: its local pose holds.
  const Vector3 before = grandchild->localPosition();
  // The move is given in world space, so the parent's own turn and scale must not bend or double
  // it: the grandchild shifts by exactly (1, 0, 0).
  parent->Translate({1, 0, 0}, Space::World);
  ExpectNear(grandchild->localPosition(), before);
  ExpectNear(grandchild->position(), worldTarget + Vector3(1, 0, 0));
}

TEST_F(Transforms, TransformPointAndInverseTransformPointAreInverse) {
  Transform* parent = MakeParent();
  Transform* t = Make("Child", parent)->transform();
  t->SetLocalPosition({0.5f, -2, 1});
  t->SetLocalRotation(Quaternion::Euler(33, -12, 80));
  // An uneven scale makes the order of steps matter: the inverse must undo the rotation before it
  // divides by 1, 3 and 0.5.
  t->SetLocalScale({1, 3, 0.5f});
  for (Vector3 p : {Vector3(0, 0, 0), Vector3(1, 2, 3), Vector3(-7, 0.25f, 4)}) {
    ExpectNear(t->InverseTransformPoint(t->TransformPoint(p)), p, 1e-3f);
    ExpectNear(t->TransformPoint(t->InverseTransformPoint(p)), p, 1e-3f);
    ExpectNear(t->InverseTransformDirection(t->TransformDirection(p)), p, 1e-3f);
    ExpectNear(t->InverseTransformVector(t->TransformVector(p)), p, 1e-3f);
  }
  // A point straight ahead of an unscaled, unrotated object.
  Transform* plain = Make("Plain")->transform();
  plain->SetPosition({0, 0, 10});
  ExpectNear(plain->TransformPoint({0, 0, 1}), {0, 0, 11});
  // A yaw of 90 turns +z into +x, so the point one unit ahead goes from (0, 0, 11) to (1, 0, 10).
  plain->SetRotation(Quaternion::Euler(0, 90, 0));
  ExpectNear(plain->TransformPoint({0, 0, 1}), {1, 0, 10});
  ExpectNear(plain->forward(), {1, 0, 0});
}

TEST_F(Transforms, EulerAnglesReadBackInZeroTo360) {
  Transform* t = Make("T")->transform();
  struct Case {
    Vector3 in, out;
  };
  // Angles are wrapped by whole turns: -90 + 360 = 270, 370 - 360 = 10 and -5 + 360 = 355.
  for (const Case& c : {Case{{0, -90, 0}, {0, 270, 0}}, Case{{-30, 0, 0}, {330, 0, 0}},
                        Case{{10, 370, -5}, {10, 10, 355}}, Case{{0, 0, 0}, {0, 0, 0}}}) {
    t->SetEulerAngles(c.in);
    Vector3 e = t->eulerAngles();
    for (float a : {e.x, e.y, e.z}) {
      EXPECT_GE(a, 0.0f);
      // The upper end is excluded. A tiny negative angle is the edge case, since adding 360 to it
      // in float rounds to 360 itself, which has to read back as 0.
      EXPECT_LT(a, 360.0f);
    }
    ExpectNear(e, c.out, 1e-2f);
  }
  t->SetLocalEulerAngles({0, -45, 0});
  EXPECT_NEAR(t->localEulerAngles().y, 315, 1e-2f);
}

TEST_F(Transforms, ZeroOrBrokenRotationBecomesIdentity) {
  Transform* t = Make("T")->transform();
  // A quaternion of length zero cannot be normalised, as the division by its length would fill the
  // pose with NaN.
  t->SetRotation(Quaternion(0, 0, 0, 0));
  ExpectSameRotation(t->rotation(), Quaternion::identity());
  t->SetLocalRotation(Quaternion(NAN, 0, 0, 1));
  ExpectSameRotation(t->rotation(), Quaternion::identity());
  t->SetRotation(Quaternion(0, 2, 0, 0));  // not unit: normalised
  ExpectSameRotation(t->rotation(), Quaternion(0, 1, 0, 0));
  // ExpectSameRotation alone would also pass an unnormalised (0, 2, 0, 0), whose dot product with
  // (0, 1, 0, 0) is 2, so the length is checked separately.
  EXPECT_NEAR(Quaternion::Dot(t->rotation(), t->rotation()), 1, 1e-5f);
}

TEST_F(Transforms, NonFinitePositionsAndScalesAreRefused) {
  LogCapture log;
  Transform* t = Make("T")->transform();
  t->SetPosition({1, 1, 1});
  t->SetPosition({NAN, 0, 0});
  t->SetLocalPosition({0, INFINITY, 0});
  t->SetLocalScale({NAN, 1, 1});
  // A bad component refuses the whole vector: had the finite parts of {NAN, 0, 0} been taken, y
  // and z would now be 0.
  ExpectNear(t->position(), {1, 1, 1});
  ExpectNear(t->localScale(), {1, 1, 1});
  // One error for each of the three refused writes.
  EXPECT_EQ(log.Count(LogLevel::Error), 3);
}

TEST_F(Transforms, SetParentRefusesACycle) {
  LogCapture log;
  Transform* a = Make("A")->transform();
  Transform* b = Make("B", a)->transform();
  Transform* c = Make("C", b)->transform();
  // With A above B above C, this would close a loop and leave no top for root() to find. The next
  // call shows that a transform counts as its own descendant here.
  a->SetParent(c);
  a->SetParent(a);
  EXPECT_EQ(a->parent(), nullptr);
  EXPECT_EQ(c->root(), a);
  EXPECT_EQ(log.Count("own descendant"), 2);
  EXPECT_TRUE(c->IsChildOf(a));
  EXPECT_FALSE(a->IsChildOf(c));
}

TEST_F(Transforms, SetParentAcrossScenesIsRefused) {
  LogCapture log;
  Scene other("elsewhere");
  Transform* outside = other.CreateGameObject("Outside")->transform();
  Transform* t = Make("T")->transform();
  t->SetParent(outside);
  EXPECT_EQ(t->parent(), nullptr);
  EXPECT_EQ(log.Count("different scenes"), 1);
}

TEST_F(Transforms, ChildrenKeepHierarchyOrderAndSiblingIndex) {
  Transform* p = Make("P")->transform();
  Transform* a = Make("a", p)->transform();
  Transform* b = Make("b", p)->transform();
  Transform* c = Make("c", p)->transform();
  EXPECT_EQ(p->GetChild(2), c);
  // Moving c to the front pushes a to index 1 and b to index 2.
  c->SetSiblingIndex(0);
  EXPECT_EQ(p->children(), (std::vector<Transform*>{c, a, b}));
  EXPECT_EQ(b->GetSiblingIndex(), 2);
  LogCapture log;
  // Three children have the indices 0 to 2, so 3 is the first one past the end; it gives null and
  // a message.
  EXPECT_EQ(p->GetChild(3), nullptr);
  EXPECT_EQ(log.Count("out of range"), 1);
}

TEST_F(Transforms, RotateAroundAndLookAt) {
  Transform* t = Make("T")->transform();
  t->SetPosition({1, 0, 0});
  // A quarter turn about +y takes +x to -z, in step with a yaw of 90 taking +z to +x.
  t->RotateAround(Vector3::zero, Vector3::up, 90);
  ExpectNear(t->position(), {0, 0, -1});
  // From (0, 0, -1) the target lies along (0, 0, 6), which makes the forward direction +z.
  t->LookAt(Vector3(0, 0, 5));
  ExpectNear(t->forward(), {0, 0, 1});
  t->Rotate({0, 90, 0});
  ExpectNear(t->forward(), {1, 0, 0});
}

TEST_F(Transforms, MovingAParentMarksTheChildrenChanged) {
  Transform* p = Make("P")->transform();
  Transform* c = Make("C", p)->transform();
  // Cleared by hand, because the set-up may already have raised the flag; after this only the
  // parent's move can explain it being true.
  c->hasChanged = false;
  uint32_t v = c->poseVersion();
  p->SetPosition({0, 1, 0});
  EXPECT_TRUE(c->hasChanged);
  EXPECT_GT(c->poseVersion(), v);
}

// World poses are kept between reads; every way an ancestor can change must show in the
// grandchild's next read, which always equals the pose composed afresh from the locals.
TEST_F(Transforms, AGrandchildsWorldPoseFollowsEveryChangeAbove) {
  Transform* parent = MakeParent();
  Transform* child = Make("Child")->transform();
  child->SetParent(parent, false);
  child->SetLocalPosition({0, 1, 0});
  child->SetLocalRotation(Quaternion::Euler(0, 30, 0));
  Transform* grandchild = Make("Grandchild")->transform();
  grandchild->SetParent(child, false);
  grandchild->SetLocalPosition({0.5f, 0, 2});
  auto expected = [&] {
    // Composed by hand from the locals: parent scale 2 applies to everything below it.
    const Vector3 inChild = child->localPosition() + child->localRotation() * grandchild->localPosition();
    // With the starting locals, inChild is about (1.433, 1, 1.482), doubled to (2.866, 2, 2.964)
    // before the parent's rotation and position apply.
    return parent->position() + parent->rotation() * (inChild * 2.0f);
  };
  ExpectNear(grandchild->position(), expected());  // the first read fills the cache
  // The changes add up, each starting from the pose the one before it left. The lambdas capture by
  // reference, as expected() does, so both work on the live transforms.
  const std::function<void()> changes[] = {
      [&] {
        parent->SetPosition({-4, 0, 1});
      },
      [&] { parent->SetRotation(Quaternion::Euler(0, -90, 45)); },
      [&] {
        parent->Rotate({0, 15, 0});
      },
      [&] {
        child->SetLocalPosition({1, 0, -1});
      },
      [&] {
        child->Translate({0, 0, 3}, Space::World);
      },
      [&] { child->SetLocalRotation(Quaternion::Euler(20, 0, 0)); },
  };
  for (size_t i = 0; i < std::size(changes); ++i) {
    changes[i]();
    // This read also fills the cache again, so the next change has to invalidate a fresh pose and
    // cannot lean on an earlier invalidation.
    ExpectNear(grandchild->position(), expected());
    // The grandchild's own local rotation was never set and is still identity, so it drops out of
    // the product.
    ExpectSameRotation(grandchild->rotation(), parent->rotation() * child->localRotation());
    EXPECT_NEAR(2.0f, grandchild->lossyScale().x, 1e-5f) << "change " << i;
  }
  // Moved out from under the scaled parent, keeping its local pose: the parent no longer counts.
  child->SetParent(nullptr, false);
  ExpectNear(grandchild->position(), child->position() + child->rotation() * grandchild->localPosition());
  EXPECT_NEAR(1.0f, grandchild->lossyScale().x, 1e-5f);
}

}  // namespace
}  // namespace vesk::test
