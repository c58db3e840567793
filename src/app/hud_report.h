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
