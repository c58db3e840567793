#pragma once
// A playable scene built in code: the player character on a ground plane, a
// camera, the HUD component, the touch controls on a canvas (on-foot and
// driving panels, every named button, the look area, the stick) and the input
// system, with the engine's virtual buttons and axes bound in code. Tests
// drive it through the scripted input device and injected pointers, one
// fixed-length frame at a time.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "combat/weapon.h"
#include "hud/game_manager_and_ui.h"
#include "platform/animation/animator.h"
#include "platform/animation/animator_controller.h"
#include "platform/audio/audio_source.h"
#include "platform/core/camera.h"
#include "platform/core/game_object.h"
#include "platform/core/layer_mask.h"
#include "platform/core/scene.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/input/input_bindings.h"
#include "platform/input/input_system.h"
#include "platform/input/scripted_input_device.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "player/button_virtual.h"
#include "player/joystick_virtual.h"
#include "player/third_person_animation.h"
#include "player/third_person_controller.h"
#include "player/touchfield.h"
#include "player/vesk_input.h"
#include "player/vesk_input_system.h"

namespace vesk::test {

/// The on-screen buttons of the touch controls: on-foot panel, then driving panel.
inline const std::vector<std::string>& OnFootButtonNames() {
  static const std::vector<std::string> names{"ShotButton",    "AimingButton",         "JumpButton",
                                              "RunButton",     "RightRunButton",       "RollButton",
                                              "CrouchButton",  "ReloadButton",         "WeaponButton",
                                              "VehicleButton", "PreviousWeaponButton", "NextWeaponButton"};
  return names;
}
inline const std::vector<std::string>& DrivingButtonNames() {
  static const std::vector<std::string> names{"RightButton", "LeftButton", "ForwardButton", "BackButton",
                                              "BrakeButton"};
  return names;
}

/// A controller with every parameter of the character's table, a base layer and the armed layer 1.
inline std::shared_ptr<AnimatorController> PlayerController() {
  auto c = std::make_shared<AnimatorController>();
  using P = AnimatorControllerParameterType;
  using A = ThirdPersonAnimation;
  for (auto name : {A::vertical, A::horizontal, A::velocity, A::bodyrotation})
    c->parameters.push_back({std::string(name), P::Float});
  for (auto name : {A::armed, A::crouched, A::isgrounded, A::jumping, A::running, A::driving})
    c->parameters.push_back({std::string(name), P::Bool});
  for (auto name : {A::die, A::roll, A::reload, A::punch, A::pullbolt})
    c->parameters.push_back({std::string(name), P::Trigger});
  for (const char* layer : {"Base Layer", "Armed"}) {
    AnimatorControllerLayer L;
    L.name = layer;
    L.states.push_back(AnimatorState{});
    L.states.back().name = "Idle";
    c->layers.push_back(std::move(L));
  }
  return c;
}

struct SceneOptions {
  bool mobile = false;
  /// Makes the character with this component type instead of ThirdPersonController.
  const TypeInfo* controllerType = nullptr;
  /// Bone names of the character's skeleton, each the child of the previous one.
  std::vector<std::string> skeleton{"Hips", "Spine", "Chest", "UpperChest", "Neck", "Head"};
};

class GameFixture : public ::testing::Test {
 protected:
  static constexpr float kDt = 1.0f / 60.0f;

  GameFixture() : input(*world.GetSubsystem<InputSystem>()), script(*input.scripted()) {
    world.NewScene("Game");
    input.SetBindings(Bindings());
  }

  /// Every virtual name the game reads, bound to keys (the script can also set any of them).
  static InputBindings Bindings() {
    InputBindings b;
    auto button = [&](const char* name, KeyCode key) {
      InputAxis a;
      a.name = name;
      a.positive = {key};
      b.Add(a);
    };
    button("Fire1", KeyCode::Mouse0);
    button("Fire2", KeyCode::Mouse1);
    button("Jump", KeyCode::Space);
    button("Run", KeyCode::LeftShift);
    button("Roll", KeyCode::LeftAlt);
    button("Crouch", KeyCode::C);
    button("Reload", KeyCode::R);
    button("Interact", KeyCode::F);
    button("Next", KeyCode::E);
    button("Previous", KeyCode::Q);
    auto axis = [&](const char* name, KeyCode pos, KeyCode neg) {
      InputAxis a;
      a.name = name;
      a.positive = {pos};
      a.negative = {neg};
      b.Add(a);
    };
    axis("Horizontal", KeyCode::D, KeyCode::A);
    axis("Vertical", KeyCode::W, KeyCode::S);
    for (auto [name, m] : {std::pair{"Mouse X", MouseAxis::X}, std::pair{"Mouse Y", MouseAxis::Y},
                           std::pair{"Mouse ScrollWheel", MouseAxis::Wheel}}) {
      InputAxis a;
      a.name = name;
      a.type = InputAxisType::MouseMotion;
      a.mouseAxis = m;
      a.sensitivity = 0.1f;
      a.deadZone = 0;
      b.Add(a);
    }
    return b;
  }

