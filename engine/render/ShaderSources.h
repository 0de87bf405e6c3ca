#pragma once

// The renderer's shaders, one source each for desktop GL 3.3 and GLES 3.0: no
// version line (Shader puts the right one in front), only what both accept.

namespace engine::shaders {

// Fog as a shared block: linear in the distance from the camera.
#define SLABWAY_FOG_GLSL                                                              \
  "uniform vec3 uCameraPosition;\n"                                                   \
  "uniform vec4 uFog;  // start, end, on (0/1), unused\n"                             \
  "uniform vec3 uFogColor;\n"                                                         \
  "float FogAmount(vec3 world) {\n"                                                   \
  "  float d = distance(world, uCameraPosition);\n"                                   \
  "  return uFog.z * clamp((d - uFog.x) / max(uFog.y - uFog.x, 0.0001), 0.0, 1.0);\n" \
  "}\n"

inline constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec4 aColor;
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec3 vSized;  // the vertex in object space at world size: a box spans ±half its size
flat out vec3 vHalfSize;
void main() {
  mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
  vec4 world = model * vec4(aPosition, 1.0);
  // Normals of a rotated, scaled object: divide by the squared scale per axis
  // (the inverse transpose of rotation * scale, without inverting a matrix).
  mat3 linear = mat3(model);
  vec3 scale2 = vec3(dot(linear[0], linear[0]), dot(linear[1], linear[1]), dot(linear[2], linear[2]));
  vNormal = linear * (aNormal / max(scale2, vec3(1e-12)));
  vHalfSize = 0.5 * sqrt(scale2);
  vSized = aPosition * sqrt(scale2);
  vWorld = world.xyz;
  vUv = aUv;
  vColor = aColor;
  gl_Position = uViewProjection * world;
}
)";

// What the mesh shader's vertex stage hands a fragment stage: the mesh's own and those of the
// water, the foam and the shadows, which take the same vertex stage.
#define SLABWAY_MESH_INPUTS_GLSL \
  "in vec3 vWorld;\n"            \
  "in vec3 vNormal;\n"           \
  "in vec2 vUv;\n"               \
  "in vec4 vColor;\n"            \
  "in vec3 vSized;\n"            \
  "flat in vec3 vHalfSize;\n"

inline constexpr const char* kMeshInputs = SLABWAY_MESH_INPUTS_GLSL;

inline constexpr const char* kMeshFragment = SLABWAY_FOG_GLSL SLABWAY_MESH_INPUTS_GLSL R"(
uniform sampler2D uTexture;
uniform int uLit;
uniform float uBevel;  // world units of shaded edge on a box; 0: none
uniform vec3 uLightDirection;  // the way the light travels
uniform vec3 uLightColor;
uniform vec3 uAmbient;
out vec4 fragColor;
void main() {
  vec4 base = vColor * texture(uTexture, vUv);
  vec3 rgb = base.rgb;
  if (uBevel > 0.0) {
    // On a face one of the three distances to the sides is zero (the face's
    // own); the middle one is the distance to the nearest edge of the face.
    vec3 d = max(vHalfSize - abs(vSized), vec3(0.0));
    float lo = min(d.x, min(d.y, d.z));
    float hi = max(d.x, max(d.y, d.z));
    float edge = d.x + d.y + d.z - lo - hi;
    rgb *= mix(0.5, 1.0, smoothstep(0.0, uBevel, edge)) * mix(0.9, 1.0, smoothstep(uBevel, 3.0 * uBevel, edge));
  }
  if (uLit == 1) {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    rgb *= uAmbient + uLightColor * max(dot(n, -uLightDirection), 0.0);
  }
  fragColor = vec4(mix(rgb, uFogColor, FogAmount(vWorld)), base.a);
}
)";

// A quad in the world, its corners given where they are: position, texture
// coordinates and colour, passed on as they are (PassQuad) for the fog and
// the fragment stage. The text's, the particles' and the UI sprites' vertex
// stages begin with it.
#define SLABWAY_QUAD_VERTEX_GLSL                              \
  "layout(location = 0) in vec3 aPosition;\n"                 \
  "layout(location = 1) in vec2 aUv;\n"                       \
  "layout(location = 2) in vec4 aColor;\n"                    \
  "uniform mat4 uViewProjection;\n"                           \
  "out vec3 vWorld;\n"                                        \
  "out vec2 vUv;\n"                                           \
  "out vec4 vColor;\n"                                        \
  "void PassQuad() {\n"                                       \
  "  vWorld = aPosition;\n"                                   \
  "  vUv = aUv;\n"                                            \
  "  vColor = aColor;\n"                                      \
  "  gl_Position = uViewProjection * vec4(aPosition, 1.0);\n" \
  "}\n"

