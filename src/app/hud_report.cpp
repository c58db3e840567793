#include "app/hud_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "combat/weapon.h"
#include "hud/game_manager_and_ui.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/input/input.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "player/third_person_controller.h"

namespace vesk {

void HudReport::Remember(std::vector<std::string>& list, std::string_view text) {
  if (!text.empty() && std::find(list.begin(), list.end(), text) == list.end()) list.emplace_back(text);
}

void HudReport::Sample() {
  GameManagerAndUI* hud = hud_.get();
  if (!hud) {
    hud = FindObjectOfType<GameManagerAndUI>();
    hud_ = hud;
    haveShown_ = false;
  }
  if (!hud) return;
  seen_ = true;
  const ThirdPersonController* player = hud->PlayerCharacter;

  if (const Image* crosshair = hud->Crosshair) {
    const float size = crosshair->transform()->localScale().x;
    if (!haveSize_) largestSize_ = size;
    startSize_ = hud->CrosshairStartSize.x;
    largestSize_ = std::max(largestSize_, size);
    lastSize_ = size;
    haveSize_ = true;
  }
  if (const Image* scope = hud->Scope; scope && scope->gameObject()->activeInHierarchy() && player) {
    const Weapon* weapon = player->WeaponInUse;
    Remember(scopedWeapons_, weapon && !weapon->WeaponName.empty() ? std::string_view(weapon->WeaponName)
                                                                   : std::string_view("a weapon"));
  }
  if (const Text* name = hud->WeaponName; name && name->gameObject()->activeInHierarchy())
    Remember(weaponNames_, name->text);
  if (const Text* count = hud->BulletsCount;
      count && count->gameObject()->activeInHierarchy() && !count->text.empty()) {
    if (count->text != lastCount_) ++countsShown_;
    if (firstCount_.empty()) firstCount_ = count->text;
    lastCount_ = count->text;
    if (count->text == "No ammo" && count->color == Color::red) noAmmoInRed_ = true;
  }
  if (const Text* prompt = hud->InteractText; prompt && prompt->gameObject()->activeInHierarchy())
    Remember(prompts_, prompt->text);
  if (const Image* bar = hud->HealthBar) {
    lowestHealthBar_ = haveHealthBar_ ? std::min(lowestHealthBar_, bar->fillAmount) : bar->fillAmount;
    lastHealthBar_ = bar->fillAmount;
    haveHealthBar_ = true;
    if (player && std::abs(bar->fillAmount - player->Health / 100.0f) < 0.005f) {
      const int percent = static_cast<int>(std::lround(bar->fillAmount * 100.0f));
      if (healthSettled_.empty() || healthSettled_.back() != percent) healthSettled_.push_back(percent);
    }
  }
  if (const GameObject* all = hud->All_UI) {
    const bool shown = all->activeSelf();
    const bool dead = player && player->IsDead;
    if (dead && !shown) hiddenWhileDead_ = true;
    if (haveShown_ && shown != wasShown_ && !dead && Input::GetKeyDown(KeyCode::F2))
      ++(shown ? shownByKey_ : hiddenByKey_);
    wasShown_ = shown;
    haveShown_ = true;
  }
}

void HudReport::Print() const {
  if (!seen_) return;
  auto join = [](const std::vector<std::string>& list, bool quoted) {
    std::string out;
    for (const std::string& s : list) out += (out.empty() ? "" : ", ") + (quoted ? "\"" + s + "\"" : s);
    return out.empty() ? std::string("none") : out;
  };
  if (haveSize_) {
    // The 0.01 margin absorbs small float differences: start 1.00, widest 1.50 and last 1.005
    // reads as widened and settled back.
    const bool widened = largestSize_ > startSize_ + 0.01f;
    const bool settled = lastSize_ < startSize_ + 0.01f;
    std::printf("HUD crosshair: start size %.2f, widest %.2f, last %.2f%s\n", static_cast<double>(startSize_),
                static_cast<double>(largestSize_), static_cast<double>(lastSize_),
                widened ? (settled ? " (widened and settled back)" : " (widened)") : "");
  }
  std::printf("HUD scope shown for: %s\n", join(scopedWeapons_, false).c_str());
  std::printf("HUD weapons named: %s\n", join(weaponNames_, false).c_str());
  if (countsShown_ > 0)
    std::printf("HUD bullet counts: %d shown, first %s, last %s%s\n", countsShown_, firstCount_.c_str(),
                lastCount_.c_str(), noAmmoInRed_ ? "; \"No ammo\" shown in red" : "");
  else
    std::printf("HUD bullet counts: none shown\n");
  std::printf("HUD prompts: %s\n", join(prompts_, true).c_str());
  if (haveHealthBar_) {
    std::string settled;
    for (int percent : healthSettled_)
      settled += (settled.empty() ? "" : ", ") + std::to_string(percent) + " %";
    std::printf("HUD health bar: came to rest at %s; lowest %.0f %%, last %.0f %%\n",
                settled.empty() ? "none" : settled.c_str(), static_cast<double>(lowestHealthBar_) * 100.0,
                static_cast<double>(lastHealthBar_) * 100.0);
  }
  std::printf("HUD hidden while the character was dead: %s; F2 hid it %d time%s and showed it %d time%s\n",
              hiddenWhileDead_ ? "yes" : "no", hiddenByKey_, hiddenByKey_ == 1 ? "" : "s", shownByKey_,
              shownByKey_ == 1 ? "" : "s");
}

}  // namespace vesk
