/*
 * Walks the objects of a built scene or template and appends a line of text for each thing that
 * would look wrong on screen. AuditBuiltFile runs the passes in a fixed order; each one goes over
 * the scene's objects, reads their components and reports through a shared Where, which turns an
 * object or component into a place in the source file. The passes do not depend on one another's
 * results. The layout pass is the one that touches global state: it switches the Screen resolution
 * to measure rectangles and must put it back before it reports.
 */
#include "app/scene_audit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <utility>

#include "hud/game_manager_and_ui.h"
#include "platform/core/game_object.h"
#include "platform/core/renderer.h"
#include "platform/core/scene.h"
#include "platform/core/screen.h"
#include "platform/core/transform.h"
#include "platform/math/quaternion.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/collider.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/drag_handler.h"
#include "platform/ui/image.h"
#include "platform/ui/pointer_down_handler.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "player/third_person_controller.h"
#include "player/touchfield.h"
#include "shell/label_table.h"
#include "shell/pixel_quality_scale.h"
#include "shell/select_language_behavior.h"

namespace vesk {

// Built once, on the first call. AuditLayout tries the shapes in this order and joins their names
// in its messages, so the order here is the order the reader sees.
const std::vector<ScreenShape>& CheckedScreenShapes() {
  static const std::vector<ScreenShape> shapes = {
      {"16:9", 1280, 720}, {"19.5:9", 1560, 720}, {"4:3", 960, 720}};
  return shapes;
}

namespace {

// Turns one sRGB channel into linear light, as the contrast formula needs. The clamp comes first
// so that a channel outside 0 to 1 cannot leave the range. For example 0.5 takes the power branch
// and gives about 0.214.
float Linear(float c) {
  c = std::clamp(c, 0.0f, 1.0f);
  return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

// The weights add up to 1, so white gives 1 and black 0. Alpha is ignored: a translucent colour
// has to be blended with Over before it is measured.
float Luminance(const Color& c) {
  return 0.2126f * Linear(c.r) + 0.7152f * Linear(c.g) + 0.0722f * Linear(c.b);
}

// Blends a colour over one that is taken as opaque, so the result is opaque too and can be the
// lower colour of the next blend. White with alpha 0.25 over black gives a grey of 0.25.
Color Over(const Color& top, const Color& below) {
  const float a = std::clamp(top.a, 0.0f, 1.0f);
  return Color(top.r * a + below.r * (1 - a), top.g * a + below.g * (1 - a), top.b * a + below.b * (1 - a),
               1);
}

// The clamp keeps each channel to two hex digits, so the text is always seven characters and fits
// the buffer. A channel of 0.5 is 127.5, which rounds to 128 and prints as 80.
std::string Hex(const Color& c) {
  auto byte = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
  char buf[16];
  std::snprintf(buf, sizeof buf, "#%02X%02X%02X", byte(c.r), byte(c.g), byte(c.b));
  return buf;
}

// Three significant digits, not three decimals: 1.2345 prints as 1.23 and 0.01234 as 0.0123.
std::string Num(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.3g", static_cast<double>(v));
  return buf;
}

std::string Box(Vector3 v) {
  return Num(v.x) + " × " + Num(v.y) + " × " + Num(v.z) + " m";
}

// A letter of a word (Latin or Arabic script): a label with none (a number,
// an arrow, a sign) reads the same in both languages.
bool IsLetter(char32_t c) {
  if (c < 0x80) return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  // The multiplication and division signs sit among the accented Latin letters, so they are taken
  // out by hand.
  if (c >= 0x00C0 && c <= 0x024F) return c != 0x00D7 && c != 0x00F7;
  // Both digit ranges lie inside the wide Arabic range tested last, so they must be refused before
  // it is reached.
  if (c >= 0x0660 && c <= 0x0669) return false;  // Arabic-Indic digits
  if (c >= 0x06F0 && c <= 0x06F9) return false;  // Persian digits
  return (c >= 0x0620 && c <= 0x06FF) || (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFC);
}

// Stops at the first letter. An empty label has none, so AuditLanguage does not report it.
bool HasLetters(const Text& t) {
  for (char32_t c : t.codePoints())
    if (IsLetter(c)) return true;
  return false;
}

// Names problems by the JSON pointer of what they are about; an object copied
// from a template is named by its placed root's pointer and its path inside.
class Where {
 public:
  Where(const std::string& file, const SceneFile::SourcePaths& sources) : file_(file), sources_(sources) {}

  // Climbs from the object towards its root and stops at the nearest one with a known source
  // pointer, gathering the names passed on the way. For a Wheel under a Body under an object
  // placed at /objects/3 the result is "/objects/3 (Body/Wheel)"; an object with its own pointer
  // gets just that pointer.
  std::string Of(const GameObject* go) const {
    std::string inside;
    for (const Transform* t = go->transform(); t; t = t->parent()) {
      if (auto it = sources_.find(t->gameObject()); it != sources_.end())
        return inside.empty() ? it->second : it->second + " (" + inside + ")";
      inside = inside.empty() ? t->gameObject()->name() : t->gameObject()->name() + "/" + inside;
    }
    // Nothing up to the root has a source pointer, so the whole path of names from the root stands
    // in for one.
    return "/ (" + inside + ")";
  }

  // A component with its own pointer is named by it; otherwise its object is named and the
  // component's type added, which tells apart several components on one object.
  std::string Of(const Component* c) const {
    if (auto it = sources_.find(c); it != sources_.end()) return it->second;
    return Of(c->gameObject()) + " " + c->GetType().name;
  }

  // Takes an object or a component; the matching overload of Of picks the way it is named.
  template <class T>
  void Problem(const T* at, const std::string& what, std::vector<std::string>& problems) const {
    problems.push_back(file_ + ": " + Of(at) + ": " + what);
  }

  // For a problem with something absent, where there is no object to name and the caller gives the
  // pointer itself.
  void ProblemAt(const std::string& pointer, const std::string& what,
                 std::vector<std::string>& problems) const {
    problems.push_back(file_ + ": " + pointer + ": " + what);
  }

 private:
  // Both members are references, so the file name and the source map must outlive this object.
  // AuditBuiltFile keeps to that by making it as a local over its own arguments.
  const std::string& file_;
  const SceneFile::SourcePaths& sources_;
};

std::string Quoted(const GameObject* go) {
  return "\"" + go->name() + "\"";
}

// ---- what is drawn ----

const Mesh* DrawnMesh(const GameObject* go) {
  // An object counts as drawn only with a filter, a renderer and a mesh set on the filter. The
  // pointer returned is borrowed from the filter, not owned by the caller.
  const auto* filter = go->GetComponent<MeshFilter>();
  const auto* renderer = go->GetComponent<MeshRenderer>();
  if (!filter || !renderer || !filter->sharedMesh) return nullptr;
  return filter->sharedMesh.get();
}

void AuditMeshes(const Scene& scene, const Where& where, std::vector<std::string>& problems) {
  for (const auto& owned : scene.objects()) {
    const GameObject* go = owned.get();
    const auto* filter = go->GetComponent<MeshFilter>();
    const auto* renderer = go->GetComponent<MeshRenderer>();
    // This case needs a renderer and the next one needs its absence, so an object gets at most one
    // of the two messages.
    if (renderer && (!filter || !filter->sharedMesh))
      where.Problem(renderer,
                    Quoted(go) + " has a MeshRenderer but no MeshFilter with a mesh: it draws nothing",
                    problems);
    if (filter && !renderer)
      where.Problem(filter, Quoted(go) + " has a MeshFilter but no MeshRenderer: its mesh is never drawn",
                    problems);
  }
}

// The drawn box of a solid, in the frame of the collider's object (metres, not
// scaled): the object's own mesh, else the meshes of its direct children that
// are drawn for it (a drawn child with no collider of its own).
bool DrawnBox(const GameObject* go, Vector3& mn, Vector3& mx) {
  // The corners mn and mx are written only when the result is true, so callers must test it before
  // reading them.
  std::vector<const GameObject*> parts;
  if (DrawnMesh(go)) {
    parts.push_back(go);
  } else {
    for (const Transform* child : go->transform()->children()) {
      const GameObject* c = child->gameObject();
      // A child with its own collider is left out because it is a solid in its own right and is
      // compared with that collider instead.
      if (DrawnMesh(c) && !c->GetComponent<Collider>()) parts.push_back(c);
    }
  }
  if (parts.empty()) return false;
  const Transform* frame = go->transform();
  // Only the rotation and position of the object are undone. Its scale stays in the corner points,
  // which keeps the box in metres and lets it be compared with the scaled collider.
  const Quaternion toFrame = Quaternion::Inverse(frame->rotation());
  bool first = true;
  for (const GameObject* part : parts) {
    const Mesh* mesh = DrawnMesh(part);
    // The three low bits of i choose min or max on x, y and z: i = 5 takes max x, min y and max z.
    // All eight corners are needed because a part may be turned against the frame, and then its
    // own min and max corners need not be the extremes.
    for (int i = 0; i < 8; ++i) {
      Vector3 corner((i & 1) ? mesh->boundsMax.x : mesh->boundsMin.x,
                     (i & 2) ? mesh->boundsMax.y : mesh->boundsMin.y,
                     (i & 4) ? mesh->boundsMax.z : mesh->boundsMin.z);
      Vector3 p = toFrame * (part->transform()->TransformPoint(corner) - frame->position());
      // The first corner sets both ends of the box. Growing it from a fixed starting value instead
      // would stretch the box to include that value.
      mn = first ? p : Vector3::Min(mn, p);
      mx = first ? p : Vector3::Max(mx, p);
      first = false;
    }
  }
  return true;
}

void AuditDrawnSizes(const Scene& scene, const Where& where, std::vector<std::string>& problems) {
  static const char* kAxes[] = {"x", "y", "z"};
  for (const auto& owned : scene.objects()) {
    const GameObject* go = owned.get();
    const auto* box = go->GetComponent<BoxCollider>();
    // Triggers block nothing, so their size need not match what is drawn. Other collider shapes
    // are not compared either.
    if (!box || box->isTrigger()) continue;
    Vector3 mn, mx;
    // A solid with nothing drawn for it, such as an invisible wall, has no size to compare and is
    // passed over.
    if (!DrawnBox(go, mn, mx)) continue;
    const Vector3 scale = go->transform()->lossyScale();
    const Vector3 size = Vector3::Scale(scale, box->size());
    // A negative scale mirrors the box but does not make its size negative, so the sizes are
    // compared without sign. The centre below keeps its sign, since mirroring really moves it.
    const Vector3 colliderSize(std::fabs(size.x), std::fabs(size.y), std::fabs(size.z));
    const Vector3 colliderCentre = Vector3::Scale(scale, box->center());
    const Vector3 drawnSize = mx - mn;
    const Vector3 drawnCentre = (mn + mx) * 0.5f;
    std::string apart;
    for (int k = 0; k < 3; ++k) {
      // A quarter of the collider's size on this axis, plus a tenth of a millimetre so that a flat
      // collider still tolerates rounding. A collider 2 m wide allows 0.5001 m: drawn 2.4 m wide
      // it passes, drawn 2.6 m wide it is reported. The same allowance applies to the distance
      // between the centres, so a box of the right size in the wrong place is caught too.
      const float allowed = 0.25f * colliderSize[k] + 1e-4f;
      if (std::fabs(drawnSize[k] - colliderSize[k]) > allowed ||
          std::fabs(drawnCentre[k] - colliderCentre[k]) > allowed)
        apart += std::string(apart.empty() ? "" : ", ") + kAxes[k];
    }
    if (apart.empty()) continue;
    where.Problem(box,
                  Quoted(go) + " is drawn " + Box(drawnSize) + " but collides as " + Box(colliderSize) +
                      " (more than a quarter apart on " + apart + ")",
                  problems);
  }
}

// ---- what the labels say and how they read ----

void AuditLanguage(const Scene& scene, const Where& where, std::vector<std::string>& problems) {
  // The set has to be filled from the whole scene before any label is judged, because a behaviour
  // or table may come later in the object list than the label it fills.
  std::set<const Text*> covered;
  bool hasLanguage = false;
  for (const auto& owned : scene.objects()) {
    for (const auto* lang : owned->GetComponents<SelectLanguageBehavior>()) {
      hasLanguage = true;
      // The label fields are listed by hand. A field added to the behaviour must be added here as
      // well, or its label is reported as untranslated unless a LabelTable names it. References
      // that are not set are skipped.
      for (const Ref<Text>* r : {&lang->SelectCarInMain,
                                 &lang->SelectCarInGameplay,
                                 &lang->GameTitle,
                                 &lang->CustomiseCar,
                                 &lang->CusWheels,
                                 &lang->CusColors,
                                 &lang->BackToDtive,
                                 &lang->FrontCamberTEXT,
                                 &lang->RearCamberTEXT,
                                 &lang->FrontSuspensionTEXT,
                                 &lang->RaerSuspensionTEXT,
                                 &lang->BodyColorText,
                                 &lang->SmokeColorText,
                                 &lang->HeadLightColorText,
                                 &lang->PreviewSmokeText,
                                 &lang->ColorCloseText1,
                                 &lang->ColorCloseText2,
                                 &lang->ColorCloseText3,
                                 &lang->LoadingTXT,
                                 &lang->CrouchTXT,
                                 &lang->JumpTXT,
                                 &lang->RollText})
        if (r->get()) covered.insert(r->get());
    }
    for (const auto* table : owned->GetComponents<LabelTable>())
      for (const LabelTexts& entry : table->Labels)
        if (entry.Label.get()) covered.insert(entry.Label.get());
  }
  // Without a SelectLanguageBehavior the pass reports nothing, even if the scene has a LabelTable.
  // In a scene with the character, AuditCharacterScene reports that the behaviour is absent.
  if (!hasLanguage) return;
  for (const auto& owned : scene.objects())
    for (const auto* text : owned->GetComponents<Text>())
      if (!covered.count(text) && HasLetters(*text))
        where.Problem(
            text,
            Quoted(owned.get()) + " reads \"" + text->text +
                "\" in both languages: neither the SelectLanguageBehavior nor a LabelTable gives it "
                "its text",
            problems);
}

// The panel a label is drawn on: the nearest image at or above it. Its colour
// is taken over the panels it lies on in turn.
const Image* PanelOf(const GameObject* label) {
  // Starts at the label's own object. A fully transparent image does not hide what is behind it,
  // so the search goes on past it.
  for (const Transform* t = label->transform(); t; t = t->parent())
    if (const auto* image = t->gameObject()->GetComponent<Image>(); image && image->color.a > 0.0f)
      return image;
  return nullptr;
}

// Gathers the images from the panel outwards, then blends them from the outermost back in. With a
// black outer panel and a white one of alpha 0.5 on it, the label lies on a grey of 0.5. The
// panel's own image is the first entry, so the list is not empty when back() is read.
Color PanelColour(const Image* panel) {
  std::vector<const Image*> stack;
  for (const Transform* t = panel->transform(); t; t = t->parent())
    if (const auto* image = t->gameObject()->GetComponent<Image>()) stack.push_back(image);
  Color c = stack.back()->color;
  c.a = 1.0f;  // the outermost panel is taken as it is painted
  for (auto it = stack.rbegin() + 1; it != stack.rend(); ++it) c = Over((*it)->color, c);
  return c;
}

// A label reads against its outline when it has one, else against its panel;
// a label with neither lies on the 3D world, sky and grass alike.
void AuditContrast(const Scene& scene, const Where& where, std::vector<std::string>& problems) {
  for (const auto& owned : scene.objects())
    for (const auto* text : owned->GetComponents<Text>()) {
      const Image* panel = PanelOf(owned.get());
      // A fainter outline is treated as none, and the label is then judged against its panel.
      const bool outlined = text->outlineColor.a >= 0.5f;
      if (!panel && !outlined) {
        // Only a label that belongs to a canvas is reported here; text elsewhere has no panel to
        // expect and is passed over.
        if (text->GetComponent<RectTransform>() && text->GetComponent<RectTransform>()->canvas())
          where.Problem(
              text,
              Quoted(owned.get()) + " is drawn over the world with neither a panel behind it nor an outline",
              problems);
        continue;
      }
      Color back = outlined ? Color(text->outlineColor.r, text->outlineColor.g, text->outlineColor.b, 1)
                            : PanelColour(panel);
      // Translucent text takes on some of the colour behind it, so the blended colour is measured,
      // not the one set on the text.
      const Color ink = Over(text->color, back);
      const float ratio = ContrastRatio(ink, back);
      // A ratio equal to the limit passes. White text on a grey panel of 0.5 gives 1.05 / 0.264,
      // about 3.98, and is reported.
      if (ratio >= kMinLabelContrast) continue;
      char buf[32];
      std::snprintf(buf, sizeof buf, "%.1f:1", static_cast<double>(ratio));
      // The panel is read only for a label without an outline, and the early continue above has
      // already removed those that have no panel.
      const std::string against = outlined ? "its outline" : "its panel " + Quoted(panel->gameObject());
      where.Problem(text,
                    Quoted(owned.get()) + " is drawn " + Hex(ink) + " on " + against + " (" + Hex(back) +
                        "): a contrast of " + buf + ", below 4.5:1",
                    problems);
    }
}

// ---- screen-space layout ----

bool IsButton(const GameObject* go) {
  // The order of the tests matters. A Button component settles it at once, whatever else the
  // object has; a Touchfield is then ruled out; anything else is a button if it takes presses but
  // not drags, which leaves out sticks and other drag areas.
  if (go->GetComponent<Button>()) return true;
  if (go->GetComponent<Touchfield>()) return false;  // the drag area lies under the buttons by design
  bool down = false, drag = false;
  // The handlers are interfaces that different component classes implement, so every component is
  // cast to see. The press and the drag may come from two different components.
  for (const auto& c : go->components()) {
    down = down || dynamic_cast<const IPointerDownHandler*>(c.get()) != nullptr;
    drag = drag || dynamic_cast<const IDragHandler*>(c.get()) != nullptr;
  }
  return down && !drag;
}

// A picture over the whole screen that takes no pointer (a fade, a scope's black surround): its
// rectangle may run past the edges on purpose, and nothing of it can be cut off that matters.
bool IsScreenOverlay(const GameObject* go, const Rect& r, float width, float height) {
  // A button or a label is never excused, since losing part of it matters. For the rest, one
  // graphic that takes the pointer is enough to refuse, and the rectangle must reach all four
  // edges. At 1280 by 720, one from -10 to 1290 across passes only if it also covers the full
  // height.
  if (IsButton(go) || go->GetComponent<Text>()) return false;
  for (const auto* g : go->GetComponents<Graphic>())
    if (g->raycastTarget) return false;
  return r.xMin() <= 0 && r.yMin() <= 0 && r.xMax() >= width && r.yMax() >= height;
}

// A button counts even when nothing of it is visible, because it still takes touches and so must
// be on screen and clear of other buttons.
bool IsDrawnElement(const GameObject* go) {
  if (IsButton(go)) return true;
  for (const auto* g : go->GetComponents<Graphic>())
    if (g->color.a > 0.0f) return true;
  return false;
}

// Panels a HUD shows one at a time (the on-foot and the driving touch buttons).
using Exclusive = std::vector<std::pair<const GameObject*, const GameObject*>>;

Exclusive ExclusivePanels(const Scene& scene) {
  Exclusive out;
  for (const auto& owned : scene.objects())
    for (const auto* hud : owned->GetComponents<GameManagerAndUI>())
      if (hud->MobileButtonsPanel.get() && hud->MobileButtonsDrivingPanel.get())
        out.emplace_back(hud->MobileButtonsPanel.get(), hud->MobileButtonsDrivingPanel.get());
  return out;
}

// The panel itself counts as being under it.
bool Under(const GameObject* go, const GameObject* panel) {
  for (const Transform* t = go->transform(); t; t = t->parent())
    if (t->gameObject() == panel) return true;
  return false;
}

// Two elements can be on screen together when nothing between their common
// parent and each of them is switched off in the scene as saved (a panel that
// is shown instead of another never meets it).
bool CanShowTogether(const GameObject* a, const GameObject* b, const Exclusive& exclusive) {
  // Each pair is tried both ways round, since either element may be the one on the first panel.
  for (const auto& [x, y] : exclusive)
    if ((Under(a, x) && Under(b, y)) || (Under(a, y) && Under(b, x))) return false;
  std::set<const Transform*> aboveA;
  for (const Transform* t = a->transform(); t; t = t->parent()) aboveA.insert(t);
  const Transform* common = nullptr;
  // Walking up from b, the first transform that is also at or above a is their nearest common
  // parent. If they share none, common stays null and the loops below run up to both roots.
  for (const Transform* t = b->transform(); t && !common; t = t->parent())
    if (aboveA.count(t)) common = t;
  if (common == a->transform() || common == b->transform()) return false;  // one holds the other
  // The walk stops below the common parent. A switch there or higher hides both elements alike and
  // says nothing about whether they meet.
  for (const GameObject* go : {a, b})
    for (const Transform* t = go->transform(); t && t != common; t = t->parent())
      if (!t->gameObject()->activeSelf()) return false;
  return true;
}

void AuditLayout(const Scene& scene, const Where& where, std::vector<std::string>& problems) {
  struct Element {
    const GameObject* go;
    const Canvas* root;
    bool button;
  };
  std::vector<Element> elements;
  for (const auto& owned : scene.objects()) {
    const GameObject* go = owned.get();
    const auto* rt = go->GetComponent<RectTransform>();
    // An object with its own Canvas is a drawing surface, not an element on it, so it is not
    // measured.
    if (!rt || go->GetComponent<Canvas>() || !IsDrawnElement(go)) continue;
    const Canvas* canvas = rt->canvas();
    if (!canvas) continue;
    // The root canvas is kept because only buttons under the same root are compared with each
    // other.
    elements.push_back({go, canvas->rootCanvas(), IsButton(go)});
  }
  // Leaves before the Screen is touched when there is nothing to measure.
  if (elements.empty()) return;
  const Exclusive exclusive = ExclusivePanels(scene);
  // SetResolution changes state shared by the whole program, so the values are kept here and
  // restored after the loop. A return added in between would leave the last test shape in force.
  const int savedWidth = Screen::width(), savedHeight = Screen::height();
  const bool savedFull = Screen::fullScreen();
  std::map<const GameObject*, std::string> offScreen;
  std::map<std::pair<const GameObject*, const GameObject*>, std::string> overlaps;
  // The maps are ordered by address, which can differ from run to run. These lists keep the order
  // in which problems were first found, so the messages come out in a steady order.
  std::vector<std::pair<const GameObject*, const GameObject*>> overlapOrder;
  std::vector<const GameObject*> offOrder;
  for (const ScreenShape& shape : CheckedScreenShapes()) {
    Screen::SetResolution(shape.width, shape.height, savedFull);
    std::vector<Rect> rects;
    // The rectangles depend on the resolution just set, so they are measured anew for each shape.
    // They match the elements by index.
    for (const Element& e : elements) rects.push_back(e.go->GetComponent<RectTransform>()->GetScreenRect());
    // Half a pixel of rounding at an edge is not counted as leaving the screen.
    const float slack = 0.5f;
    for (size_t i = 0; i < elements.size(); ++i) {
      const Rect& r = rects[i];
      if (r.xMin() >= -slack && r.yMin() >= -slack && r.xMax() <= shape.width + slack &&
          r.yMax() <= shape.height + slack)
        continue;
      if (IsScreenOverlay(elements[i].go, r, static_cast<float>(shape.width),
                          static_cast<float>(shape.height)))
        continue;
      std::string& at = offScreen[elements[i].go];
      // An empty text means this element is seen failing for the first time. The test must come
      // before the shape name is added, or the element would never enter the list.
      if (at.empty()) offOrder.push_back(elements[i].go);
      at += std::string(at.empty() ? "" : ", ") + shape.name;
    }
    for (size_t i = 0; i < elements.size(); ++i) {
      if (!elements[i].button) continue;
      // Starting after i visits each pair once and never compares a button with itself.
      for (size_t j = i + 1; j < elements.size(); ++j) {
        if (!elements[j].button || elements[i].root != elements[j].root) continue;
        const Rect &a = rects[i], &b = rects[j];
        // The width and height of the shared area, negative when the two are apart. Buttons
        // spanning 100 to 200 and 190 to 300 share 10 pixels across. Both must exceed one pixel,
        // so buttons that merely touch are accepted.
        const float w = std::min(a.xMax(), b.xMax()) - std::max(a.xMin(), b.xMin());
        const float h = std::min(a.yMax(), b.yMax()) - std::max(a.yMin(), b.yMin());
        if (w <= 1.0f || h <= 1.0f || !CanShowTogether(elements[i].go, elements[j].go, exclusive)) continue;
        auto key = std::make_pair(elements[i].go, elements[j].go);
        std::string& at = overlaps[key];
        if (at.empty()) overlapOrder.push_back(key);
        at += std::string(at.empty() ? "" : ", ") + shape.name;
      }
    }
  }
  Screen::SetResolution(savedWidth, savedHeight, savedFull);
  for (const GameObject* go : offOrder)
    where.Problem(go->GetComponent<RectTransform>(), Quoted(go) + " leaves the screen at " + offScreen[go],
                  problems);
  for (const auto& key : overlapOrder)
    where.Problem(key.first->GetComponent<RectTransform>(),
                  "the buttons " + Quoted(key.first) + " and " + Quoted(key.second) + " (" +
                      where.Of(key.second) + ") overlap at " + overlaps[key],
                  problems);
}

// ---- a scene with the character ----

void AuditCharacterScene(const Scene& scene, const Where& where, std::vector<std::string>& problems) {
  // The components may sit on different objects, so the whole scene is read before anything is
  // decided. A scene without the character needs none of the others.
  bool character = false, hud = false, language = false, resolution = false;
  for (const auto& owned : scene.objects()) {
    character = character || owned->GetComponent<ThirdPersonController>();
    hud = hud || owned->GetComponent<GameManagerAndUI>();
    language = language || owned->GetComponent<SelectLanguageBehavior>();
    resolution = resolution || owned->GetComponent<PixelQualityScale>();
  }
  if (!character) return;
  if (!hud)
    where.ProblemAt("/objects", "the scene has the player character but no HUD (a GameManagerAndUI)",
                    problems);
  if (!language)
    where.ProblemAt("/objects", "the scene has the player character but no SelectLanguageBehavior", problems);
  if (!resolution)
    where.ProblemAt("/objects", "the scene has the player character but no PixelQualityScale", problems);
}

}  // namespace

float ContrastRatio(const Color& a, const Color& b) {
  const float la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

// Adds to the list without clearing it, so one list can gather the problems of several files. The
// language and character passes judge a scene as a whole and are left out for a template.
void AuditBuiltFile(const std::string& file, Scene& built, const SceneFile::SourcePaths& sources,
                    bool isScene, std::vector<std::string>& problems) {
  const Where where(file, sources);
  AuditMeshes(built, where, problems);
  AuditDrawnSizes(built, where, problems);
  if (isScene) AuditLanguage(built, where, problems);
  AuditContrast(built, where, problems);
  AuditLayout(built, where, problems);
  if (isScene) AuditCharacterScene(built, where, problems);
}

}  // namespace vesk
