#include "platform/animation/blend_tree.h"

#include <algorithm>
#include <cmath>

namespace vesk {
namespace {

float Cross2(Vector2 a, Vector2 b) {
  return a.x * b.y - a.y * b.x;
}
float Dot2(Vector2 a, Vector2 b) {
  return a.x * b.x + a.y * b.y;
}
float Len2(Vector2 a) {
  return std::sqrt(Dot2(a, a));
}
// Signed angle in radians turning a onto b (0 when either is zero).
float AngleBetween(Vector2 a, Vector2 b) {
  if (Dot2(a, a) < 1e-12f || Dot2(b, b) < 1e-12f) return 0;
  return std::atan2(Cross2(a, b), Dot2(a, b));
}

void Normalize(float* w, size_t n) {
  float sum = 0;
  for (size_t i = 0; i < n; ++i) sum += w[i];
  if (sum <= 1e-9f) {
    // No child claims the point: give it to the nearest-in-order first child
    // rather than producing an empty pose.
    for (size_t i = 0; i < n; ++i) w[i] = i == 0 ? 1.0f : 0.0f;
    return;
  }
  for (size_t i = 0; i < n; ++i) w[i] /= sum;
}

void Weights1D(const std::vector<BlendTreeChild>& c, float x, float* w) {
  const size_t n = c.size();
  for (size_t i = 0; i < n; ++i) w[i] = 0;
  if (x <= c.front().threshold) {
    w[0] = 1;
    return;
  }
  if (x >= c.back().threshold) {
    w[n - 1] = 1;
    return;
  }
  for (size_t i = 0; i + 1 < n; ++i) {
    const float a = c[i].threshold, b = c[i + 1].threshold;
    if (x >= a && x <= b) {
      const float t = b > a ? (x - a) / (b - a) : 0.0f;
      w[i] = 1 - t;
      w[i + 1] = t;
      return;
    }
  }
}

// Gradient band interpolation: each child's influence falls off linearly
// toward every other child; cartesian distances, or polar ones (radius
// relative to the pair's mean radius, angle scaled) for directional trees.
void WeightsGradientBand(const std::vector<BlendTreeChild>& c, Vector2 p, bool polar, float* w) {
  constexpr float kAngleScale = 2.0f;
  const size_t n = c.size();
  for (size_t i = 0; i < n; ++i) {
    const Vector2 pi = c[i].position;
    float h = 1.0f;
    for (size_t j = 0; j < n; ++j) {
      if (j == i) continue;
      const Vector2 pj = c[j].position;
      Vector2 vij, vip;
      if (polar) {
        const float mi = Len2(pi), mj = Len2(pj), mp = Len2(p);
        const float mean = (mi + mj) * 0.5f;
        if (mean < 1e-6f) continue;
        // A child at the centre has no direction: measure angles as if it pointed where it is compared.
        float aij, aip;
        if (mi < 1e-6f) {
          aij = AngleBetween(p, pj);
          aip = 0;
        } else if (mj < 1e-6f) {
          aip = AngleBetween(pi, p);
          aij = aip;
        } else {
          aij = AngleBetween(pi, pj);
          aip = AngleBetween(pi, p);
        }
        vij = Vector2((mj - mi) / mean, aij * kAngleScale);
        vip = Vector2((mp - mi) / mean, aip * kAngleScale);
      } else {
        vij = Vector2(pj.x - pi.x, pj.y - pi.y);
        vip = Vector2(p.x - pi.x, p.y - pi.y);
      }
      const float len = Dot2(vij, vij);
      if (len < 1e-12f) continue;
      h = std::min(h, 1.0f - Dot2(vip, vij) / len);
    }
    w[i] = std::max(0.0f, h);
  }
  Normalize(w, n);
}

// One child per direction: the point is expressed in the two neighbouring
// directions around it; what they do not cover goes to the centre child.
void WeightsSimpleDirectional(const std::vector<BlendTreeChild>& c, Vector2 p, float* w) {
  const size_t n = c.size();
  for (size_t i = 0; i < n; ++i) w[i] = 0;
  int centre = -1;
  for (size_t i = 0; i < n; ++i)
    if (Dot2(c[i].position, c[i].position) < 1e-10f) centre = static_cast<int>(i);
  if (Dot2(p, p) < 1e-10f) {
    if (centre >= 0) {
      w[centre] = 1;
    } else {
      for (size_t i = 0; i < n; ++i) w[i] = 1.0f / static_cast<float>(n);
    }
    return;
  }
  // Neighbours: the nearest direction clockwise and counter-clockwise of p.
  int a = -1, b = -1;
  float bestA = 10, bestB = 10;
  for (size_t i = 0; i < n; ++i) {
    if (static_cast<int>(i) == centre) continue;
    const float ang = AngleBetween(p, c[i].position);
    if (ang <= 0 && -ang < bestA) {
      bestA = -ang;
      a = static_cast<int>(i);
    }
    if (ang >= 0 && ang < bestB) {
      bestB = ang;
      b = static_cast<int>(i);
    }
  }
  if (a < 0 && b < 0) {
    if (centre >= 0) w[centre] = 1;
    return;
  }
  if (a < 0 || b < 0 || a == b || bestA + bestB >= 3.14159f) {
    // Only one direction on a side (or the pair spans half a turn): project onto the nearer one.
    const int k = (b < 0 || (a >= 0 && bestA <= bestB)) ? a : b;
    const Vector2 d = c[static_cast<size_t>(k)].position;
    const float s = std::clamp(Dot2(p, d) / Dot2(d, d), 0.0f, 1.0f);
    w[k] = s;
    if (centre >= 0) {
      w[centre] = 1 - s;
    } else {
      w[k] = 1;
    }
    return;
  }
  const Vector2 da = c[static_cast<size_t>(a)].position, db = c[static_cast<size_t>(b)].position;
  const float det = Cross2(da, db);
  float wa = Cross2(p, db) / det;
  float wb = Cross2(da, p) / det;
  wa = std::max(0.0f, wa);
  wb = std::max(0.0f, wb);
  const float sum = wa + wb;
  if (centre >= 0 && sum < 1) {
    w[a] = wa;
    w[b] = wb;
    w[centre] = 1 - sum;
  } else if (sum > 1e-9f) {
    w[a] = wa / sum;
    w[b] = wb / sum;
  } else {
    w[a] = 1;
  }
}

}  // namespace

void BlendTree::ComputeWeights(float x, float y, float* weights) const {
  if (children.empty()) return;
  if (children.size() == 1) {
    weights[0] = 1;
    return;
  }
  switch (type) {
    case BlendTreeType::Simple1D:
      Weights1D(children, x, weights);
      break;
    case BlendTreeType::SimpleDirectional2D:
      WeightsSimpleDirectional(children, Vector2(x, y), weights);
      break;
    case BlendTreeType::FreeformDirectional2D:
      WeightsGradientBand(children, Vector2(x, y), true, weights);
      break;
    case BlendTreeType::FreeformCartesian2D:
      WeightsGradientBand(children, Vector2(x, y), false, weights);
      break;
  }
}

}  // namespace vesk
