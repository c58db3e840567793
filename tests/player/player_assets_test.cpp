// The shipped player assets: the animator controller shares every name the
// character's code uses, its clips call the entry points at their moments,
// and the Playground scene with the player template walks, sounds footsteps
// on its grass and runs the tour's course without a warning.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "platform/animation/animation_clip.h"
#include "platform/animation/animator.h"
#include "platform/animation/animator_controller.h"
#include "platform/animation/blend_tree.h"
#include "platform/audio/audio_subsystem.h"
#include "platform/audio/null_audio_backend.h"
#include "platform/core/asset.h"
#include "platform/core/game_object.h"
#include "platform/core/layer_mask.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/input/input_bindings.h"
#include "platform/input/input_system.h"
#include "platform/input/scripted_input_device.h"
#include "platform/io/project_file.h"
#include "platform/physics/rigidbody.h"
#include "player/third_person_animation.h"
#include "player/third_person_controller.h"
#include "support/shipped_assets.h"
#include "support/world_fixture.h"

namespace vesk::test {

namespace {

std::shared_ptr<AnimatorController> ShippedController() {
  std::string error;
  auto c = Assets::Load<AnimatorController>("animation/player_controller.json", error);
  EXPECT_TRUE(c) << error;
  return c;
}

/// Every clip a motion can play (a clip, or the children of a blend tree).
void CollectClips(const Motion& m, std::vector<const AnimationClip*>& out) {
  if (m.clip) out.push_back(m.clip.get());
  if (m.blendTree)
    for (const BlendTreeChild& child : m.blendTree->children) CollectClips(child.motion, out);
}

std::set<std::string> EventsOfState(const AnimatorControllerLayer& layer, const std::string& state) {
  std::set<std::string> names;
  const int i = layer.FindState(state);
  if (i < 0) return names;
  std::vector<const AnimationClip*> clips;
  CollectClips(layer.states[static_cast<size_t>(i)].motion, clips);
  for (const AnimationClip* clip : clips)
    for (const AnimationEvent& e : clip->events) names.insert(e.functionName);
  return names;
}

}  // namespace

class PlayerAssets : public WorldFixture {};

TEST_F(PlayerAssets, TheControllerDefinesEveryParameterTheCharacterSets) {
  auto c = ShippedController();
  ASSERT_TRUE(c);
  using P = AnimatorControllerParameterType;
  using A = ThirdPersonAnimation;
  const std::pair<std::string_view, P> expected[] = {
      {A::vertical, P::Float},     {A::horizontal, P::Float}, {A::velocity, P::Float},
      {A::bodyrotation, P::Float}, {A::armed, P::Bool},       {A::crouched, P::Bool},
      {A::isgrounded, P::Bool},    {A::jumping, P::Bool},     {A::running, P::Bool},
      {A::driving, P::Bool},       {A::die, P::Trigger},      {A::roll, P::Trigger},
      {A::reload, P::Trigger},     {A::punch, P::Trigger},    {A::pullbolt, P::Trigger}};
  for (const auto& [name, type] : expected) {
    const std::string_view wanted = name;
    auto it = std::find_if(c->parameters.begin(), c->parameters.end(),
                           [&](const AnimatorControllerParameter& p) { return p.name == wanted; });
    ASSERT_NE(it, c->parameters.end()) << name;
    EXPECT_EQ(it->type, type) << name;
  }
  ASSERT_GT(c->layers.size(), static_cast<size_t>(A::ArmedLayer));
}

TEST_F(PlayerAssets, TheStatesAndTheirClipsCallTheEntryPoints) {
  auto c = ShippedController();
  ASSERT_TRUE(c);
  const AnimatorControllerLayer& base = c->layers[0];
  const AnimatorControllerLayer& armed = c->layers[ThirdPersonAnimation::ArmedLayer];
  for (const char* state : {"Locomotion", "Crouch", "Airborne", "Roll", "Die", "Driving", "Right Punch",
                            "Left Punch", "Upper Punch", "Get Up From Belly", "Get Up From Back"})
    EXPECT_GE(base.FindState(state), 0) << state;
  for (const char* state : {"Strafe", "Reload", "Pull Bolt"}) EXPECT_GE(armed.FindState(state), 0) << state;

  EXPECT_EQ(EventsOfState(base, "Roll"), (std::set<std::string>{"roll", "rollout"}));
  EXPECT_EQ(EventsOfState(base, "Get Up From Belly"), std::set<std::string>{"move"});
  EXPECT_EQ(EventsOfState(base, "Get Up From Back"), std::set<std::string>{"move"});
  std::set<std::string> punches;
  for (const char* state : {"Right Punch", "Left Punch", "Upper Punch"})
    for (const std::string& e : EventsOfState(base, state)) punches.insert(e);
  EXPECT_EQ(punches, (std::set<std::string>{"Rpunch", "Lpunch", "uppunch"}));
  EXPECT_EQ(EventsOfState(armed, "Reload"), std::set<std::string>{"reload"});

  // Every event names a method the character answers to by name.
  const TypeInfo& character = ThirdPersonController::StaticType();
  for (const AnimatorControllerLayer* layer : {&base, &armed})
    for (const AnimatorState& s : layer->states)
      for (const std::string& e : EventsOfState(*layer, s.name))
        EXPECT_NE(character.FindMethod(e), nullptr) << s.name << " calls " << e;
}

TEST_F(PlayerAssets, ThePlaygroundPlayerWalksOnGrassWithFootstepsAndNoComplaints) {
  LogCapture log{true};
  std::string error;
  // The game's layers and surface tags; put back to the built-in project afterwards.
  ShippedProject project;
  ASSERT_TRUE(project.loaded) << project.error;
  ASSERT_TRUE(UseShippedBindings(world));
  InputSystem& input = *world.GetSubsystem<InputSystem>();
  ASSERT_TRUE(world.LoadSceneNow("Playground", &error)) << error;
  world.Tick(1.0f / 60);

  GameObject* playerObject = GameObject::Find("Player");
  ASSERT_NE(playerObject, nullptr);
  auto* player = playerObject->GetComponent<ThirdPersonController>();
  ASSERT_NE(player, nullptr);
  const Vector3 start = playerObject->transform()->position();
  ASSERT_NE(player->HumanoidSpine.get(), nullptr);
  EXPECT_EQ(player->HumanoidSpine->name(), "UpperChest");

  input.scripted()->SetKey(KeyCode::W, true);
  for (int i = 0; i < 180; ++i) world.Tick(1.0f / 60);
  const Vector3 moved = playerObject->transform()->position() - start;
  // Walking at half speed along the plain camera's heading (+z) for 3 s,
  // less the key's and the speed factor's ease-in (about half a metre).
  EXPECT_LT(moved.z, 0.5f * player->Speed * 3.0f);
  EXPECT_GT(moved.z, 0.5f * player->Speed * 3.0f - 0.8f);
  EXPECT_NEAR(moved.x, 0.0f, 0.05f);
  EXPECT_NEAR(moved.y, 0.0f, 0.02f);
  EXPECT_TRUE(player->IsGrounded);
  EXPECT_NEAR(playerObject->GetComponent<Animator>()->GetFloat("velocity"), 0.5f, 0.02f);
  EXPECT_TRUE(playerObject->GetComponent<Animator>()->GetCurrentAnimatorStateInfo(0).IsName("Locomotion"));

  const auto& plays = world.GetSubsystem<AudioSubsystem>()->nullBackend()->plays();
  ASSERT_GE(plays.size(), 2u);
  // Footsteps on the grass, under the place's ambient loop.
  for (const AudioPlayRecord& play : plays)
    if (play.clip != "sounds/ambient_outdoor_loop.wav") {
      EXPECT_EQ(play.clip.rfind("sounds/footstep_grass_", 0), 0u) << play.clip;
    }
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
  EXPECT_EQ(log.Count(LogLevel::Warning), 0);
  // The render resolution's line is the only information the scene logs.
  for (const LogEntry& e : log.entries())
    if (e.text.rfind("Resolution: Width: ", 0) != 0) ADD_FAILURE() << e.text;
}

}  // namespace vesk::test