// What a quad's fragment stage receives from PassQuad, after the fog.
#define SLABWAY_QUAD_FRAGMENT_GLSL \
  SLABWAY_FOG_GLSL                 \
  "in vec3 vWorld;\n"              \
  "in vec2 vUv;\n"                 \
  "in vec4 vColor;\n"

inline constexpr const char* kTextVertex = SLABWAY_QUAD_VERTEX_GLSL R"(
layout(location = 3) in vec4 aOutlineColor;
layout(location = 4) in float aOutline;
layout(location = 5) in float aWeight;
out vec4 vOutlineColor;
out float vOutline;
out float vWeight;
void main() {
  PassQuad();
  vWeight = aWeight;
  vOutlineColor = aOutlineColor;
  vOutline = aOutline;
}
)";

inline constexpr const char* kTextFragment = SLABWAY_QUAD_FRAGMENT_GLSL R"(
in vec4 vOutlineColor;
in float vOutline;
in float vWeight;
uniform sampler2D uAtlas;
out vec4 fragColor;
void main() {
  // The atlas holds distances: 0.5 on the glyph's edge, less outside it.
  // Smoothing over one screen pixel keeps edges sharp at any size.
  float d = texture(uAtlas, vUv).r;
  float w = max(fwidth(d) * 0.75, 0.001);
  float fillEdge = 0.5 - vWeight;
  float fill = smoothstep(fillEdge - w, fillEdge + w, d);
  float edge = fillEdge - vOutline;
  float coverage = vOutline > 0.0 ? smoothstep(edge - w, edge + w, d) : fill;
  if (coverage <= 0.0) discard;
  vec4 paint = vOutline > 0.0 ? mix(vOutlineColor, vColor, fill) : vColor;
  fragColor = vec4(mix(paint.rgb, uFogColor, FogAmount(vWorld)), paint.a * coverage);
}
)";

inline constexpr const char* kParticleVertex = SLABWAY_QUAD_VERTEX_GLSL R"(
layout(location = 3) in vec2 aLook;  // shape, additive (0/1)
flat out vec2 vShape;
void main() {
  PassQuad();
  vShape = aLook;
}
)";

inline constexpr const char* kParticleFragment = SLABWAY_QUAD_FRAGMENT_GLSL R"(
flat in vec2 vShape;
out vec4 fragColor;
void main() {
  vec2 p = vUv * 2.0 - 1.0;
  float a;
  if (vShape.x < 0.5) {
    a = exp(-3.5 * dot(p, p)) * (1.0 - smoothstep(0.8, 1.0, length(p)));
  } else if (vShape.x < 1.5) {
    a = 1.0;
  } else {
    vec2 q = abs(p);
    float rays = max(exp(-q.y * 14.0) * (1.0 - q.x), exp(-q.x * 14.0) * (1.0 - q.y));
    a = clamp(rays + exp(-dot(p, p) * 10.0), 0.0, 1.0);
  }
  a *= vColor.a;
  if (a <= 0.002) discard;
  float fog = FogAmount(vWorld);
  // Premultiplied output: alpha 0 adds light, alpha a covers what is behind.
  if (vShape.y > 0.5) {
    fragColor = vec4(vColor.rgb * a * (1.0 - fog), 0.0);
  } else {
    fragColor = vec4(mix(vColor.rgb, uFogColor, fog) * a, a);
  }
}
)";

// The UI's sprites: an image tinted by the vertex colour, fogged where a
// canvas stands in the world.
inline constexpr const char* kSpriteVertex = SLABWAY_QUAD_VERTEX_GLSL R"(
void main() {
  PassQuad();
}
)";

inline constexpr const char* kSpriteFragment = SLABWAY_QUAD_FRAGMENT_GLSL R"(
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
  vec4 paint = vColor * texture(uTexture, vUv);
  fragColor = vec4(mix(paint.rgb, uFogColor, FogAmount(vWorld)), paint.a);
}
)";

// For the world's other shaders (WorldShaders.h) to put in front of theirs.
inline constexpr const char* kFogFunctions = SLABWAY_FOG_GLSL;

#undef SLABWAY_QUAD_FRAGMENT_GLSL
#undef SLABWAY_QUAD_VERTEX_GLSL
#undef SLABWAY_FOG_GLSL

}  // namespace engine::shaders
