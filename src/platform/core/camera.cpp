/*
 * Keeps the list of enabled cameras and converts points between world, viewport and screen space.
 * OnEnable and OnDisable maintain the one shared list that allCameras and main read. The screen
 * functions only scale pixels to or from the 0..1 viewport range, and the viewport functions do
 * the projection from the field of view, the aspect and the transform.
 */
#include "platform/core/camera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/register.h"
#include "platform/core/screen.h"

namespace vesk {

VESK_REGISTER(Camera)

void Camera::Reflect(TypeBuilder<Camera>& t) {
  t.Purpose(
      "The point of view the scene is drawn from: field of view, near and far planes, depth among cameras.");
  t.Field(VESK_MEMBER(Camera, fieldOfView))
      .Unit("degrees")
      .Field(VESK_MEMBER(Camera, nearClipPlane))
      .Unit("metres")
      .Field(VESK_MEMBER(Camera, farClipPlane))
      .Unit("metres")
      .Field(VESK_MEMBER(Camera, depth));
}

namespace {
std::vector<Camera*>& Cameras() {
  static auto* cams = new std::vector<Camera*>();  // usable by destructors at exit
  return *cams;
}
}  // namespace

const std::vector<Camera*>& Camera::allCameras() {
  return Cameras();
}

Camera* Camera::main() {
  for (Camera* c : Cameras())
    if (c->CompareTag("MainCamera")) return c;
  return Cameras().empty() ? nullptr : Cameras().front();
}

void Camera::OnEnable() {
  auto& cams = Cameras();
  // The list stays sorted by creation index, so a camera that is switched off and on again returns
  // to its old place and main's fallback does not depend on enabling order.
  auto pos = std::upper_bound(cams.begin(), cams.end(), this, [](const Camera* a, const Camera* b) {
    return a->creationIndex() < b->creationIndex();
  });
  cams.insert(pos, this);
}

void Camera::OnDisable() {
  std::erase(Cameras(), this);
}

float Camera::aspect() const {
  // The height is raised to at least 1, so a screen without height does not divide by zero.
  return static_cast<float>(Screen::width()) / std::max(1, Screen::height());
}

Ray Camera::ViewportPointToRay(Vector3 v) const {
  float tanHalf = std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
  // A point on the plane one metre ahead: the viewport centre (0.5, 0.5) gives (0, 0, 1), and at
  // 60 degrees the top edge gives y = tan 30 = 0.577. The z of v is not used.
  Vector3 local((v.x * 2 - 1) * tanHalf * aspect(), (v.y * 2 - 1) * tanHalf, 1.0f);
  Transform* t = transform();
  Vector3 dir = t->rotation() * local;
  return Ray(t->position() + dir.normalized() * 0.0f, dir);
}

Ray Camera::ScreenPointToRay(Vector3 p) const {
  return ViewportPointToRay(
      Vector3(p.x / std::max(1, Screen::width()), p.y / std::max(1, Screen::height()), 0));
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
  Transform* t = transform();
  Vector3 local = Quaternion::Inverse(t->rotation()) * (world - t->position());
  float tanHalf = std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
  // In the camera's own plane the division below would blow up, so the centre is returned with the
  // tiny depth. Behind the camera z is negative and x and y come out mirrored, so check z before
  // using them.
  if (std::fabs(local.z) < 1e-6f) return Vector3(0.5f, 0.5f, local.z);
  float x = local.x / (local.z * tanHalf * aspect());
  float y = local.y / (local.z * tanHalf);
  return Vector3((x + 1) * 0.5f, (y + 1) * 0.5f, local.z);
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  Vector3 v = WorldToViewportPoint(world);
  return Vector3(v.x * Screen::width(), v.y * Screen::height(), v.z);
}

Vector3 Camera::ViewportToWorldPoint(Vector3 v) const {
  float tanHalf = std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
  // v.z is the depth along the camera's forward axis, not the distance along the ray, so x and y
  // grow with it.
  Vector3 local((v.x * 2 - 1) * tanHalf * aspect() * v.z, (v.y * 2 - 1) * tanHalf * v.z, v.z);
  return transform()->TransformPoint(local);
}

}  // namespace vesk
