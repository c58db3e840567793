// Exact queries against boxes and spheres.
//
// A moving sphere against a box: the box grown by the sphere's radius (its
// faces pushed out, its edges turned into cylinders, its corners into spheres)
// is what the sphere's centre travels into, and the earliest entry into any of
// those pieces is the first contact. Two boxes overlap unless one of the fifteen
// separating axes (three face normals of each, nine edge-pair cross products)
// keeps them apart.
#include "platform/physics/detail/exact_queries.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace vesk::detail {

namespace {

// Earliest entry in [0, 1] of the segment o + d·t into the axis-aligned box of half extents `e`;
// `axis` and `sign` name the face it enters through.
bool EnterBox(const btVector3& o, const btVector3& d, const btVector3& e, float& t, int& axis, float& sign) {
  float enter = 0, leave = 1;
  axis = -1;
  for (int i = 0; i < 3; ++i) {
    if (d[i] == 0) {
      if (o[i] < -e[i] || o[i] > e[i]) return false;
      continue;
    }
    float t0 = (-e[i] - o[i]) / d[i], t1 = (e[i] - o[i]) / d[i];
    float s = -1;
    if (t0 > t1) {
      std::swap(t0, t1);
      s = 1;
    }
    if (t0 > enter) {
      enter = t0;
      axis = i;
      sign = s;
    }
    leave = std::min(leave, t1);
    if (enter > leave) return false;
  }
  if (axis < 0) return false;  // inside at the start: handled as an overlap
  t = enter;
  return true;
}

// Earliest entry in [0, 1] of the segment into the sphere of `radius` about `c`.
bool EnterSphere(const btVector3& o, const btVector3& d, const btVector3& c, float radius, float& t) {
  const btVector3 q = o - c;
  const float a = d.dot(d), b = q.dot(d), k = q.dot(q) - radius * radius;
  if (k <= 0 || b >= 0 || a == 0) return false;
  const float disc = b * b - a * k;
  if (disc < 0) return false;
  t = (-b - std::sqrt(disc)) / a;
  return t >= 0 && t <= 1;
}

// Earliest entry into the cylinder of `radius` about the box edge along `axis` through the
// corner offsets (cj, ck) of the two other axes, within the edge's length.
bool EnterEdge(const btVector3& o, const btVector3& d, const btVector3& half, int axis, float cj, float ck,
               float radius, float& t) {
  const int j = (axis + 1) % 3, k = (axis + 2) % 3;
  const float qj = o[j] - cj, qk = o[k] - ck;
  const float a = d[j] * d[j] + d[k] * d[k], b = qj * d[j] + qk * d[k];
  const float c = qj * qj + qk * qk - radius * radius;
  if (c <= 0 || b >= 0 || a == 0) return false;
  const float disc = b * b - a * c;
  if (disc < 0) return false;
  t = (-b - std::sqrt(disc)) / a;
  if (t < 0 || t > 1) return false;
  const float along = o[axis] + d[axis] * t;
  return along >= -half[axis] && along <= half[axis];
}

}  // namespace

