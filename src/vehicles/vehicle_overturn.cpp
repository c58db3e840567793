// The vehicle's helpers: righting an overturned vehicle, the anti-roll bar
// between the first two wheels of a car, and the correction collider that
// gives bullets the exact shape of the visible body.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/renderer.h"
#include "platform/core/transform.h"
#include "platform/math/mathf.h"
#include "platform/physics/collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "platform/physics/wheel_hit.h"
#include "vehicles/mesh_collider_correct.h"
#include "vehicles/vehicle.h"

namespace vesk {

namespace {
constexpr int kCorrectionLayer = 12;

// Suspension extension of a wheel, 0 compressed .. 1 fully out; 1 in the air.
float Travel(const WheelCollider& wheel, bool& grounded) {
  WheelHit contact;
  grounded = wheel.GetGroundHit(contact);
  if (!grounded || wheel.suspensionDistance() <= 0.0f) return 1.0f;
  const float y = (wheel.transform()->InverseTransformPoint(contact.point) - wheel.center()).y;
  return (-y - wheel.radius()) / wheel.suspensionDistance();
}
}  // namespace

void Vehicle::OverturnCheck(float dt) {
  if (!CheckOverturned) return;
  Transform* t = transform();
  const float roll = Mathf::DeltaAngle(0.0f, t->eulerAngles().z);
  if (roll >= -45.0f && roll <= 45.0f) {
    IsOverturned = false;
    return;
  }
  const Vector3 centre = t->position() + t->up() * OverturnedCheckOfsset.y +
                         t->right() * OverturnedCheckOfsset.x + t->forward() * OverturnedCheckOfsset.z;
  if (Physics::CheckBox(centre, OverturnedCheckScale, t->rotation(), WhatIsGround.value)) IsOverturned = true;
  // Once a righting has begun it goes on, ground in the box or not, until the roll is back within 45°.
  if (!IsOverturned) return;
  const Quaternion q = t->rotation();
  t->SetRotation(Quaternion::Lerp(q, Quaternion::FromToRotation(t->up(), Vector3::up) * q, dt * 0.3f));
  // The ground the body lies on would tip it back onto its roof between frames: while it is
  // being righted the turn is the righting's alone.
  if (Rigidbody* body = rb) body->SetAngularVelocity(Vector3::zero);
}

void Vehicle::AntiRollBar() {
  Rigidbody* body = rb;
  if (!body || WheelColliders.size() < 2) return;
  WheelCollider* a = WheelColliders[1];
  WheelCollider* b = WheelColliders[0];
  if (!a || !b) return;
  bool groundedA = false, groundedB = false;
  const float travelA = Travel(*a, groundedA);
  const float travelB = Travel(*b, groundedB);
  const float force = (travelA - travelB) * AntiRoll;
  if (groundedA) body->AddForceAtPosition(a->transform()->up() * -force, a->transform()->position());
  if (groundedB) body->AddForceAtPosition(b->transform()->up() * force, b->transform()->position());
}

void Vehicle::GenerateMeshColliderCorrection() {
  GameObject* mesh = VehicleMesh;
  if (!mesh) {
    Log::Error("Mesh Collider Correct Generate: need a linked mesh");
    return;
  }
  if (MeshColliderCorrect) return;
  Transform* source = mesh->transform();
  GameObject* copy = Instantiate(mesh, source->position(), source->rotation());
  if (!copy) return;
  // Only the body's own shape is wanted: its wheels, seats and other parts go.
  for (Transform* child : copy->GetComponentsInChildren<Transform>())
    if (child != copy->transform()) Destroy(child->gameObject());
  copy->transform()->SetParent(nullptr, true);
  if (Collider* own = copy->GetComponent<Collider>()) DestroyImmediate(own);
  // The collider joins the physics world once its mesh and layer are set.
  copy->SetActive(false);
  auto* collider = copy->AddComponent<MeshCollider>();
  collider->SetConvex(false);
  if (const MeshFilter* filter = mesh->GetComponent<MeshFilter>())
    collider->SetSharedMesh(filter->sharedMesh);
  MeshColliderCorrect = collider;
  copy->AddComponent<vesk::MeshColliderCorrect>()->Mesh = mesh;
  copy->SetName("[Mesh Collider Correct]");
  copy->SetLayer(kCorrectionLayer);
  if (copy->GetComponent<MeshFilter>()) {
    if (MeshRenderer* renderer = copy->GetComponent<MeshRenderer>()) DestroyImmediate(renderer);
    DestroyImmediate(copy->GetComponent<MeshFilter>());
  }
  copy->SetActive(true);
}

void Vehicle::RefreshCorrectionPose() {
  MeshCollider* collider = MeshColliderCorrect;
  GameObject* mesh = VehicleMesh;
  if (!collider || !mesh) return;
  collider->transform()->SetPositionAndRotation(mesh->transform()->position(), mesh->transform()->rotation());
}

}  // namespace vesk
