#include "shell/death_message.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/register.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "player/third_person_controller.h"
#include "shell/menu_kit.h"
#include "shell/scene_controller.h"

namespace vesk {

VESK_REGISTER(DeathMessage)

using menu::Tr;

void DeathMessage::Reflect(TypeBuilder<DeathMessage>& t) {
  t.Purpose(
      "Says why the player died and counts down to the reload; shows the loading screen while a scene "
      "loads.");
  t.Hidden(VESK_MEMBER(DeathMessage, SecondsLeft));
  t.RunsWhilePaused();  // Back to the Hub loads from a paused frame
}

void DeathMessage::Awake() {
  Build();
  // The dead zone says why in the log; the message names it.
  sink_ = Log::AddSink([this](const LogEntry& e) {
    if (e.text == "Killed by Dead Zone") deadZoneSeen_ = true;
  });
}

void DeathMessage::OnDestroy() {
  if (sink_) Log::RemoveSink(sink_);
  sink_ = 0;
}

void DeathMessage::Start() {
  player_ = FindObjectOfType<ThirdPersonController>();
  controller_ = FindObjectOfType<SceneController>();
}

void DeathMessage::Build() {
  using namespace menu;
  GameObject* canvas = MakeCanvas(transform(), "DeathCanvas", 40);
  Image* panel = MakeImage(canvas->transform(), "Message", Color(0.25f, 0.02f, 0.02f, 0.7f), Vector2(0, 80),
                           Vector2(640, 130), false);
  panel_ = panel->gameObject();
  reason_ = MakeLabel(panel->transform(), "Reason", "", 38, Vector2(0, 22), Vector2(620, 56),
                      static_cast<int>(TextAnchor::MiddleCenter));
  countdown_ = MakeLabel(panel->transform(), "Countdown", "", 22, Vector2(0, -34), Vector2(620, 36),
                         static_cast<int>(TextAnchor::MiddleCenter));
  panel->gameObject()->SetActive(false);

  Image* loading =
      MakeImage(canvas->transform(), "Loading", Color(0.03f, 0.05f, 0.08f, 1), Vector2(), Vector2());
  loading->rectTransform()->anchorMin = Vector2(0, 0);
  loading->rectTransform()->anchorMax = Vector2(1, 1);
  MakeLabel(loading->transform(), "Text", Tr("Loading ...", "در حال بارگذاری ..."), 30, Vector2(),
            Vector2(600, 50), static_cast<int>(TextAnchor::MiddleCenter));
  loading_ = loading->gameObject();
  loading->gameObject()->SetActive(false);
}

const std::string& DeathMessage::reasonText() const {
  static const std::string kEmpty;
  const Text* t = reason_;
  return t ? t->text : kEmpty;
}
const std::string& DeathMessage::countdownText() const {
  static const std::string kEmpty;
  const Text* t = countdown_;
  return t ? t->text : kEmpty;
}
bool DeathMessage::showing() const {
  const GameObject* p = panel_;
  return p && p->activeInHierarchy();
}
bool DeathMessage::loadingShown() const {
  const GameObject* p = loading_;
  return p && p->activeInHierarchy();
}

void DeathMessage::Update() {
  const ThirdPersonController* player = player_;
  if (!player) return;
  if (!dead_ && player->IsDead) {
    // A death at the wheel, or just after being thrown out of the seat, is the crash's.
    dead_ = true;
    crash_ = (wasDriving_ || player->IsDriving) && !deadZoneSeen_;
    diedAt_ = Time::timeAsDouble();
    const SceneController* c = controller_;
    reloads_ = c && c->ResetLevelWhenPlayerDie;
    if (Text* t = reason_)
      t->text = deadZoneSeen_ ? Tr("Killed by Dead Zone", "کشته شده در منطقه‌ی مرگ")
                : crash_      ? Tr("Killed in a crash", "کشته شده در تصادف")
                              : Tr("You died", "شما مردید");
    if (GameObject* p = panel_) p->SetActive(true);
  }
  wasDriving_ = player->IsDriving;
  if (!dead_) return;
  const SceneController* c = controller_;
  if (!reloads_ || !c) {
    SecondsLeft = 0;
    if (Text* t = countdown_) t->text.clear();
    return;
  }
  // The reload was scheduled when the death was first seen, SecondsToReset of game time ahead.
  SecondsLeft = std::fmax(0.0f, c->SecondsToReset - static_cast<float>(Time::timeAsDouble() - diedAt_));
  const int seconds = static_cast<int>(std::ceil(SecondsLeft - 1e-4f));
  if (seconds != shownSeconds_) {
    shownSeconds_ = seconds;
    char buf[96];
    std::snprintf(buf, sizeof buf, menu::English() ? "Reloading in %d s" : "بارگذاری دوباره تا %d ثانیه",
                  seconds);
    if (Text* t = countdown_) t->text = buf;
  }
}

void DeathMessage::LateUpdate() {
  // A scene load asked for in this frame happens at its end: the loading screen goes up first, so the
  // window shows it while the next scene is read and built.
  World* w = World::Current();
  if (GameObject* l = loading_; l && w && w->sceneLoadPending() && !l->activeSelf()) l->SetActive(true);
}

}  // namespace vesk
