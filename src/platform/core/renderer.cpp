/*
 * Registers the drawing components and produces the meshes they refer to. A mesh path goes to the
 * loader in StaticAssetType, which either builds a primitive through Primitive or reads an OBJ
 * file through LoadObj. Both routes fill vertices, normals and uv in step, one entry each per
 * vertex, with triangles indexing them, and compute the bounds last. A failed load returns null
 * with a message in error.
 */
#include "platform/core/renderer.h"

#include <tiny_obj_loader.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/core/register.h"

namespace vesk {

VESK_REGISTER(MeshFilter)
VESK_REGISTER(MeshRenderer)
VESK_REGISTER(Light)

void MeshFilter::Reflect(TypeBuilder<MeshFilter>& t) {
  t.Purpose("Which mesh an object draws: a built-in primitive or a mesh file.");
  t.Field(VESK_MEMBER(MeshFilter, sharedMesh));
}
void MeshRenderer::Reflect(TypeBuilder<MeshRenderer>& t) {
  t.Purpose("Draws its object's mesh in a colour, with shadows.");
  t.Field(VESK_MEMBER(MeshRenderer, color)).Field(VESK_MEMBER(MeshRenderer, material));
}
void Light::Reflect(TypeBuilder<Light>& t) {
  t.Purpose("The scene's light: the sun's direction, colour and strength, and the ambient light.");
  // The reflected name is given by hand and differs from the member's, so anything that looks the
  // field up by name needs "lightType".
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
  // Starts from a real vertex rather than zero, which would pull the origin in: x values 2 and 5
  // give 2 to 5, not 0 to 5.
  boundsMin = boundsMax = vertices.front();
  for (const Vector3& v : vertices) {
    boundsMin = Vector3::Min(boundsMin, v);
    boundsMax = Vector3::Max(boundsMax, v);
  }
}

namespace {
// The corners must run round the edge of the quad, since both triangles share the diagonal a to c.
// Each quad gets four vertices of its own, so its normal stays flat. A box's second quad has base
// 4 and indices 4, 6, 5 and 4, 7, 6.
void AddQuad(Mesh& m, Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 n) {
  int base = static_cast<int>(m.vertices.size());
  for (Vector3 v : {a, b, c, d}) {
    m.vertices.push_back(v);
    m.normals.push_back(n);
  }
  m.uv.insert(m.uv.end(), {Vector2(0, 0), Vector2(1, 0), Vector2(1, 1), Vector2(0, 1)});
  m.triangles.insert(m.triangles.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
}

// A cube of edge 1 centred on the origin: six quads, so 24 vertices and 36 indices.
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
    // Both loops include their end value. The last column repeats the first one's position with u
    // = 1 instead of 0, so the texture does not run backwards across the seam. 12 rings and 16
    // segments give 13 * 17 = 221 vertices.
    for (int j = 0; j <= segments; ++j) {
      float a = Mathf::PI * 2 * j / segments;
      Vector3 dir(std::cos(a), 0, std::sin(a));
      m->vertices.push_back(Vector3(dir.x * r, y, dir.z * r));
      // The horizontal part of a unit normal follows from ny. The max keeps a rounding error that
      // takes ny past 1 from making the root NaN.
      float nr = std::sqrt(std::max(0.0f, 1 - ny * ny));
      m->normals.push_back(Vector3(dir.x * nr, ny, dir.z * nr));
      m->uv.push_back(Vector2(static_cast<float>(j) / segments, t));
    }
  }
  int row = segments + 1;
  for (int i = 0; i < rings; ++i)
    for (int j = 0; j < segments; ++j) {
      // a and b lie on ring i, c and d above them on the next ring. With 16 segments a row is 17
      // long, so i = 1, j = 0 gives a = 17, b = 18, c = 34, d = 35.
      int a = i * row + j, b = a + 1, c = a + row, d = c + 1;
      m->triangles.insert(m->triangles.end(), {a, c, b, b, c, d});
    }
  return m;
}

std::shared_ptr<Mesh> MakeSphere() {
  return Revolve(12, 16, [](float t) {
    // phi runs from -90 to 90 degrees; t = 0.5 is the equator, with radius 0.5, height 0 and a
    // level normal.
    float phi = Mathf::PI * (t - 0.5f);
    return std::tuple<float, float, float>{0.5f * std::cos(phi), 0.5f * std::sin(phi), std::sin(phi)};
  });
}

std::shared_ptr<Mesh> MakeCapsule() {
  // Height 2, radius 0.5: two half spheres joined by a cylinder.
  return Revolve(16, 16, [](float t) {
    float phi = Mathf::PI * (t - 0.5f);
    // The shift flips sign at t = 0.5, which stretches the band between rings 7 and 8 into the
    // side. The ends land at y = -1 and 1.
    float y = 0.5f * std::sin(phi) + (t < 0.5f ? -0.5f : 0.5f);
    return std::tuple<float, float, float>{0.5f * std::cos(phi), y, std::sin(phi)};
  });
}

std::shared_ptr<Mesh> MakeCylinder() {
  auto m = Revolve(1, 16, [](float t) { return std::tuple<float, float, float>{0.5f, t * 2 - 1, 0.0f}; });
  // Closed at both ends (a wheel or a barrel seen end on is a disc, not a hole): a fan per cap
  // with its own vertices, so the caps are lit flat while the side stays round.
  const int segments = 16;
  for (float y : {-1.0f, 1.0f}) {
    const int centre = static_cast<int>(m->vertices.size());
    m->vertices.push_back(Vector3(0, y, 0));
    m->normals.push_back(Vector3(0, y, 0));
    m->uv.push_back(Vector2(0.5f, 0.5f));
    for (int j = 0; j <= segments; ++j) {
      const float a = Mathf::PI * 2 * j / segments;
      m->vertices.push_back(Vector3(0.5f * std::cos(a), y, 0.5f * std::sin(a)));
      m->normals.push_back(Vector3(0, y, 0));
      m->uv.push_back(Vector2(0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)));
    }
    for (int j = 0; j < segments; ++j) {
      const int a = centre + 1 + j, b = a + 1;
      // The order flips between the caps because the same angular direction looks reversed from
      // the other end.
      if (y > 0)
        m->triangles.insert(m->triangles.end(), {centre, b, a});
      else
        m->triangles.insert(m->triangles.end(), {centre, a, b});
    }
  }
  return m;
}

