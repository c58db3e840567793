#pragma once
// Tyre smoke of a package car: while a wheel slides or spins on the ground it
// leaves puffs of smoke at its contact patch, which drift up, swell and fade.
// The puffs come from a fixed pool made when the car starts, so a smoking car
// allocates nothing frame to frame; when the pool is used up the oldest puff
// is taken again. The garage's smoke preview makes the driven wheels smoke for
// a while with the car standing.
#include <vector>

#include "platform/core/component.h"
#include "platform/math/color.h"
#include "platform/math/vector3.h"

namespace vesk {

class CarkitCar;
class Mesh;
class MeshRenderer;

class CarkitTyreSmoke : public Behaviour {
  VESK_COMPONENT(CarkitTyreSmoke, Behaviour)

 public:
  static void Reflect(TypeBuilder<CarkitTyreSmoke>& t);

  /// Colour of the smoke (its alpha is the puffs' starting opacity); scene data, set by the garage.
  Color color{0.9f, 0.9f, 0.9f, 0.6f};
  /// Slip (forward or sideways, whichever is larger) from which a wheel smokes; scene data.
  float slipThreshold = 0.3f;
  /// Puffs per second from one wheel at full smoke; scene data.
  float puffsPerSecond = 20;
  /// Seconds a puff lives; scene data.
  float puffLifetime = 1.2f;
  /// Diameter of a new puff and of one at the end of its life, metres; scene data.
  float startSize = 0.35f;
  float endSize = 1.6f;
  /// Speed a puff rises at, metres per second; scene data.
  float riseSpeed = 0.6f;
  /// Puffs in the pool; scene data (read when the car starts).
  int poolSize = 64;

  /// Makes the driven wheels smoke for `seconds` whatever they do (the garage's smoke preview).
  void Preview(float seconds);
  /// Seconds of preview left.
  float previewLeft() const { return previewLeft_; }
  /// Puffs given out since the car started.
  int puffsEmitted() const { return emitted_; }
  /// Puffs alive now.
  int livePuffs() const;
  /// The renderer of puff `i` of the pool (tests and tools), or null.
  MeshRenderer* puff(int i) const;

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  struct Puff {
    Ref<GameObject> object;
    Ref<MeshRenderer> renderer;
    Vector3 velocity;
    float age = 0;
    bool live = false;
  };
  void Emit(Vector3 at, Vector3 carVelocity);

  std::vector<Puff> pool_;
  std::vector<float> owed_;  // puffs owed per wheel, fractions carried between frames
  size_t next_ = 0;
  bool hidePool_ = false;
  float previewLeft_ = 0;
  int emitted_ = 0;
  Ref<CarkitCar> car_;
};

}  // namespace vesk
