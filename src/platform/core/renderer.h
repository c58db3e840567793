#pragma once
// What is drawn: a mesh (built-in primitive or a mesh file) with a colour, and
// lights. Headless runs keep these as data; the window front end draws them.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/asset.h"
#include "platform/core/component.h"
#include "platform/math/color.h"
#include "platform/math/vector2.h"
#include "platform/math/vector3.h"

namespace vesk {

/// Triangle mesh data (positions, normals, uvs, indices) from a primitive or a file.
class Mesh : public Asset {
 public:
  static const AssetType& StaticAssetType();
  /// A built-in primitive: "box", "sphere", "capsule", "cylinder", "plane"; null for other names.
  static std::shared_ptr<Mesh> Primitive(const std::string& name);

  std::vector<Vector3> vertices;
  std::vector<Vector3> normals;
  std::vector<Vector2> uv;
  std::vector<int> triangles;  // three indices per triangle
  /// Axis-aligned bounds in the mesh's own space.
  Vector3 boundsMin, boundsMax;
  void RecalculateBounds();
};

class MeshFilter : public Component {
  VESK_COMPONENT(MeshFilter, Component)

 public:
  static void Reflect(TypeBuilder<MeshFilter>& t);
  /// The mesh drawn (a primitive name such as "primitives/box" or a mesh file under assets/).
  std::shared_ptr<Mesh> sharedMesh;
};

class MeshRenderer : public Behaviour {
  VESK_COMPONENT(MeshRenderer, Behaviour)

 public:
  static void Reflect(TypeBuilder<MeshRenderer>& t);
  /// Flat colour of the surface.
  Color color = Color::white;
  /// Name of a material look for the window front end ("" = plain colour).
  std::string material;
};

enum class LightType { Directional, Point, Spot };

class Light : public Behaviour {
  VESK_COMPONENT(Light, Behaviour)

 public:
  static void Reflect(TypeBuilder<Light>& t);
  LightType type = LightType::Directional;
  Color color = Color::white;
  /// Brightness factor.
  float intensity = 1.0f;
  /// Reach of point and spot lights, metres.
  float range = 10.0f;
};

}  // namespace vesk

VESK_ENUM(vesk::LightType, "Directional", "Point", "Spot")
