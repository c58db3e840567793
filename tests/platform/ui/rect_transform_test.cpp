// Layout of rect elements on an overlay canvas and screen-point conversion.
#include <cmath>
#include <limits>

#include "platform/math/quaternion.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/rect_transform_utility.h"
#include "ui_fixture.h"

namespace vesk::test {
namespace {

// Uses EXPECT rather than ASSERT, so a wrong rectangle reports every side that is off. The
// tolerance absorbs float rounding in the layout sums.
void ExpectRect(const Rect& r, float x, float y, float w, float h) {
  EXPECT_NEAR(r.x, x, 1e-3f);
  EXPECT_NEAR(r.y, y, 1e-3f);
  EXPECT_NEAR(r.width, w, 1e-3f);
  EXPECT_NEAR(r.height, h, 1e-3f);
}

// The cases fill this by position, so the order of the fields matters. Screen rectangles start at
// their lower-left corner, with y pointing up.
struct LayoutCase {
  const char* name;
  Vector2 anchorMin, anchorMax, anchoredPosition, sizeDelta, pivot;
  Rect screen;  // expected on a 1280×720 screen at scale 1
};

class LayoutTest : public UIFixture, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(LayoutTest, ScreenRectFollowsAnchorsPivotAndSize) {
  const LayoutCase& c = GetParam();
  GameObject* go = MakeRect("E", nullptr, c.anchorMin, c.anchorMax, c.anchoredPosition, c.sizeDelta, c.pivot);
  ExpectRect(go->GetComponent<RectTransform>()->GetScreenRect(), c.screen.x, c.screen.y, c.screen.width,
             c.screen.height);
}

// Size is the anchor span plus sizeDelta, and the pivot sits at the anchor point plus
// anchoredPosition. UpperRightPivot: the pivot is at (1275, 715), less 50 by 40 gives (1225, 675).
// StretchWithMargin: 1280 - 20 = 1260 wide and 700 high, centred, leaving 10 on each side.
// LowerRightPivotOffset: x is 640 + 100 - 200 = 540. The name becomes part of the test's name, so
// it must be unique and hold no spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, LayoutTest,
    ::testing::Values(
        LayoutCase{
            "Centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}, {0.5f, 0.5f}, {590, 310, 100, 100}},
        LayoutCase{"LowerLeftCorner", {0, 0}, {0, 0}, {10, 20}, {50, 40}, {0, 0}, {10, 20, 50, 40}},
        LayoutCase{"UpperRightPivot", {1, 1}, {1, 1}, {-5, -5}, {50, 40}, {1, 1}, {1225, 675, 50, 40}},
        LayoutCase{
            "StretchWithMargin", {0, 0}, {1, 1}, {0, 0}, {-20, -20}, {0.5f, 0.5f}, {10, 10, 1260, 700}},
        LayoutCase{"BottomBar", {0, 0}, {1, 0}, {0, 30}, {0, 60}, {0.5f, 0.5f}, {0, 0, 1280, 60}},
        LayoutCase{"LowerRightPivotOffset",
                   {0.5f, 0.5f},
                   {0.5f, 0.5f},
                   {100, 0},
                   {200, 100},
                   {1, 0},
                   {540, 360, 200, 100}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(UIFixture, ChildLaysOutInsideParentWithParentScaleAboutPivot) {
  GameObject* panel = MakeRect("Panel", nullptr, {0, 0}, {0, 0}, {100, 100}, {400, 200}, {0, 0});
  GameObject* child = MakeRect("Child", panel->transform(), {1, 1}, {1, 1}, {0, 0}, {40, 20}, {1, 1});
  auto* rt = child->GetComponent<RectTransform>();
  // The panel's upper-right corner is at (500, 300) and the child's pivot is pinned there, so the
  // child starts 40 by 20 before it.
  ExpectRect(rt->GetScreenRect(), 460, 280, 40, 20);
  // The local rectangle is measured from the element's own pivot, here its upper-right corner,
  // hence the negative origin.
  ExpectRect(rt->rect(), -40, -20, 40, 20);

  // Scaling the panel about its lower-left pivot doubles the child's distance and size.
  panel->transform()->SetLocalScale(Vector3(2, 2, 1));
  // The panel now reaches (900, 500), and the child, doubled to 80 by 40, starts at (820, 460).
  ExpectRect(rt->GetScreenRect(), 820, 460, 80, 40);
  // Its own rect, in local units, is unchanged.
  ExpectRect(rt->rect(), -40, -20, 40, 20);
}

// Group has a plain transform. The image lands at 100 + 10 = 110, as if it were a direct child of
// the panel.
TEST_F(UIFixture, ObjectWithoutRectTransformStretchesOverParent) {
  GameObject* panel = MakeRect("Panel", nullptr, {0, 0}, {0, 0}, {100, 100}, {400, 200}, {0, 0});
  GameObject* group = scene().CreateGameObject("Group", panel->transform());
  Image* img = MakeImage("Img", {10, 10}, {20, 20}, group->transform());
  ExpectRect(img->rectTransform()->GetScreenRect(), 110, 110, 20, 20);
}

TEST_F(UIFixture, CanvasScaleDividesTheScreenIntoCanvasUnits) {
  canvas->scaleFactor = 2;
  auto* canvasRect = canvas->GetComponent<RectTransform>();
  // 1280 by 720 pixels at scale 2 make 640 by 360 units, measured from the centre.
  ExpectRect(canvasRect->rect(), -320, -180, 640, 360);
  Image* img = MakeImage("Img", {10, 10}, {100, 50});
  ExpectRect(img->rectTransform()->GetScreenRect(), 20, 20, 200, 100);

  // A scaler authored for 640×360 scales by 2 on a 1280×720 screen, whatever the match.
  canvas->scaleFactor = 1;
  auto* scaler = canvas->gameObject()->AddComponent<CanvasScaler>();
  scaler->uiScaleMode = ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = Vector2(640, 360);
  // At 0.5 the width and height ratios count equally on a log scale, giving their geometric mean:
  // 2 and 2 give 2, while 2 and 1 give the square root of 2.
  scaler->matchWidthOrHeight = 0.5f;
  EXPECT_NEAR(canvas->effectiveScaleFactor(), 2.0f, 1e-5f);
  ExpectRect(img->rectTransform()->GetScreenRect(), 20, 20, 200, 100);
  // Half as wide a reference and as high: log blend at 0.5 of 4 and 1 gives 2.
  EXPECT_NEAR(scaler->ScaleFor(1280, 360), std::sqrt(2.0f), 1e-5f);
}

// The touch stick: a background with its pivot at its lower-right corner maps
// its whole rectangle onto -1..1 through local / size → (2x + 1, 2y - 1).
TEST_F(UIFixture, ScreenPointToLocalPointWithLowerRightPivot) {
  GameObject* bg = MakeRect("Background", nullptr, {0, 0}, {0, 0}, {300, 100}, {200, 160}, {1, 0});
  auto* rt = bg->GetComponent<RectTransform>();
  // Rectangle spans x 100..300, y 100..260 on screen.
  struct Probe {
    Vector2 screen, local, stick;
  };
  const Probe probes[] = {
      {{100, 100}, {-200, 0}, {-1, -1}},
      {{300, 260}, {0, 160}, {1, 1}},
      {{200, 180}, {-100, 80}, {0, 0}},
      {{350, 100}, {50, 0}, {1.5f, -1}},  // outside still converts
  };
  for (const Probe& p : probes) {
    Vector2 local;
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, p.screen, nullptr, local));
    EXPECT_NEAR(local.x, p.local.x, 1e-3f);
    EXPECT_NEAR(local.y, p.local.y, 1e-3f);
    const Rect r = rt->rect();
    // The formula a stick would use. For the first probe, 2 * -200 / 200 + 1 = -1 across and 2 * 0
    // / 160 - 1 = -1 up.
    EXPECT_NEAR(2 * local.x / r.width + 1, p.stick.x, 1e-4f);
    EXPECT_NEAR(2 * local.y / r.height - 1, p.stick.y, 1e-4f);
  }
  EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(rt, {150, 150}));
  // Conversion works beyond the edge at x = 300, so whether a point is inside has to be asked
  // separately.
  EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(rt, {350, 150}));
}

TEST_F(UIFixture, ScreenPointConversionUndoesRotationAndScale) {
  GameObject* e = MakeRect("E", nullptr, {0, 0}, {0, 0}, {400, 300}, {100, 50}, {0, 0});
  e->transform()->SetLocalRotation(Quaternion::Euler(0, 0, 90));
  e->transform()->SetLocalScale(Vector3(2, 1, 1));
  // Local +x (scaled 2) runs up the screen, local +y runs left.
  Vector2 local;
  // The point is 10 left of the pivot and 20 above it. Turned back, that is 20 along x, halved by
  // the scale to 10, and 10 along y.
  ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(e->GetComponent<RectTransform>(),
                                                                       {390, 320}, nullptr, local));
  EXPECT_NEAR(local.x, 10, 1e-3f);
  EXPECT_NEAR(local.y, 10, 1e-3f);
}

