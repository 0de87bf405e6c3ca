#pragma once

#include <cstdint>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/render/MeshData.h"
#include "engine/render/Registered.h"

namespace engine {

/// How a mesh's surface looks.
struct Material {
  /// Linear RGBA, 0..1; alpha counts only when `transparent`.
  glm::vec4 color{1.0f};
  /// TextureLibrary id, multiplied with `color`; -1 for a plain colour.
  int texture = -1;
  /// Shaded by the scene's light; unlit shows `color` as it is.
  bool lit = true;
  /// Blended over what is behind it, drawn after every opaque object.
  bool transparent = false;
  /// Width in world units of the darkened band along a box's edges, so that
  /// stacked boxes read as separate blocks; 0 for none.
  float bevel = 0.0f;
  Surface surface = Surface::Plain;
};

/// Draws one built-in mesh with the object's world transform. Objects with the
/// same mesh, texture, lit, transparent flags and bevel share one instanced draw call
/// whatever their colours.
class MeshRenderer : public Component {
 public:
  BuiltinMesh mesh = BuiltinMesh::Box;
  Material material;
  /// Lays a soft blob shadow of its footprint on the highest receiver below it.
  bool castsShadow = false;
  /// A top face that blob shadows fall on (the road, a tile, the water).
  bool receivesShadow = false;

 private:
  friend class Renderer;
  Registered<MeshRenderer> registered_{this};
  // The renderer's world bounding sphere (centre, radius) for the mesh and
  // transform stamp it was worked out at: most objects never move, and each
  // frame tests every one of them against the view.
  glm::vec4 bounds_{0.0f};
  std::uint64_t boundsStamp_ = 0;
  BuiltinMesh boundsMesh_ = BuiltinMesh::Box;
  bool boundsValid_ = false;
};

}  // namespace engine
