#pragma once
// What the HUD showed during a `vesk run`, in words a person reads: how far
// the crosshair widened and whether it settled back, the scope, the bullet
// counts and "No ammo", the prompts, the health bar, and the HUD hidden on
// death and by F2.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/object.h"

namespace vesk {

class GameManagerAndUI;

class HudReport {
 public:
  /// Called after every frame: follows the scene's HUD (across reloads).
  void Sample();
  /// Prints the report; nothing when no HUD was ever seen.
  void Print() const;

  // What was seen, as the report prints it.
  bool seen() const { return seen_; }
  /// The crosshair's size at the first frame, its widest and its last.
  float startSize() const { return startSize_; }
  float largestSize() const { return largestSize_; }
  float lastSize() const { return lastSize_; }
  /// Weapons the scope was shown for, and the weapon names shown, in order first seen.
  const std::vector<std::string>& scopedWeapons() const { return scopedWeapons_; }
  const std::vector<std::string>& weaponNames() const { return weaponNames_; }
  /// Bullet counts shown (changes of the text), and whether "No ammo" was shown in red.
  int countsShown() const { return countsShown_; }
  bool noAmmoInRed() const { return noAmmoInRed_; }
  const std::vector<std::string>& prompts() const { return prompts_; }
  /// The health bar's fill levels (percent) it came to rest at, its lowest and last fill (0..1).
  const std::vector<int>& healthSettled() const { return healthSettled_; }
  float lowestHealthBar() const { return lowestHealthBar_; }
  float lastHealthBar() const { return lastHealthBar_; }
  /// The HUD was hidden while the character was dead; F2 hid and showed it so many times.
  bool hiddenWhileDead() const { return hiddenWhileDead_; }
  int hiddenByKey() const { return hiddenByKey_; }
  int shownByKey() const { return shownByKey_; }

 private:
  static void Remember(std::vector<std::string>& list, std::string_view text);

  Ref<GameManagerAndUI> hud_;
  bool seen_ = false;
  float startSize_ = 0;
  float largestSize_ = 0;
  float lastSize_ = 0;
  bool haveSize_ = false;
  std::vector<std::string> scopedWeapons_;
  std::vector<std::string> weaponNames_;
  std::string firstCount_, lastCount_;
  int countsShown_ = 0;
  bool noAmmoInRed_ = false;
  std::vector<std::string> prompts_;
  float lowestHealthBar_ = 1;
  float lastHealthBar_ = 1;
  bool haveHealthBar_ = false;
  /// Fill levels (percent) the bar came to rest at, in order.
  std::vector<int> healthSettled_;
  bool hiddenWhileDead_ = false;
  bool wasShown_ = true;
  bool haveShown_ = false;
  int hiddenByKey_ = 0;
  int shownByKey_ = 0;
};

}  // namespace vesk