  Scene& scene() { return world.activeScene(); }
  UISystem& ui() { return *world.GetSubsystem<UISystem>(); }

  /// Builds the whole scene; the input system is made last so its set-up finds everything.
  void Build(const SceneOptions& options = {}) {
    GameObject* ground = scene().CreateGameObject("Ground");
    auto* box = ground->AddComponent<BoxCollider>();
    box->SetSize({100, 1, 100});
    ground->transform()->SetPosition({0, -0.5f, 0});

    GameObject* cam = scene().CreateGameObject("Main Camera");
    cam->transform()->SetPosition({0, 2, -4});
    camera = cam->AddComponent<Camera>();

    BuildPlayer(options);
    BuildTouchControls();

    GameObject* hudObject = scene().CreateGameObject("HUD");
    hud = hudObject->AddComponent<GameManagerAndUI>();
    hud->IsMobile = options.mobile;
    hud->MobileUIPanel = mobilePanel;
    hud->MobileButtonsPanel = onFootPanel;
    hud->MobileButtonsDrivingPanel = drivingPanel;

    GameObject* inputObject = scene().CreateGameObject("Input");
    system = inputObject->AddComponent<VeskInputSystem>();
  }

  void BuildPlayer(const SceneOptions& options) {
    playerObject = scene().CreateGameObject("Player");
    playerObject->SetTag("Player");
    playerObject->transform()->SetPosition({0, 0, 0});
    Transform* parent = playerObject->transform();
    float y = 0.9f;
    for (const std::string& bone : options.skeleton) {
      GameObject* b = scene().CreateGameObject(bone, parent);
      b->transform()->SetPosition({0, y, 0});
      parent = b->transform();
      y += 0.15f;
    }
    body = playerObject->AddComponent<Rigidbody>();
    body->SetMass(70);
    body->SetConstraints(RigidbodyConstraints::FreezeRotation);
    auto* capsule = playerObject->AddComponent<CapsuleCollider>();
    capsule->SetCenter({0, 0.9f, 0});
    capsule->SetRadius(0.3f);
    capsule->SetHeight(1.8f);
    collider = capsule;
    playerObject->AddComponent<AudioSource>()->playOnAwake = false;
    animator = playerObject->AddComponent<Animator>();
    animator->controller = PlayerController();
    player = static_cast<ThirdPersonController*>(playerObject->AddComponent(
        options.controllerType ? *options.controllerType : ThirdPersonController::StaticType()));
  }

  /// Canvas → MobileUIPanel → {on-foot panel with its buttons and the stick, driving panel, "Touch"}.
  void BuildTouchControls() {
    GameObject* canvasObject = scene().CreateGameObject("Canvas");
    canvasObject->AddComponent<RectTransform>();
    canvasObject->AddComponent<Canvas>();
    mobilePanel = Stretch("MobileUIPanel", canvasObject->transform());
    // The look area lies under everything else, so buttons on it take their own presses.
    GameObject* touch = MakeRect("Touch", mobilePanel->transform(), {640, 0}, {640, 720});
    touchArea = touch->AddComponent<Touchfield>();
    touch->AddComponent<Image>();
    onFootPanel = Stretch("MobileButtonsPanel", mobilePanel->transform());
    drivingPanel = Stretch("MobileButtonsDrivingPanel", mobilePanel->transform());

    // Two rows of on-foot buttons along the top right.
    float x = 700, y = 620;
    for (const std::string& name : OnFootButtonNames()) {
      MakeButton(name, onFootPanel->transform(), {x, y});
      x += 70;
      if (x > 1200) {
        x = 700;
        y -= 70;
      }
    }
    Touchfield* shotLook = buttons["ShotButton"]->gameObject()->AddComponent<Touchfield>();
    shotButtonLook = shotLook;
    x = 700;
    for (const std::string& name : DrivingButtonNames()) {
      MakeButton(name, drivingPanel->transform(), {x, 100});
      x += 70;
    }

    // Stick: background pivot at its lower-right corner at (250, 20): it covers x 50..250, y 20..220.
    GameObject* back = scene().CreateGameObject("Joystick", onFootPanel->transform());
    auto* rt = back->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = {0, 0};
    rt->pivot = {1, 0};
    rt->anchoredPosition = {250, 20};
    rt->sizeDelta = {200, 200};
    auto* backImage = back->AddComponent<Image>();
    GameObject* knob = scene().CreateGameObject("Knob", back->transform());
    auto* knobRt = knob->AddComponent<RectTransform>();
    knobRt->sizeDelta = {60, 60};
    knobImage = knob->AddComponent<Image>();
    knobImage->raycastTarget = false;
    stick = back->AddComponent<JoystickVirtual>();
    stick->BackgroundImage = backImage;
    stick->JoystickImage = knobImage;
  }