TEST_F(UIFixture, ScreenPointConversionFailsWhenPointCannotBeConverted) {
  GameObject* e = MakeRect("E", nullptr, {0, 0}, {0, 0}, {400, 300}, {100, 50}, {0, 0});
  auto* rt = e->GetComponent<RectTransform>();
  // A marker no conversion here would produce; it shows that a failed call leaves the output as it
  // was.
  const Vector2 untouched(-7, -7);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();

  Vector2 local = untouched;
  EXPECT_FALSE(RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, {nan, 10}, nullptr, local));
  EXPECT_FALSE(RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, {10, inf}, nullptr, local));
  EXPECT_FALSE(RectTransformUtility::ScreenPointToLocalPointInRectangle(nullptr, {10, 10}, nullptr, local));
  EXPECT_EQ(local, untouched);

  // With x scaled to zero, many local points share one screen point and there is no inverse, even
  // at the pivot itself.
  e->transform()->SetLocalScale(Vector3(0, 1, 1));  // squashed to a line
  EXPECT_FALSE(RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, {400, 300}, nullptr, local));
  // Scale is restored first, so that the rotation alone causes the next failure.
  e->transform()->SetLocalScale(Vector3(1, 1, 1));
  e->transform()->SetLocalRotation(Quaternion::Euler(90, 0, 0));  // seen edge-on
  EXPECT_FALSE(RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, {400, 300}, nullptr, local));
  EXPECT_EQ(local, untouched);
}

TEST_F(UIFixture, OffsetsMoveEdgesKeepingTheOthers) {
  GameObject* e = MakeRect("E", nullptr, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  auto* rt = e->GetComponent<RectTransform>();
  rt->SetOffsetMin({10, 20});
  rt->SetOffsetMax({-30, -40});
  // Each offset moves its own two edges: the width loses 10 + 30 and the height 20 + 40.
  ExpectRect(rt->GetScreenRect(), 10, 20, 1280 - 40, 720 - 60);
  EXPECT_EQ(rt->offsetMin(), Vector2(10, 20));
  EXPECT_EQ(rt->offsetMax(), Vector2(-30, -40));
  // The anchors span all 1280 units, so a width of 100 takes a horizontal size delta of -1180.
  rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 100);
  EXPECT_NEAR(rt->rect().width, 100, 1e-3f);
}

}  // namespace
}  // namespace vesk::test
