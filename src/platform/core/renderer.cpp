#include "platform/core/renderer.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/core/register.h"

namespace vesk {

VESK_REGISTER(MeshFilter)
VESK_REGISTER(MeshRenderer)
VESK_REGISTER(Light)

void MeshFilter::Reflect(TypeBuilder<MeshFilter>& t) {
  t.Field(VESK_MEMBER(MeshFilter, sharedMesh));
}
void MeshRenderer::Reflect(TypeBuilder<MeshRenderer>& t) {
  t.Field(VESK_MEMBER(MeshRenderer, color)).Field(VESK_MEMBER(MeshRenderer, material));
}
void Light::Reflect(TypeBuilder<Light>& t) {
  t.Field("lightType", &Light::type)
      .Field(VESK_MEMBER(Light, color))
      .Field(VESK_MEMBER(Light, intensity))
      .Field(VESK_MEMBER(Light, range));
}

void Mesh::RecalculateBounds() {
  if (vertices.empty()) {
    boundsMin = boundsMax = Vector3::zero;
    return;
  }
  boundsMin = boundsMax = vertices.front();
  for (const Vector3& v : vertices) {
    boundsMin = Vector3::Min(boundsMin, v);
    boundsMax = Vector3::Max(boundsMax, v);
  }
}

namespace {
void AddQuad(Mesh& m, Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 n) {
  int base = static_cast<int>(m.vertices.size());
  for (Vector3 v : {a, b, c, d}) {
    m.vertices.push_back(v);
    m.normals.push_back(n);
  }
  m.uv.insert(m.uv.end(), {Vector2(0, 0), Vector2(1, 0), Vector2(1, 1), Vector2(0, 1)});
  m.triangles.insert(m.triangles.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
}

std::shared_ptr<Mesh> MakeBox() {
  auto m = std::make_shared<Mesh>();
  const float h = 0.5f;
  AddQuad(*m, {-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h}, Vector3::forward);
  AddQuad(*m, {h, -h, -h}, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, Vector3::back);
  AddQuad(*m, {h, -h, h}, {h, -h, -h}, {h, h, -h}, {h, h, h}, Vector3::right);
  AddQuad(*m, {-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-h, h, -h}, Vector3::left);
  AddQuad(*m, {-h, h, h}, {h, h, h}, {h, h, -h}, {-h, h, -h}, Vector3::up);
  AddQuad(*m, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}, Vector3::down);
  return m;
}

std::shared_ptr<Mesh> MakePlane() {
  auto m = std::make_shared<Mesh>();
  const float h = 5.0f;  // a 10 m square, like an editor's plane
  AddQuad(*m, {-h, 0, -h}, {h, 0, -h}, {h, 0, h}, {-h, 0, h}, Vector3::up);
  return m;
}

// A latitude-longitude surface of revolution around y: radius r(t) and
// height y(t) for t in [0, 1] from bottom to top.
template <class Profile>
std::shared_ptr<Mesh> Revolve(int rings, int segments, Profile profile) {
  auto m = std::make_shared<Mesh>();
  for (int i = 0; i <= rings; ++i) {
    float t = static_cast<float>(i) / rings;
    auto [r, y, ny] = profile(t);
    for (int j = 0; j <= segments; ++j) {
      float a = Mathf::PI * 2 * j / segments;
      Vector3 dir(std::cos(a), 0, std::sin(a));
      m->vertices.push_back(Vector3(dir.x * r, y, dir.z * r));
      float nr = std::sqrt(std::max(0.0f, 1 - ny * ny));
      m->normals.push_back(Vector3(dir.x * nr, ny, dir.z * nr));
      m->uv.push_back(Vector2(static_cast<float>(j) / segments, t));
    }
  }
  int row = segments + 1;
  for (int i = 0; i < rings; ++i)
    for (int j = 0; j < segments; ++j) {
      int a = i * row + j, b = a + 1, c = a + row, d = c + 1;
      m->triangles.insert(m->triangles.end(), {a, c, b, b, c, d});
    }
  return m;
}

std::shared_ptr<Mesh> MakeSphere() {
  return Revolve(12, 16, [](float t) {
    float phi = Mathf::PI * (t - 0.5f);
    return std::tuple<float, float, float>{0.5f * std::cos(phi), 0.5f * std::sin(phi), std::sin(phi)};
  });
}

std::shared_ptr<Mesh> MakeCapsule() {
  // Height 2, radius 0.5: two half spheres joined by a cylinder.
  return Revolve(16, 16, [](float t) {
    float phi = Mathf::PI * (t - 0.5f);
    float y = 0.5f * std::sin(phi) + (t < 0.5f ? -0.5f : 0.5f);
    return std::tuple<float, float, float>{0.5f * std::cos(phi), y, std::sin(phi)};
  });
}

std::shared_ptr<Mesh> MakeCylinder() {
  auto m = Revolve(1, 16, [](float t) { return std::tuple<float, float, float>{0.5f, t * 2 - 1, 0.0f}; });
  return m;
}

// Wavefront OBJ: positions, normals, uvs and polygon faces (fanned into triangles).
std::shared_ptr<Asset> LoadObj(const std::string& path, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = path + ": cannot open the mesh file";
    return nullptr;
  }
  auto m = std::make_shared<Mesh>();
  std::vector<Vector3> positions;
  std::string line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    std::istringstream ss(line);
    std::string tag;
    ss >> tag;
    if (tag == "v") {
      Vector3 v;
      if (!(ss >> v.x >> v.y >> v.z) || !v.IsFinite()) {
        error = path + ": line " + std::to_string(lineNo) + ": expected three numbers after v";
        return nullptr;
      }
      positions.push_back(v);
    } else if (tag == "f") {
      std::vector<int> face;
      std::string item;
      while (ss >> item) {
        int idx = std::atoi(item.c_str());
        if (idx < 0) idx = static_cast<int>(positions.size()) + idx + 1;
        if (idx < 1 || idx > static_cast<int>(positions.size())) {
          error = path + ": line " + std::to_string(lineNo) + ": face index " + item + " is out of range";
          return nullptr;
        }
        face.push_back(idx - 1);
      }
      for (size_t i = 2; i < face.size(); ++i)
        m->triangles.insert(m->triangles.end(), {face[0], face[i - 1], face[i]});
    }
  }
  m->vertices = positions;
  m->normals.assign(positions.size(), Vector3::up);
  m->RecalculateBounds();
  return m;
}
}  // namespace

std::shared_ptr<Mesh> Mesh::Primitive(const std::string& name) {
  std::shared_ptr<Mesh> m;
  if (name == "box" || name == "cube")
    m = MakeBox();
  else if (name == "sphere")
    m = MakeSphere();
  else if (name == "capsule")
    m = MakeCapsule();
  else if (name == "cylinder")
    m = MakeCylinder();
  else if (name == "plane")
    m = MakePlane();
  if (m) m->RecalculateBounds();
  return m;
}

const AssetType& Mesh::StaticAssetType() {
  static const AssetType type{
      "Mesh", [](const std::string& fullPath, std::string& error) -> std::shared_ptr<Asset> {
        // "primitives/<name>" names a built-in shape; anything else is an OBJ file.
        auto slash = fullPath.rfind("primitives/");
        if (slash != std::string::npos) {
          std::string name = fullPath.substr(slash + 11);
          if (auto p = Primitive(name)) return p;
          error = "unknown primitive mesh \"" + name + "\" (box, sphere, capsule, cylinder, plane)";
          return nullptr;
        }
        return LoadObj(fullPath, error);
      }};
  return type;
}

}  // namespace vesk