  GameObject* Stretch(const std::string& name, Transform* parent) {
    GameObject* go = scene().CreateGameObject(name, parent);
    auto* rt = go->AddComponent<RectTransform>();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->sizeDelta = {0, 0};
    return go;
  }

  /// A rect whose lower-left corner is at `pos` (screen pixels on the scale-1 canvas).
  GameObject* MakeRect(const std::string& name, Transform* parent, Vector2 pos, Vector2 size) {
    GameObject* go = scene().CreateGameObject(name, parent);
    auto* rt = go->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = {0, 0};
    rt->pivot = {0, 0};
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return go;
  }

  void MakeButton(const std::string& name, Transform* parent, Vector2 pos) {
    GameObject* go = MakeRect(name, parent, pos, {60, 60});
    go->AddComponent<Image>();
    buttons[name] = go->AddComponent<ButtonVirtual>();
    centres[name] = pos + Vector2(30, 30);
  }

  // ---- arming ----
  /// Puts an unlocked weapon in the character's only slot and selects it, as the next-weapon
  /// control would (after the character's start-up, which puts the hand's weapons away), then
  /// lets one frame pass so the character counts as armed when the next frame begins.
  Weapon* Arm() {
    if (!player->started()) Step();
    GameObject* go = scene().CreateGameObject("Pistol", playerObject->transform());
    auto* weapon = go->AddComponent<Weapon>();
    weapon->Unlocked = true;
    player->Weapons = {weapon};
    World::CallByName(*player, "_NextWeapon");
    Step();
    return weapon;
  }
  /// Puts the weapon away, as the previous-weapon control would, and lets one frame pass.
  void Disarm() {
    World::CallByName(*player, "_PreviousWeapon");
    Step();
  }

  /// Puts a box on the world weapons' layer right in front of the camera, so the character sees
  /// something to pick up (it carries no weapon: a pickup press only warns).
  GameObject* PickupUnderCrosshair() {
    GameObject* go = scene().CreateGameObject("Weapon Crate");
    go->SetLayer(LayerMask::NameToLayer("Weapon"));
    Transform* view = camera->transform();
    go->transform()->SetPosition(view->position() + view->forward() * 0.6f);
    go->AddComponent<BoxCollider>()->SetSize({0.3f, 0.3f, 0.3f});
    return go;
  }

  // ---- driving ----
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world.Tick(dt);
  }
  void Simulate(float seconds) { Step(static_cast<int>(seconds / dt + 0.5f)); }
  /// Presses (and Release releases) a named on-screen button with pointer `id` in the coming frame.
  void Press(const std::string& name, int id = 0) {
    ui().InjectPointer(id, PointerPhase::Down, centres.at(name));
  }
  void Release(const std::string& name, int id = 0) {
    ui().InjectPointer(id, PointerPhase::Up, centres.at(name));
  }

  World world;
  InputSystem& input;
  ScriptedInputDevice& script;
  float dt = kDt;

  GameObject* playerObject = nullptr;
  ThirdPersonController* player = nullptr;
  Rigidbody* body = nullptr;
  Collider* collider = nullptr;
  Animator* animator = nullptr;
  Camera* camera = nullptr;
  GameManagerAndUI* hud = nullptr;
  VeskInputSystem* system = nullptr;
  GameObject* mobilePanel = nullptr;
  GameObject* onFootPanel = nullptr;
  GameObject* drivingPanel = nullptr;
  Touchfield* touchArea = nullptr;
  Touchfield* shotButtonLook = nullptr;
  JoystickVirtual* stick = nullptr;
  Image* knobImage = nullptr;
  std::map<std::string, ButtonVirtual*> buttons;
  std::map<std::string, Vector2> centres;
};

}  // namespace vesk::test
