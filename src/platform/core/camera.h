#pragma once
// A camera: what the window front end draws from, and the source of aim and
// pointer rays. Cameras are listed in creation order while active.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ray.h"
#include "platform/math/vector3.h"

namespace vesk {

class Camera : public Behaviour {
  VESK_COMPONENT(Camera, Behaviour)

 public:
  static void Reflect(TypeBuilder<Camera>& t);

  /// Vertical field of view in degrees.
  float fieldOfView = 60.0f;
  /// Near and far clip distances in metres.
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  /// Draw order among cameras (higher draws later).
  float depth = 0.0f;

  /// Every active and enabled camera, in creation order.
  static const std::vector<Camera*>& allCameras();
  /// The first enabled camera tagged "MainCamera", else the first camera.
  static Camera* main();

  /// Width over height of the screen.
  float aspect() const;
  /// A ray from the camera through a screen point (pixels, origin bottom-left).
  Ray ScreenPointToRay(Vector3 screenPoint) const;
  /// A ray through a viewport point ((0,0) bottom-left, (1,1) top-right).
  Ray ViewportPointToRay(Vector3 viewportPoint) const;
  /// Screen pixels (x, y) and depth in metres (z) of a world point.
  Vector3 WorldToScreenPoint(Vector3 world) const;
  Vector3 WorldToViewportPoint(Vector3 world) const;
  Vector3 ViewportToWorldPoint(Vector3 viewport) const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace vesk
