/*
 * Generates the built-in meshes in code and answers questions about them by enum value. BuildMesh
 * picks a generator, which appends corners with AddVertex and joins them with AddTriangle, so
 * winding is settled in one place. Vertices are made afresh on each call; TriangleCount keeps only
 * the counts. Names, counts and the enum share one numbering.
 */
#include "engine/render/MeshData.h"

#include <array>
#include <cmath>

#include <glm/gtc/constants.hpp>

namespace engine {

namespace {

// Indexed by enum value, so the order must follow BuiltinMesh; MeshFromName casts a position here
// back to the enum.
constexpr std::array<std::string_view, kBuiltinMeshCount> kNames = {"box", "plane", "cylinder", "sphere", "quad"};

// Returns the new vertex's index. With 16-bit indices a mesh can hold 65536 vertices; the sphere,
// the largest here, has 187.
std::uint16_t AddVertex(MeshData& m, glm::vec3 p, glm::vec3 n, glm::vec2 uv) {
  m.vertices.push_back({p, n, uv});
  return static_cast<std::uint16_t>(m.vertices.size() - 1);
}

// Orders the corners so they turn right-handed about their normals, whatever
// order the generator produced them in.
void AddTriangle(MeshData& m, std::uint16_t a, std::uint16_t b, std::uint16_t c) {
  const MeshVertex& va = m.vertices[a];
  const MeshVertex& vb = m.vertices[b];
  const MeshVertex& vc = m.vertices[c];
  glm::vec3 face = glm::cross(vb.position - va.position, vc.position - va.position);
  // For the plane's first triangle the cross product is (0, -1, 0) and the summed normals are (0,
  // 3, 0): the dot product is -3, so b and c trade places.
  if (glm::dot(face, va.normal + vb.normal + vc.normal) < 0) std::swap(b, c);
  m.indices.insert(m.indices.end(), {a, b, c});
}

// A flat unit square centred at `centre`, spanned by `u` and `v` (half sizes).
void AddFace(MeshData& m, glm::vec3 centre, glm::vec3 u, glm::vec3 v, glm::vec3 normal) {
  auto i0 = AddVertex(m, centre - u - v, normal, {0, 0});
  auto i1 = AddVertex(m, centre + u - v, normal, {1, 0});
  auto i2 = AddVertex(m, centre + u + v, normal, {1, 1});
  auto i3 = AddVertex(m, centre - u + v, normal, {0, 1});
  AddTriangle(m, i0, i1, i2);
  AddTriangle(m, i0, i2, i3);
}

// A shared corner could hold only one normal, so each face brings its own four: 24 vertices, 12
// triangles.
MeshData Box() {
  MeshData m;
  const glm::vec3 x{0.5f, 0, 0}, y{0, 0.5f, 0}, z{0, 0, 0.5f};
  AddFace(m, x, -z, y, {1, 0, 0});
  AddFace(m, -x, z, y, {-1, 0, 0});
  AddFace(m, y, x, -z, {0, 1, 0});
  AddFace(m, -y, x, z, {0, -1, 0});
  AddFace(m, z, x, y, {0, 0, 1});
  AddFace(m, -z, -x, y, {0, 0, -1});
  return m;
}

MeshData Cylinder() {
  constexpr int kSegments = 24;
  MeshData m;
  for (int cap = 0; cap < 2; ++cap) {
    const float y = cap ? 0.5f : -0.5f;
    const glm::vec3 n{0, cap ? 1.0f : -1.0f, 0};
    auto centre = AddVertex(m, {0, y, 0}, n, {0.5f, 0.5f});
    const auto first = static_cast<std::uint16_t>(m.vertices.size());
    // A 25th vertex repeats the first one's place, so the triangle loop can use i + 1 without
    // wrapping.
    for (int i = 0; i <= kSegments; ++i) {
      float a = glm::two_pi<float>() * static_cast<float>(i) / kSegments;
      AddVertex(m, {0.5f * std::cos(a), y, 0.5f * std::sin(a)}, n,
                {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
    }
    for (int i = 0; i < kSegments; ++i)
      AddTriangle(m, centre, static_cast<std::uint16_t>(first + i), static_cast<std::uint16_t>(first + i + 1));
  }
  // The cap rims can't be reused, as their normals point along y. The doubled seam lets u end at 1
  // where it began at 0.
  const auto side = static_cast<std::uint16_t>(m.vertices.size());
  for (int i = 0; i <= kSegments; ++i) {
    float t = static_cast<float>(i) / kSegments;
    float a = glm::two_pi<float>() * t;
    glm::vec3 n{std::cos(a), 0, std::sin(a)};
    AddVertex(m, 0.5f * n + glm::vec3(0, -0.5f, 0), n, {t, 0});
    AddVertex(m, 0.5f * n + glm::vec3(0, 0.5f, 0), n, {t, 1});
  }
  for (int i = 0; i < kSegments; ++i) {
    // Vertices alternate bottom and top: b0 and b0 + 1 are column i, b0 + 2 and b0 + 3 the next.
    auto b0 = static_cast<std::uint16_t>(side + 2 * i);
    AddTriangle(m, b0, static_cast<std::uint16_t>(b0 + 2), static_cast<std::uint16_t>(b0 + 3));
    AddTriangle(m, b0, static_cast<std::uint16_t>(b0 + 3), static_cast<std::uint16_t>(b0 + 1));
  }
  return m;
}

MeshData Sphere() {
  constexpr int kRings = 10, kSegments = 16;
  MeshData m;
  for (int r = 0; r <= kRings; ++r) {
    float v = static_cast<float>(r) / kRings;
    float polar = glm::pi<float>() * v;
    for (int s = 0; s <= kSegments; ++s) {
      float u = static_cast<float>(s) / kSegments;
      float a = glm::two_pi<float>() * u;
      // Ring 0 is the bottom pole and ring 10 the top, so v grows upwards.
      glm::vec3 n{std::sin(polar) * std::cos(a), -std::cos(polar), std::sin(polar) * std::sin(a)};
      AddVertex(m, 0.5f * n, n, {u, v});
    }
  }
  for (int r = 0; r < kRings; ++r)
    for (int s = 0; s < kSegments; ++s) {
      // Each ring holds 17 vertices, seam included: r = 1, s = 2 gives i0 = 19 and, one ring up,
      // i1 = 36.
      auto i0 = static_cast<std::uint16_t>(r * (kSegments + 1) + s);
      auto i1 = static_cast<std::uint16_t>(i0 + kSegments + 1);
      // The poles' degenerate triangles are skipped.
      if (r != 0) AddTriangle(m, i0, static_cast<std::uint16_t>(i0 + 1), static_cast<std::uint16_t>(i1 + 1));
      if (r != kRings - 1) AddTriangle(m, i0, static_cast<std::uint16_t>(i1 + 1), i1);
    }
  return m;
}

}  // namespace

MeshData BuildMesh(BuiltinMesh mesh) {
  MeshData m;
  switch (mesh) {
    case BuiltinMesh::Box:
      return Box();
    case BuiltinMesh::Plane:
      AddFace(m, {0, 0, 0}, {0.5f, 0, 0}, {0, 0, 0.5f}, {0, 1, 0});
      m.doubleSided = true;
      return m;
    case BuiltinMesh::Quad:
      // u runs along +x and v along +y, so a texture reads upright from the front.
      AddFace(m, {0, 0, 0}, {0.5f, 0, 0}, {0, 0.5f, 0}, {0, 0, -1});
      m.doubleSided = true;
      return m;
    case BuiltinMesh::Cylinder:
      return Cylinder();
    case BuiltinMesh::Sphere:
      return Sphere();
  }
  return m;
}

// The first call builds every mesh to count it (12, 2, 96, 288 and 2 in enum order); later calls
// only index the array.
int TriangleCount(BuiltinMesh mesh) {
  static const std::array<int, kBuiltinMeshCount> counts = [] {
    std::array<int, kBuiltinMeshCount> c{};
    for (int i = 0; i < kBuiltinMeshCount; ++i)
      c[static_cast<size_t>(i)] = static_cast<int>(BuildMesh(static_cast<BuiltinMesh>(i)).indices.size() / 3);
    return c;
  }();
  return counts[static_cast<size_t>(mesh)];
}

// The decimals are rounded up (0.86603 to 0.8661) so that the corners stay inside the sphere.
float BoundingRadius(BuiltinMesh mesh) {
  switch (mesh) {
    case BuiltinMesh::Box:
      return 0.8661f;  // half the diagonal of the unit cube
    case BuiltinMesh::Sphere:
      return 0.5f;
    default:
      return 0.7072f;  // plane, quad, cylinder: half the diagonal of a unit square
  }
}

std::string_view MeshName(BuiltinMesh mesh) { return kNames[static_cast<size_t>(mesh)]; }

std::optional<BuiltinMesh> MeshFromName(std::string_view name) {
  for (size_t i = 0; i < kNames.size(); ++i)
    if (kNames[i] == name) return static_cast<BuiltinMesh>(i);
  return std::nullopt;
}

}  // namespace engine
