#pragma once
// What the player sees on dying: a short message with the reason ("Killed by
// Dead Zone", "Killed in a crash") and, when the level reloads by itself, a
// countdown to the reload. And, in front of every scene load, a loading
// screen, which the window shows while a load takes longer than a frame.
#include <string>

#include "platform/core/component.h"

namespace vesk {

class GameObject;
class SceneController;
class Text;
class ThirdPersonController;

class DeathMessage : public Behaviour {
  VESK_COMPONENT(DeathMessage, Behaviour)

 public:
  static void Reflect(TypeBuilder<DeathMessage>& t);

  /// Seconds of game time left before the level reloads (shown rounded up); 0 without a reload.
  float SecondsLeft = 0;

  /// The message and the countdown as drawn (tests read them).
  const std::string& reasonText() const;
  const std::string& countdownText() const;
  bool showing() const;
  bool loadingShown() const;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  void Build();
  Ref<ThirdPersonController> player_;
  Ref<SceneController> controller_;
  Ref<GameObject> panel_, loading_;
  Ref<Text> reason_, countdown_;
  int sink_ = 0;
  bool deadZoneSeen_ = false;
  bool wasDriving_ = false;
  bool dead_ = false;
  bool crash_ = false;
  bool reloads_ = false;
  double diedAt_ = 0;
  int shownSeconds_ = -1;
};

}  // namespace vesk
