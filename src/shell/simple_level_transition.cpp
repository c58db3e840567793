/*
 * Loads the scene named by DesiredLevelName when a collider tagged "Player" enters this object's
 * trigger; colliders with other tags change nothing.
 */
#include "shell/simple_level_transition.h"

#include <vector>

#include "platform/core/register.h"
#include "platform/io/scene_manager.h"
#include "platform/physics/collider.h"

namespace vesk {

VESK_REGISTER(SimpleLevelTransition)

void SimpleLevelTransition::Reflect(TypeBuilder<SimpleLevelTransition>& t) {
  t.Purpose("A level exit: entering its trigger loads another scene.");
  t.Field(VESK_MEMBER(SimpleLevelTransition, DesiredLevelName)).SceneName();
}

void SimpleLevelTransition::OnTriggerEnter(Collider* other) {
  // The null test comes first because CompareTag is called through the pointer.
  if (other && other->CompareTag("Player")) SceneManager::LoadScene(DesiredLevelName);
}

}  // namespace vesk