// Wavefront OBJ through tinyobjloader: positions, normals and uvs, polygons
// triangulated. Corners that share position, normal and uv share a vertex;
// a file without normals gets smooth ones from its faces.
std::shared_ptr<Asset> LoadObj(const std::string& path, std::string& error) {
  // The look comes from the MeshRenderer: a .mtl library the file names is read from beside it, unused.
  const size_t slash = path.find_last_of("/\\");
  const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash);
  tinyobj::attrib_t a;
  std::vector<tinyobj::shape_t> shapes;
  std::vector<tinyobj::material_t> materials;
  std::string warning, why;
  if (!tinyobj::LoadObj(&a, &shapes, &materials, &warning, &why, path.c_str(), folder.c_str(),
                        /*triangulate=*/true,
                        /*default_vcols_fallback=*/false)) {
    while (!why.empty() && (why.back() == '\n' || why.back() == '\r')) why.pop_back();
    error = path + ": " + (why.empty() ? std::string("cannot read the mesh file") : why);
    return nullptr;
  }
  // The library's arrays are flat, three floats per position or normal and two per uv; these
  // counts bound the index checks below.
  const size_t positions = a.vertices.size() / 3, normals = a.normals.size() / 3,
               uvs = a.texcoords.size() / 2;
  auto m = std::make_shared<Mesh>();
  // Maps each index triple to its mesh vertex. A cube with 8 positions and one normal per face
  // becomes 24 vertices, if each corner keeps one uv within its face.
  std::map<std::tuple<int, int, int>, int> corners;
  bool haveNormals = true;
  for (const tinyobj::shape_t& shape : shapes) {
    size_t at = 0;
    for (size_t f = 0; f < shape.mesh.num_face_vertices.size(); ++f) {
      const size_t n = shape.mesh.num_face_vertices[f];
      // The loop below takes exactly three indices per face; any other count would put at out of
      // step for the rest of the shape.
      if (n != 3) {
        error =
            path + ": shape \"" + shape.name + "\" face " + std::to_string(f + 1) + " does not triangulate";
        return nullptr;
      }
      for (size_t k = 0; k < 3; ++k, ++at) {
        const tinyobj::index_t& i = shape.mesh.indices[at];
        // A negative normal or uv index means the corner has none, which is allowed; a position is
        // required.
        if (i.vertex_index < 0 || static_cast<size_t>(i.vertex_index) >= positions ||
            (i.normal_index >= 0 && static_cast<size_t>(i.normal_index) >= normals) ||
            (i.texcoord_index >= 0 && static_cast<size_t>(i.texcoord_index) >= uvs)) {
          error = path + ": shape \"" + shape.name + "\" face " + std::to_string(f + 1) +
                  " refers to a missing vertex";
          return nullptr;
        }
        haveNormals = haveNormals && i.normal_index >= 0;
        auto key = std::make_tuple(i.vertex_index, i.normal_index, i.texcoord_index);
        // The current size is the index a new vertex is about to get. A known triple keeps its old
        // index and adds nothing.
        auto [it, fresh] = corners.try_emplace(key, static_cast<int>(m->vertices.size()));
        if (fresh) {
          const auto vi = static_cast<size_t>(i.vertex_index);
          Vector3 p(a.vertices[3 * vi], a.vertices[3 * vi + 1], a.vertices[3 * vi + 2]);
          // One NaN or infinity would spread into the bounds and the smoothed normals. The message
          // counts from 1, as OBJ files do.
          if (!p.IsFinite()) {
            error = path + ": vertex " + std::to_string(vi + 1) + " is not a finite position";
            return nullptr;
          }
          m->vertices.push_back(p);
          if (i.normal_index >= 0) {
            const auto ni = static_cast<size_t>(i.normal_index);
            m->normals.push_back(
                Vector3(a.normals[3 * ni], a.normals[3 * ni + 1], a.normals[3 * ni + 2]).normalized());
          } else {
            // Zero marks a missing normal for the smoothing pass and keeps the arrays the same
            // length.
            m->normals.push_back(Vector3::zero);
          }
          if (i.texcoord_index >= 0) {
            const auto ti = static_cast<size_t>(i.texcoord_index);
            m->uv.push_back(Vector2(a.texcoords[2 * ti], a.texcoords[2 * ti + 1]));
          } else {
            m->uv.push_back(Vector2(0, 0));
          }
        }
        m->triangles.push_back(it->second);
      }
    }
  }
  if (m->triangles.empty()) {
    error = path + ": the mesh file has no faces";
    return nullptr;
  }
  if (!haveNormals) {
    // Smooth normals: each corner without one takes the area-weighted sum of its faces'.
    std::vector<Vector3> sum(m->vertices.size(), Vector3::zero);
    for (size_t t = 0; t + 2 < m->triangles.size(); t += 3) {
      const auto i0 = static_cast<size_t>(m->triangles[t]), i1 = static_cast<size_t>(m->triangles[t + 1]),
                 i2 = static_cast<size_t>(m->triangles[t + 2]);
      // The cross product is twice as long as the face's area, so large faces weigh more: legs of
      // 2 and 3 at a right angle give length 6.
      Vector3 face = Vector3::Cross(m->vertices[i1] - m->vertices[i0], m->vertices[i2] - m->vertices[i0]);
      for (size_t v : {i0, i1, i2}) sum[v] += face;
    }
    // Non-zero normals from the file are kept. Where the sum is zero, as with faces of no area, up
    // stands in.
    for (size_t v = 0; v < m->vertices.size(); ++v)
      if (m->normals[v] == Vector3::zero)
        m->normals[v] = sum[v].sqrMagnitude() > 0 ? sum[v].normalized() : Vector3::up;
  }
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
  // The builders leave the bounds unset, so they are computed here. An unknown name leaves m null.
  if (m) m->RecalculateBounds();
  return m;
}

const AssetType& Mesh::StaticAssetType() {
  static const AssetType type{
      "Mesh", [](const std::string& fullPath, std::string& error) -> std::shared_ptr<Asset> {
        // "primitives/<name>" names a built-in shape; anything else is an OBJ file.
        auto slash = fullPath.rfind("primitives/");
        if (slash != std::string::npos) {
          // 11 is the length of "primitives/". In "assets/primitives/box" the match is at 7, so
          // the name starts at 18. A path containing that folder never reaches LoadObj, even when
          // the name is unknown.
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
