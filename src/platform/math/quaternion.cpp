/*
 * Builds, combines and takes apart rotations stored as quaternions (x, y, z, w), with angles in
 * degrees at the interface. Most results pass through normalized(), which turns a quaternion
 * without usable length into the identity, so degenerate input gives no rotation instead of a
 * division by zero. Since q and -q are the same rotation, the blending and angle code picks signs
 * to go the short way round.
 */
#include "platform/math/quaternion.h"

#include <cmath>
#include <ostream>

namespace vesk {

namespace {

constexpr double kDeg2Rad = 3.14159265358979323846 / 180.0;
constexpr double kRad2Deg = 180.0 / 3.14159265358979323846;

// Some unit vector at right angles to the unit vector v.
Vector3 AnyPerpendicular(Vector3 v) {
  // Crossing with a nearly parallel vector would give almost zero length. Switching at 0.9 keeps
  // the cross product at least about 0.43 long before it is normalized.
  const Vector3 other = Mathf::Abs(v.x) < 0.9f ? Vector3::right : Vector3::up;
  return Vector3::Cross(v, other).normalized();
}

// Angle in degrees wrapped into [0, 360).
float Wrap360(double degrees) {
  // fmod keeps the sign of its input, so -30 stays -30 here and becomes 330 on the next line.
  double a = std::fmod(degrees, 360.0);
  if (a < 0.0) a += 360.0;
  float f = static_cast<float>(a);
  // A tiny negative angle such as -1e-9 becomes just under 360 as a double and rounds up to 360 as
  // a float, which is outside the range.
  if (f >= 360.0f) f = 0.0f;
  return f;
}

// Rotation from an orthonormal basis given as the images of right, up and forward.
Quaternion FromBasis(Vector3 r, Vector3 u, Vector3 f) {
  // Matrix m[row][col] with columns r, u, f.
  const float m00 = r.x, m01 = u.x, m02 = f.x;
  const float m10 = r.y, m11 = u.y, m12 = f.y;
  const float m20 = r.z, m21 = u.z, m22 = f.z;
  const float trace = m00 + m11 + m22;
  Quaternion q;
  // Each branch divides by four times a component known to be large, which avoids dividing by
  // nearly zero. The trace equals 4w² - 1, so a positive one means |w| > 0.5; otherwise the
  // largest diagonal entry picks x, y or z. A half turn about x has diagonal (1, -1, -1): s is 4
  // and q is (1, 0, 0, 0).
  if (trace > 0.0f) {
    const float s = std::sqrt(trace + 1.0f) * 2.0f;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.normalized();
}

}  // namespace

// The rotation applies z first, then x, then y; eulerAngles relies on this same order. Euler(0,
// 90, 0) gives about (0, 0.707, 0, 0.707).
Quaternion Quaternion::Euler(float x, float y, float z) {
  const double hx = static_cast<double>(x) * kDeg2Rad * 0.5, hy = static_cast<double>(y) * kDeg2Rad * 0.5,
               hz = static_cast<double>(z) * kDeg2Rad * 0.5;
  const double sx = std::sin(hx), cx = std::cos(hx);
  const double sy = std::sin(hy), cy = std::cos(hy);
  const double sz = std::sin(hz), cz = std::cos(hz);
  // qy * qx * qz expanded.
  return {static_cast<float>(cy * sx * cz + sy * cx * sz), static_cast<float>(sy * cx * cz - cy * sx * sz),
          static_cast<float>(cy * cx * sz - sy * sx * cz), static_cast<float>(cy * cx * cz + sy * sx * sz)};
}

// Pitch comes out within 90 degrees of level before wrapping, so the angles may differ from those
// given to Euler while meaning the same rotation: Euler(100, 0, 0) reads back as about (80, 180,
// 180).
Vector3 Quaternion::eulerAngles() const {
  const Quaternion q = normalized();
  const double qx = static_cast<double>(q.x), qy = static_cast<double>(q.y), qz = static_cast<double>(q.z),
               qw = static_cast<double>(q.w);
  // Entries of the rotation matrix Ry * Rx * Rz that isolate each angle.
  const double m10 = 2.0 * (qx * qy + qw * qz);
  const double m11 = 1.0 - 2.0 * (qx * qx + qz * qz);
  const double m12 = 2.0 * (qy * qz - qw * qx);
  const double cosPitch = std::sqrt(m10 * m10 + m11 * m11);
  const double pitch = std::atan2(-m12, cosPitch);
  if (cosPitch < 1e-6) {
    // Straight up or down: yaw and roll turn about the same axis; give it all to yaw.
    const double m00 = 1.0 - 2.0 * (qy * qy + qz * qz);
    // With pitch at 90 only yaw minus roll can be recovered: yaw 30 and roll 10 read back as about
    // yaw 20, roll 0.
    const double m20 = 2.0 * (qx * qz - qw * qy);
    return {Wrap360(pitch * kRad2Deg), Wrap360(std::atan2(-m20, m00) * kRad2Deg), 0.0f};
  }
  const double m02 = 2.0 * (qx * qz + qw * qy);
  const double m22 = 1.0 - 2.0 * (qx * qx + qy * qy);
  // Worked in double from the stored rotation, so yaw and roll stay consistent close to
  // straight up or down.
  const double yaw = std::atan2(m02, m22);
  const double roll = std::atan2(m10, m11);
  return {Wrap360(pitch * kRad2Deg), Wrap360(yaw * kRad2Deg), Wrap360(roll * kRad2Deg)};
}

// The axis may have any length, but a zero axis gives the identity.
Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
  const Vector3 n = axis.normalized();
  if (n.sqrMagnitude() == 0.0f) return identity();
  const double half = static_cast<double>(degrees) * kDeg2Rad * 0.5;
  const float s = static_cast<float>(std::sin(half));
  return {n.x * s, n.y * s, n.z * s, static_cast<float>(std::cos(half))};
}

void Quaternion::ToAngleAxis(float& degrees, Vector3& axis) const {
  const Quaternion q = normalized();
  const Vector3 v{q.x, q.y, q.z};
  const float s = v.magnitude();
  // With almost no vector part the axis is undefined, and dividing by s would blow up rounding
  // noise.
  if (s < 1e-7f) {
    degrees = 0.0f;
    axis = Vector3::right;
    return;
  }
  degrees = 2.0f * std::atan2(s, q.w) * Mathf::Rad2Deg;
  axis = v / s;
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
  const Vector3 f = forward.normalized();
  if (f.sqrMagnitude() == 0.0f) return identity();
  Vector3 r = Vector3::Cross(up, f);
  if (r.sqrMagnitude() < 1e-12f) {
    // `up` is missing or along forward: looking straight up or down keeps the top of the view
    // towards the back or the front, as pitching there would.
    const Vector3 alt = Mathf::Abs(f.y) < 0.9f ? Vector3::up : Vector3::Cross(f, Vector3::right);
    r = Vector3::Cross(alt, f);
  }
  r.Normalize();
  // Forward is kept exactly and up is rebuilt from it, so the `up` argument only steers the roll.
  const Vector3 u = Vector3::Cross(f, r);
  return FromBasis(r, u, f);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
  const Vector3 a = from.normalized();
  const Vector3 b = to.normalized();
  if (a.sqrMagnitude() == 0.0f || b.sqrMagnitude() == 0.0f) return identity();
  const float d = Vector3::Dot(a, b);
  // For opposite vectors both the cross product and 1 + d vanish. Any perpendicular axis with w =
  // 0 is a valid half turn.
  if (d < -1.0f + 1e-6f) {
    const Vector3 axis = AnyPerpendicular(a);
    return {axis.x, axis.y, axis.z, 0.0f};
  }
  const Vector3 c = Vector3::Cross(a, b);
  // Adding 1 to the dot product yields the half-angle quaternion without trigonometry: right to up
  // gives (0, 0, 1, 1), normalized to 90 degrees about z.
  return Quaternion{c.x, c.y, c.z, 1.0f + d}.normalized();
}

Quaternion Quaternion::Inverse(Quaternion q) {
  const float n = Dot(q, q);
  if (!(n > 0.0f)) return identity();
  // Dividing by the squared length makes this a true inverse for non-unit quaternions too.
  return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
  const Quaternion r = Inverse(a.normalized()) * b.normalized();
  const float s = Vector3{r.x, r.y, r.z}.magnitude();
  // The absolute value of w keeps the result in [0, 180], and atan2 stays accurate for tiny
  // angles, where acos would not.
  return 2.0f * std::atan2(s, Mathf::Abs(r.w)) * Mathf::Rad2Deg;
}

Quaternion Quaternion::LerpUnclamped(Quaternion a, Quaternion b, float t) {
  if (Dot(a, b) < 0.0f) b = {-b.x, -b.y, -b.z, -b.w};
  return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                    a.w + (b.w - a.w) * t}
      .normalized();
}

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
  a = a.normalized();
  b = b.normalized();
  double d = static_cast<double>(Dot(a, b));
  if (d < 0.0) {
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  // Close to 1, sinTheta approaches zero, and rounding could push d above 1, where acos gives NaN.
  // The cutoff is a rotation of about 3.6 degrees, where a straight blend is nearly identical.
  if (d > 0.9995) return LerpUnclamped(a, b, t);
  const double theta = std::acos(d);
  const double sinTheta = std::sin(theta);
  const float wa = static_cast<float>(std::sin((1.0 - static_cast<double>(t)) * theta) / sinTheta);
  const float wb = static_cast<float>(std::sin(static_cast<double>(t) * theta) / sinTheta);
  return Quaternion{wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z, wa * a.w + wb * b.w}
      .normalized();
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta) {
  const float angle = Angle(from, to);
  // The zero test also prevents dividing by zero below. With 90 degrees to go and a limit of 30, t
  // is 1/3; a negative limit turns away from the target.
  if (angle == 0.0f || maxDegreesDelta >= angle) return to.normalized();
  return SlerpUnclamped(from, to, maxDegreesDelta / angle);
}

Quaternion Quaternion::normalized() const {
  const float n = std::sqrt(Dot(*this, *this));
  // Written as a negated comparison so that a NaN length also ends in the identity.
  if (!(n > 1e-12f)) return identity();
  return {x / n, y / n, z / n, w / n};
}

Quaternion Quaternion::NormalizeSafe(Quaternion q) {
  // An infinite component would pass the length test in normalized() and give NaN from infinity
  // divided by infinity, so it is caught first.
  if (!q.IsFinite()) return identity();
  return q.normalized();
}

std::ostream& operator<<(std::ostream& os, Quaternion q) {
  return os << '(' << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ')';
}

}  // namespace vesk
