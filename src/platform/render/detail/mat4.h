#pragma once
// Column-major 4×4 matrices for the renderer (the layout GL uniforms take).
#include <cmath>

#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"

namespace vesk::render_detail {

struct Mat4 {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  float& at(int row, int col) { return m[col * 4 + row]; }
  float at(int row, int col) const { return m[col * 4 + row]; }

  friend Mat4 operator*(const Mat4& a, const Mat4& b) {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
      for (int rr = 0; rr < 4; ++rr) {
        float s = 0;
        for (int k = 0; k < 4; ++k) s += a.at(rr, k) * b.at(k, c);
        r.at(rr, c) = s;
      }
    return r;
  }
  Vector3 MultiplyPoint(Vector3 p) const {
    float x = at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3);
    float y = at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3);
    float z = at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3);
    float w = at(3, 0) * p.x + at(3, 1) * p.y + at(3, 2) * p.z + at(3, 3);
    return w != 0 ? Vector3(x / w, y / w, z / w) : Vector3(x, y, z);
  }

  /// Translation × rotation × scale.
  static Mat4 TRS(Vector3 t, Quaternion q, Vector3 s) {
    Vector3 x = q * Vector3(s.x, 0, 0), y = q * Vector3(0, s.y, 0), z = q * Vector3(0, 0, s.z);
    Mat4 r;
    r.at(0, 0) = x.x, r.at(1, 0) = x.y, r.at(2, 0) = x.z;
    r.at(0, 1) = y.x, r.at(1, 1) = y.y, r.at(2, 1) = y.z;
    r.at(0, 2) = z.x, r.at(1, 2) = z.y, r.at(2, 2) = z.z;
    r.at(0, 3) = t.x, r.at(1, 3) = t.y, r.at(2, 3) = t.z;
    return r;
  }
  /// The view matrix of an eye at `eye` turned by `q`, looking along its +z (the game's forward).
  /// GL looks along −z: eye space is (right, up, −forward), which also turns the world's
  /// left-handed axes into GL's right-handed ones without a mirror.
  static Mat4 View(Vector3 eye, Quaternion q) {
    Vector3 right = q * Vector3::right, up = q * Vector3::up, fwd = q * Vector3::forward;
    Mat4 r;
    Vector3 rows[3] = {right, up, fwd * -1.0f};
    for (int i = 0; i < 3; ++i) {
      r.at(i, 0) = rows[i].x, r.at(i, 1) = rows[i].y, r.at(i, 2) = rows[i].z;
      r.at(i, 3) = -Vector3::Dot(rows[i], eye);
    }
    return r;
  }
  static Mat4 Perspective(float fovYDegrees, float aspect, float nearZ, float farZ) {
    float f = 1.0f / std::tan(fovYDegrees * 0.5f * 3.14159265f / 180.0f);
    Mat4 r;
    r.at(0, 0) = f / aspect;
    r.at(1, 1) = f;
    r.at(2, 2) = (farZ + nearZ) / (nearZ - farZ);
    r.at(2, 3) = 2 * farZ * nearZ / (nearZ - farZ);
    r.at(3, 2) = -1;
    r.at(3, 3) = 0;
    return r;
  }
  static Mat4 Ortho(float halfWidth, float halfHeight, float nearZ, float farZ) {
    Mat4 r;
    r.at(0, 0) = 1 / halfWidth;
    r.at(1, 1) = 1 / halfHeight;
    r.at(2, 2) = -2 / (farZ - nearZ);
    r.at(2, 3) = -(farZ + nearZ) / (farZ - nearZ);
    return r;
  }
};

}  // namespace vesk::render_detail
