#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

/// The meshes the engine draws without any model file.
enum class BuiltinMesh : std::uint8_t { Box, Plane, Cylinder, Sphere, Quad };
inline constexpr int kBuiltinMeshCount = 5;

/// What a surface is shaded as: most are plain; water moves, shines and foams
/// along what stands in it (the renderer's water look).
enum class Surface : std::uint8_t { Plain, Water };

struct MeshVertex {
  glm::vec3 position;
  glm::vec3 normal;
  glm::vec2 uv;
};

/// Triangles whose corners turn right-handed about the outward normal.
struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<std::uint16_t> indices;
  /// Flat meshes (plane, quad) are seen from both sides.
  bool doubleSided = false;
};

/// Unit size, centred on the origin: box 1×1×1; plane 1×1 in XZ facing +y;
/// quad 1×1 in XY facing −z (towards a camera looking along +z); cylinder and
/// sphere 1 across, the cylinder 1 tall along y. Scale the object to size it.
MeshData BuildMesh(BuiltinMesh mesh);

/// Triangles in one copy of the mesh (built once, then remembered).
int TriangleCount(BuiltinMesh mesh);
/// Radius of the sphere around the origin that holds the unit-sized mesh.
float BoundingRadius(BuiltinMesh mesh);

std::string_view MeshName(BuiltinMesh mesh);
std::optional<BuiltinMesh> MeshFromName(std::string_view name);

}  // namespace engine
