/*
 * Builds the driving gauges in code and fills them from whatever the player is driving or flying.
 * Awake creates the canvas with a speedometer, an altimeter and an enter prompt, all switched off;
 * Start looks up the player, the HUD and the helicopter. LateUpdate first decides whether the
 * canvas shows at all, then picks one source of speed, fills the matching panel and chooses the
 * prompt. The text getters and showing functions report what the widgets hold, so they reflect the
 * last LateUpdate that ran.
 */
#include "hud/vehicle_hud.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "hud/game_manager_and_ui.h"
#include "platform/carkit/carkit_car.h"
#include "platform/carkit/carkit_scene_manager.h"
#include "platform/core/game_object.h"
#include "platform/core/layer_mask.h"
#include "platform/core/register.h"
#include "platform/core/scene.h"
#include "platform/core/transform.h"
#include "platform/heli/helicopter_controller.h"
#include "platform/io/prefs.h"
#include "platform/physics/physics.h"
#include "platform/physics/raycast_hit.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "player/third_person_controller.h"
#include "vehicles/car_mobile_buttons.h"
#include "vehicles/helicopter_trigger_enter.h"
#include "vehicles/vehicle.h"

namespace vesk {

VESK_REGISTER(VehicleHud)

namespace {

// Zero selects Farsi and other values English. The setting is read on each call, so texts follow a
// change at the next update, while the widths, font size and bar direction chosen in Build stay as
// they were.
bool English() {
  return Prefs::GetInt("Lang") != 0;
}
const char* Tr(const char* english, const char* farsi) {
  return English() ? english : farsi;
}

// Labels are rewritten in place, so a frame of driving allocates nothing once they have grown.
void SetText(Text* t, const char* text) {
  // Unchanged text is not written again, so a steady speed leaves its label untouched; a null
  // label is ignored.
  if (t && t->text != text) t->text.assign(text);
}

// Both anchors sit on one point, so sizeDelta is the real size, and the pivot equals the anchor,
// so pos is measured between matching points of parent and child. Anchor (0.5, 0) with pos (0, 24)
// puts the bottom edge 24 units above the parent's.
GameObject* Node(Transform* parent, const std::string& name, Vector2 anchor, Vector2 pos, Vector2 size) {
  GameObject* go = parent->gameObject()->scene()->CreateGameObject(name, parent);
  RectTransform* r = RectTransform::Of(go);
  r->anchorMin = r->anchorMax = anchor;
  r->pivot = anchor;
  r->anchoredPosition = pos;
  r->sizeDelta = size;
  return go;
}

Text* Label(Transform* parent, const std::string& name, Vector2 pos, Vector2 size, int fontSize,
            TextAnchor align) {
  GameObject* go = Node(parent, name, Vector2(0.5f, 0.5f), pos, size);
  auto* t = go->AddComponent<Text>();
  t->fontSize = fontSize;
  t->alignment = align;
  t->color = Color::white;
  // Labels and panels take no pointer hits, so a touch on them can reach the controls beneath.
  t->raycastTarget = false;
  return t;
}

Image* Panel(Transform* parent, const std::string& name, Vector2 anchor, Vector2 pos, Vector2 size) {
  auto* image = Node(parent, name, anchor, pos, size)->AddComponent<Image>();
  image->color = Color(0.04f, 0.06f, 0.09f, 0.6f);
  image->raycastTarget = false;
  return image;
}

// Returns a reference, so the empty case needs a string that outlives the call, hence the static.
// Otherwise the reference is to the label's live text and changes with it.
const std::string& TextOf(const Ref<Text>& t) {
  static const std::string kEmpty;
  const Text* text = t;
  return text ? text->text : kEmpty;
}

}  // namespace

void VehicleHud::Reflect(TypeBuilder<VehicleHud>& t) {
  t.Purpose(
      "The driving gauges: speed in km/h with a bar, grip or drift mode, the helicopter's height and climb.");
  using C = VehicleHud;
  t.Hidden(VESK_MEMBER(C, SpeedKmh))
      .Hidden(VESK_MEMBER(C, HeightAboveGround))
      .Hidden(VESK_MEMBER(C, VerticalSpeed));
}

void VehicleHud::Awake() {
  Build();
}

// The lookups happen once, and LateUpdate tests each result for null: without a HUD, for example,
// the gauges are simply shown.
void VehicleHud::Start() {
  player_ = FindObjectOfType<ThirdPersonController>();
  hud_ = FindObjectOfType<GameManagerAndUI>();
  heli_ = FindObjectOfType<HelicopterTriggerEnter>();
}

void VehicleHud::Build() {
  GameObject* canvas = gameObject()->scene()->CreateGameObject("VehicleHudCanvas", transform());
  RectTransform::Of(canvas);
  canvas->AddComponent<Canvas>()->sortingOrder = 1;  // over the HUD, under the menus
  auto* scaler = canvas->AddComponent<CanvasScaler>();
  scaler->uiScaleMode = ScaleMode::ScaleWithScreenSize;
  // Sizes below are in units of a 1280 by 720 screen, with width and height weighing equally in
  // the scale; at 2560 by 1440 everything is twice as large.
  scaler->referenceResolution = Vector2(1280, 720);
  scaler->matchWidthOrHeight = 0.5f;
  canvas_ = canvas;
  Transform* root = canvas->transform();
  const bool en = English();
  // Bottom centre, between the steering and the pedals of the phone panels, which hold both
  // bottom corners; under the middle of the view, where the crosshair and the character are.
  const Vector2 bottom(0.5f, 0);

  // The Farsi unit ("kilometres per hour" in three words) is far longer than "km/h": a wider panel
  // and a slightly smaller figure keep a three-digit speed inside it, on one line.
  const float speedWidth = en ? 260 : 300;
  // The panel is 20 wider than its labels, which leaves 10 units on either side. Its rows are
  // placed from the centre, within 58 units up or down.
  Image* sp = Panel(root, "Speedometer", bottom, Vector2(0, 24), Vector2(speedWidth + 20, 116));
  speedPanel_ = sp->gameObject();
  mode_ =
      Label(sp->transform(), "Mode", Vector2(0, 38), Vector2(speedWidth, 28), 18, TextAnchor::MiddleCenter);
  speed_ = Label(sp->transform(), "Speed", Vector2(0, 4), Vector2(speedWidth, 44), en ? 34 : 30,
                 TextAnchor::MiddleCenter);
  Image* track = Node(sp->transform(), "Track", Vector2(0.5f, 0.5f), Vector2(0, -36), Vector2(240, 14))
                     ->AddComponent<Image>();
  track->color = Color(0, 0, 0, 0.5f);
  track->raycastTarget = false;
  // The bar is a child of the track with the same size, so it is drawn over it and covers it fully
  // at fill 1.
  Image* bar = Node(track->transform(), "Bar", Vector2(0.5f, 0.5f), Vector2(), Vector2(240, 14))
                   ->AddComponent<Image>();
  bar->color = Color(0.35f, 0.85f, 0.4f, 0.95f);
  bar->type = ImageType::Filled;
  bar->fillMethod = FillMethod::Horizontal;
  // The bar fills from the left in English and from the right in Farsi, following the reading
  // direction.
  bar->fillOrigin = en ? 0 : 1;
  bar->raycastTarget = false;
  bar_ = bar;
  sp->gameObject()->SetActive(false);

  // Shares the speedometer's place on screen; LateUpdate shows the speedometer only when not
  // flying, so the two do not overlap.
  Image* hp = Panel(root, "Altimeter", bottom, Vector2(0, 24), Vector2(300, 96));
  heliPanel_ = hp->gameObject();
  height_ = Label(hp->transform(), "Height", Vector2(0, 20), Vector2(280, 36), 26, TextAnchor::MiddleCenter);
  climb_ = Label(hp->transform(), "Climb", Vector2(0, -22), Vector2(280, 30), 20, TextAnchor::MiddleCenter);
  hp->gameObject()->SetActive(false);

  // At 190 units up the prompt clears the speedometer, which spans 24 to 140.
  Image* pp = Panel(root, "EnterPrompt", Vector2(0.5f, 0), Vector2(0, 190), Vector2(520, 44));
  promptPanel_ = pp->gameObject();
  prompt_ = Label(pp->transform(), "Text", Vector2(), Vector2(500, 40), 22, TextAnchor::MiddleCenter);
  pp->gameObject()->SetActive(false);
}

const std::string& VehicleHud::speedText() const {
  return TextOf(speed_);
}
const std::string& VehicleHud::modeText() const {
  return TextOf(mode_);
}
const std::string& VehicleHud::heightText() const {
  return TextOf(height_);
}
const std::string& VehicleHud::promptText() const {
  return TextOf(prompt_);
}
// Asks for the state in the hierarchy, so a hidden canvas gives false even if the panel itself is
// still switched on.
bool VehicleHud::showingSpeed() const {
  const GameObject* p = speedPanel_;
  return p && p->activeInHierarchy();
}
bool VehicleHud::showingHelicopter() const {
  const GameObject* p = heliPanel_;
  return p && p->activeInHierarchy();
}

void VehicleHud::LateUpdate() {
  const ThirdPersonController* player = player_;
  const GameManagerAndUI* hud = hud_;
  const HelicopterTriggerEnter* heli = heli_;
  const HelicopterController* flight =
      heli ? static_cast<const HelicopterController*>(heli->HeliCon) : nullptr;
  // The helicopter counts as flown while its controller component is enabled.
  const bool flying = flight && flight->enabled();
  // The gauges go with the HUD (F2 and death hide them too), except in the helicopter, whose own
  // controls take the HUD's place.
  const GameObject* all = hud ? static_cast<const GameObject*>(hud->All_UI) : nullptr;
  const bool hudShown = flying || !hud || !all || all->activeInHierarchy();
  // Only the child canvas is switched off, not this object, so LateUpdate keeps running and can
  // show it again.
  if (GameObject* c = canvas_) c->SetActive(hudShown);
  // While hidden, the public readings keep their last values.
  if (!hudShown) return;

  // What is driven: the game's own vehicle, the car package's car, or the helicopter.
  float speed = -1, topSpeed = 1;
  const char* mode = "";
  // VehicleInArea alone is not enough, since it can be set for a player who is not driving;
  // IsDriving must hold too.
  const Vehicle* vehicle =
      player && player->IsDriving ? static_cast<const Vehicle*>(player->VehicleInArea) : nullptr;
  if (const Rigidbody* rb = vehicle ? static_cast<const Rigidbody*>(vehicle->rb) : nullptr) {
    speed = rb->velocity().magnitude();
    topSpeed = vehicle->MaxVelocity;
  } else if (const CarkitSceneManager* m = CarkitSceneManager::Instance()) {
    const CarkitCar* car = m->activePlayerVehicle;
    const Rigidbody* body = car ? car->GetComponent<Rigidbody>() : nullptr;
    // A car that is disabled or not under control leaves speed at -1, as if nothing were driven.
    if (car && body && car->isActiveAndEnabled() && car->canControl) {
      speed = body->velocity().magnitude();
      topSpeed = car->maxSpeed;
      if (const CarMobileButtons* buttons = FindObjectOfType<CarMobileButtons>())
        mode = buttons->grip ? Tr("Drift", "دریفت") : Tr("Grip", "چسبندگی");
    }
  }
  // A negative speed means nothing is driven. A magnitude is never negative, so a parked vehicle
  // still shows its panel, reading 0. The factor turns m/s into km/h: 20 becomes 72.
  SpeedKmh = speed >= 0 ? speed * 3.6f : 0;
  if (GameObject* p = speedPanel_) p->SetActive(speed >= 0 && !flying);
  if (speed >= 0 && !flying) {
    const int kmh = static_cast<int>(std::lround(SpeedKmh));
    // The size counts bytes, not letters: the Farsi unit alone takes 29 in UTF-8.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%d%s", kmh, English() ? " km/h" : " کیلومتر بر ساعت");
    SetText(speed_, buf);
    SetText(mode_, mode);
    // Capped at a full bar, and empty when the top speed is not positive, which also avoids
    // dividing by zero.
    if (Image* b = bar_) b->fillAmount = topSpeed > 0 ? std::fmin(speed / topSpeed, 1.0f) : 0;
  }

  if (GameObject* p = heliPanel_) p->SetActive(flying);
  if (flying) {
    // The body may sit on the controller's object or above it. It goes into the ray cast and
    // supplies the climb rate, which reads 0 without one.
    const Rigidbody* body = flight->GetComponent<Rigidbody>();
    if (!body) body = flight->GetComponentInParent<Rigidbody>();
    const Vector3 at = flight->transform()->position();
    RaycastHit hit;
    const int ground = LayerMask::GetMask({"Default", "Terrain", "Walls"});
    // Measures straight down to the listed layers, leaving out triggers. At y 120 over terrain at
    // 35 it gives 85; with no hit within 2000 m the world height 120 is used instead.
    HeightAboveGround =
        Physics::Raycast(at, Vector3(0, -1, 0), hit, 2000.0f, ground, QueryTriggerInteraction::Ignore, body)
            ? hit.distance
            : at.y;
    VerticalSpeed = body ? body->velocity().y : 0;
    char buf[96];
    std::snprintf(buf, sizeof buf, "%s%.1f%s", Tr("Height ", "ارتفاع "),
                  static_cast<double>(HeightAboveGround), Tr(" m", " متر"));
    SetText(height_, buf);
    // The plus flag prints the sign both ways, so climbing reads "+2.3" and sinking "-2.3".
    std::snprintf(buf, sizeof buf, "%s%+.1f%s", Tr("Vertical speed ", "سرعت عمودی "),
                  static_cast<double>(VerticalSpeed), Tr(" m/s", " متر بر ثانیه"));
    SetText(climb_, buf);
  }

  // The enter prompt, where the HUD does not give its own.
  const char* prompt = "";
  // True when the HUD writes its own vehicle prompt, so the same words do not appear twice. The
  // helicopter prompt ignores this, as the HUD's prompt has no text for it.
  const bool hudPrompt = hud && hud->ShowInteractText && hud->InteractText;
  if (player && !player->IsDriving && !player->IsDead) {
    if (player->ToEnterVehicle && !hudPrompt)
      prompt = Tr("Press [F] to drive the vehicle", "برای رانندگی [F] را بزنید");
    else if (heli && heli->isStayTrigger && !flying)
      prompt = Tr("Tap the helicopter button to fly",
                  "برای پرواز دکمه‌ی بالگرد را بزنید");
  }
  SetText(prompt_, prompt);
  // An empty prompt starts with the terminating zero, which hides the panel and not just its text.
  if (GameObject* p = promptPanel_) p->SetActive(*prompt != 0);
}

}  // namespace vesk
