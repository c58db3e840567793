#pragma once
// What the player did, counted by the game where it happens: a shot leaves the weapon, a bullet
// strikes, a punch lands, a breakable fractures, an ammunition box is taken, a sound plays (a
// footstep by its kind), the feet stand on the stairs, and the vehicles, the helicopter and the
// car package's car tell what each frame did. A plain record of the world's run, for the run
// summary, the tests and tools; nothing in the game reads it back.
#include <string>
#include <string_view>
#include <vector>

namespace vesk {

/// A name kept in the record itself (a weapon's, a clip's), so counting the first of a kind
/// allocates nothing; longer names are cut at kLongest bytes.
class TallyName {
 public:
  static constexpr size_t kLongest = 95;
  TallyName() = default;
  explicit TallyName(std::string_view text);
  std::string_view view() const { return std::string_view(text_, length_); }
  std::string str() const { return std::string(view()); }
  bool operator==(std::string_view other) const { return view() == other.substr(0, kLongest); }

 private:
  char text_[kLongest + 1] = {};
  size_t length_ = 0;
};

/// What a sound is, as the code that plays it knows it.
enum class SoundKind : unsigned char {
  /// Shots, reloads, engines, impacts, clicks, ambience: the sounds told by clip.
  Effect,
  /// A step of the character's feet: counted by clip with the footsteps.
  Footstep,
};

struct PlayTally {
  struct WeaponShots {
    TallyName weapon;
    int shots = 0;
  };
  struct FootstepSound {
    TallyName clip;
    int plays = 0;
  };
  /// Every start of one clip (other than footsteps), and what its voices went through while
  /// they played: a loop's pitch rising with an engine's speed, a volume swelling.
  struct SoundPlays {
    TallyName clip;
    int plays = 0;
    bool loop = false;
    float lowestPitch = 1, highestPitch = 1, loudest = 0;
  };
  /// An entry of `sounds`, or none (a footstep, or a sound started outside a world).
  static constexpr size_t kNoSound = static_cast<size_t>(-1);

  /// Shots per weapon (by its name), in the order each weapon first fired.
  std::vector<WeaponShots> shots;
  /// Weapons picked up (by name), in the order first picked up.
  std::vector<TallyName> pickedUp;
  int bulletsSpawned = 0;
  /// Bullets that struck something, and the bullet holes they left.
  int hits = 0, holes = 0;
  /// Reloads that put rounds into a magazine.
  int reloads = 0;
  int objectsBroken = 0;
  /// Rounds added to the reserve of a weapon the character already held.
  int ammunitionCollected = 0;
  int punchesLanded = 0;
  /// Bullet holes left on the boards of sliding targets.
  int targetHits = 0;
  /// Footsteps by the clip that sounded.
  std::vector<FootstepSound> footsteps;
  /// The other sounds by clip, in the order each first played.
  std::vector<SoundPlays> sounds;

  /// How the character's standing feet met the stairs: each frame's gap between a sole and the
  /// step straight beneath it, metres, with the foot placement on and with it off.
  struct StairsStance {
    std::vector<float> gapsOn, gapsOff;
  } stairs;

  /// The game's own cars and motorcycles, as they count themselves at the end of each frame.
  struct Driving {
    /// Vehicles that started in the run.
    int vehicles = 0;
    /// Metres covered while somebody drove, and the top speed then, m/s.
    double metres = 0;
    float topSpeed = 0;
    /// Seconds spent being righted after overturning, driven or not.
    double overturnedSeconds = 0;
    /// Frames in which a driven vehicle lost more speed than the hardest brake takes off.
    int crashes = 0;
  } driving;

  /// The helicopter.
  struct Helicopter {
    /// Helicopters that were in a scene of the run.
    int helicopters = 0;
    /// Times its controls were taken.
    int boardings = 0;
    /// The most it rose above where its scene put it, metres.
    float climbed = 0;
    /// Seconds flown with no contact with anything.
    double airborneSeconds = 0;
  } helicopter;

  /// The car package's car.
  struct Car {
    /// Cars that were in a scene of the run.
    int cars = 0;
    /// Metres it rolled (a jump of several metres in a frame is a teleport, not a drive), its
    /// top speed, m/s, and its teleports.
    double metres = 0;
    float topSpeed = 0;
    int teleports = 0;
    /// The package's drift behaviour switched on and off.
    int driftOn = 0, driftOff = 0;
  } car;

  /// Room for the kinds a run meets (weapons, clips), made once.
  PlayTally();

  /// The tally of the world that is running (null when none is).
  static PlayTally* Current();

  void CountShot(std::string_view weapon);
  void CountPickUp(std::string_view weapon);
  void CountFootstep(std::string_view clip);
  /// A sound started: a footstep joins the footsteps, any other its clip's entry of `sounds`,
  /// whose index it returns for the voice to follow (kNoSound for a footstep).
  size_t CountSound(std::string_view clip, SoundKind kind, bool loop, float pitch, float volume);
  /// A playing voice of `sounds[entry]` now at this pitch and volume.
  void FollowSound(size_t entry, float pitch, float volume);
  int ShotsOf(std::string_view weapon) const;
  bool WasPickedUp(std::string_view weapon) const;
  int footstepCount() const;
};

}  // namespace vesk
