#pragma once
// The car package's camera rig: it follows one car in one of several views —
// chasing from behind and above, from the bonnet, from high above, or from
// the roadside as the car goes by — and steps to the next available view on
// request. Game code reads which car it follows (the teleport spots move it);
// the package's scene manager, or the scene, says which car that is. A drag
// area, when given, swings the chase view around the car. In the showroom
// (the garage's customisation screens) the rig circles the standing car in
// the chase view, whatever view the driver had, and goes back to it after.
#include <string>

#include "platform/core/component.h"

namespace vesk {

class CarkitCar;
class CarkitDragArea;

/// The views of the package camera, in the order "next view" steps through them.
enum class CarkitCameraMode : int { Chase = 0, Hood = 1, Top = 2, Roadside = 3 };

class CarkitCamera : public Behaviour {
  VESK_COMPONENT(CarkitCamera, Behaviour)

 public:
  /// Registers the tuning fields with the type registry.
  static void Reflect(TypeBuilder<CarkitCamera>& t);

  /// The car the rig follows, or none; scene data, or written by the package when the player's car changes.
  Ref<CarkitCar> playerCar;
  /// The current view; scene data (the first view), changed by NextView.
  CarkitCameraMode mode = CarkitCameraMode::Chase;
  /// Distance behind the car in the chase view, metres; scene data.
  float distance = 6;
  /// Height above the car in the chase view, metres; scene data.
  float height = 2;
  /// The bonnet view's place on the car, in the car's own axes, metres; scene data.
  Vector3 hoodOffset{0, 1.1f, 0.6f};
  /// Height of the top view above the car, metres; scene data.
  float topHeight = 18;
  /// The roadside view moves on ahead once the car is this far away, metres; scene data.
  float roadsideDistance = 25;
  /// Which of the views besides the chase view "next view" offers; scene data.
  bool useHoodView = true;
  bool useTopView = true;
  bool useRoadsideView = true;
  /// Drags across this area swing the chase view around the car; scene data.
  Ref<CarkitDragArea> orbitDrag;
  /// Degrees of swing per screen pixel dragged; scene data.
  float orbitSpeed = 0.3f;
  /// Degrees per second the showroom view circles the car; scene data.
  float showroomSpeed = 20;

  /// Steps to the next view that is available (the chase view always is).
  void NextView();
  /// Places the rig for the current view at once (the view change and teleports call it).
  void Place();
  /// Swing of the chase view around the car, degrees.
  float orbitYaw() const { return orbitYaw_; }
  /// Starts or ends the showroom view; the driver's view comes back when it ends. Drags across `drag`
  /// (when given) swing the showroom view around the car; it circles on by itself once let go.
  void SetShowroom(bool on, CarkitDragArea* drag = nullptr);
  /// True while the showroom view is on.
  bool showroom() const { return showroom_; }

 protected:
  /// Places the rig for the current view, after the frame's movement.
  void LateUpdate() override;

 private:
  bool Available(CarkitCameraMode m) const;
  float orbitYaw_ = 0;
  bool roadsideSet_ = false;
  bool showroom_ = false;
  Ref<CarkitDragArea> showroomDrag_;
};

}  // namespace vesk

VESK_ENUM(vesk::CarkitCameraMode, "Chase", "Hood", "Top", "Roadside")