bool SweepSphereBox(const btVector3& from, const btVector3& motion, float radius, const btVector3& half,
                    SphereBoxContact& contact) {
  // Already touching: the closest point of the box to the centre tells the side.
  const btVector3 closest(std::clamp(from.x(), -half.x(), half.x()),
                          std::clamp(from.y(), -half.y(), half.y()),
                          std::clamp(from.z(), -half.z(), half.z()));
  const btVector3 away = from - closest;
  const float gap2 = away.length2();
  if (gap2 <= radius * radius) {
    btVector3 n;
    if (gap2 > 0) {
      n = away / std::sqrt(gap2);
    } else {
      // The centre is inside: out through the nearest face.
      int axis = 0;
      float best = half.x() - std::fabs(from.x());
      for (int i = 1; i < 3; ++i)
        if (const float depth = half[i] - std::fabs(from[i]); depth < best) {
          best = depth;
          axis = i;
        }
      n = btVector3(0, 0, 0);
      n[axis] = from[axis] < 0 ? -1.0f : 1.0f;
    }
    if (!(motion.dot(n) < 0)) return false;
    contact.fraction = 0;
    contact.normal = n;
    contact.point = closest;
    return true;
  }

  float best = 2;
  btVector3 centre, normal;
  // The faces, pushed out by the radius along each axis in turn.
  for (int i = 0; i < 3; ++i) {
    btVector3 grown = half;
    grown[i] += radius;
    float t, sign;
    int axis;
    if (!EnterBox(from, motion, grown, t, axis, sign) || t >= best || axis != i) continue;
    best = t;
    normal = btVector3(0, 0, 0);
    normal[i] = sign;
  }
  // The edges, rounded.
  for (int axis = 0; axis < 3; ++axis) {
    const int j = (axis + 1) % 3, k = (axis + 2) % 3;
    for (float sj : {-1.0f, 1.0f})
      for (float sk : {-1.0f, 1.0f}) {
        float t;
        if (!EnterEdge(from, motion, half, axis, sj * half[j], sk * half[k], radius, t) || t >= best)
          continue;
        best = t;
        const btVector3 c = from + motion * t;
        normal = btVector3(0, 0, 0);
        normal[j] = c[j] - sj * half[j];
        normal[k] = c[k] - sk * half[k];
        normal /= radius;
      }
  }
  // The corners.
  for (float sx : {-1.0f, 1.0f})
    for (float sy : {-1.0f, 1.0f})
      for (float sz : {-1.0f, 1.0f}) {
        const btVector3 corner(sx * half.x(), sy * half.y(), sz * half.z());
        float t;
        if (!EnterSphere(from, motion, corner, radius, t) || t >= best) continue;
        best = t;
        normal = (from + motion * t - corner) / radius;
      }
  if (best > 1) return false;
  centre = from + motion * best;
  normal.safeNormalize();
  contact.fraction = best;
  contact.normal = normal;
  contact.point = centre - normal * radius;
  return true;
}

bool BoxesOverlap(const btTransform& a, const btVector3& halfA, const btTransform& b,
                  const btVector3& halfB) {
  // b's axes and centre in a's frame.
  const btMatrix3x3 r = a.getBasis().transposeTimes(b.getBasis());
  const btVector3 t = a.getBasis().transpose() * (b.getOrigin() - a.getOrigin());
  // A small bias keeps edge pairs that are nearly parallel (a cross product near zero) from
  // reading as separated.
  constexpr float kBias = 1e-6f;
  btMatrix3x3 absR;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) absR[i][j] = std::fabs(r[i][j]) + kBias;
  for (int i = 0; i < 3; ++i) {  // a's face normals
    const float rb = halfB[0] * absR[i][0] + halfB[1] * absR[i][1] + halfB[2] * absR[i][2];
    if (std::fabs(t[i]) > halfA[i] + rb) return false;
  }
  for (int j = 0; j < 3; ++j) {  // b's face normals
    const float ra = halfA[0] * absR[0][j] + halfA[1] * absR[1][j] + halfA[2] * absR[2][j];
    const float d = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
    if (std::fabs(d) > ra + halfB[j]) return false;
  }
  for (int i = 0; i < 3; ++i) {  // edge pairs: a's axis i × b's axis j
    const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      const float ra = halfA[i1] * absR[i2][j] + halfA[i2] * absR[i1][j];
      const float rb = halfB[j1] * absR[i][j2] + halfB[j2] * absR[i][j1];
      const float d = t[i2] * r[i1][j] - t[i1] * r[i2][j];
      if (std::fabs(d) > ra + rb) return false;
    }
  }
  return true;
}

bool BoxSphereOverlap(const btTransform& box, const btVector3& half, const btVector3& centre, float radius) {
  const btVector3 c = box.invXform(centre);
  const btVector3 closest(std::clamp(c.x(), -half.x(), half.x()), std::clamp(c.y(), -half.y(), half.y()),
                          std::clamp(c.z(), -half.z(), half.z()));
  return (c - closest).length2() <= radius * radius;
}

}  // namespace vesk::detail
