#pragma once

// The shaders of the world's surroundings: the sky, the water, its foam and the
// blob shadows. The water, the foam and the shadows take the mesh shader's vertex stage; the
// fragment stages follow shaders::kFogFunctions and shaders::kMeshInputs. GLES 3.0 subset, no version line.

namespace engine::shaders {

// The sky: a grid over the whole screen at the far plane, drawn only where
// nothing covers it. Each corner takes its colour from its view direction and
// the pixels between blend them, so a sky pixel costs no more than a flat one.
// One row of corners lies on the horizon, where the colour is exactly the fog
// colour (as it is everywhere below it), so fogged ground meets the sky without a step.
inline constexpr const char* kSkyVertex = R"(
layout(location = 0) in vec2 aCorner;
uniform mat4 uInverseRotationProjection;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uSunDirection;  // the way the light travels
out vec3 vColor;
void main() {
  vec4 far = uInverseRotationProjection * vec4(aCorner, 1.0, 1.0);
  vec3 d = normalize(far.xyz / far.w);
  float up = max(d.y, 0.0);
  // Pale near the horizon, deepening upwards; the curve is smooth at both ends.
  vec3 sky = mix(uHorizon, uZenith, smoothstep(0.0, 0.55, sqrt(up)));
  // A soft warm glow around the sun, fading out before the horizon.
  float sun = max(dot(d, -uSunDirection), 0.0);
  sky += vec3(1.0, 0.93, 0.75) * (0.25 * pow(sun, 24.0)) * smoothstep(0.0, 0.2, up);
  vColor = sky;
  gl_Position = vec4(aCorner, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(
in vec3 vColor;
out vec4 fragColor;
void main() { fragColor = vec4(vColor, 1.0); }
)";

// The sky grid: rows of corners evenly down the screen, plus one on the horizon.
inline constexpr int kSkyColumns = 4;
inline constexpr int kSkyRows = 16;

// Water: moving ripples in the normal, the sky's colour at grazing angles and
// the sun's highlight. The foam round what stands in it is drawn over it (kFoamFragment).
inline constexpr const char* kWaterFragment = R"(
uniform float uTime;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uSkyColor;
out vec4 fragColor;

vec2 Wave(vec2 p, vec2 dir, float wavelength, float speed, float height) {
  float k = 6.2831 / wavelength;
  float phase = k * dot(p, dir) - speed * k * uTime;
  return dir * (height * k * cos(phase));  // slope of height * sin(phase)
}

void main() {
  vec2 p = vWorld.xz;
  float far = distance(vWorld, uCameraPosition);
  // Ripples smaller than a pixel far off would shimmer in bands: they calm down with distance.
  vec2 slope = (Wave(p, vec2(0.8, 0.6), 7.0, 1.4, 0.08) + Wave(p, vec2(-0.55, 0.83), 2.9, 0.9, 0.03)) *
               (1.0 - 0.85 * smoothstep(40.0, 200.0, far));
  vec3 n = normalize(vec3(-slope.x, 1.0, -slope.y));
  vec3 toEye = (uCameraPosition - vWorld) / far;
  float grazing = 1.0 - max(dot(n, toEye), 0.0);
  float fresnel = grazing * grazing * grazing;
  vec3 body = vColor.rgb * (uAmbient + uLightColor * max(dot(n, -uLightDirection), 0.0));
  vec3 rgb = mix(body, uSkyColor, min(fresnel, 0.65));
  // The sun's glint, and crests catching a little light of their own.
  float glint = max(dot(reflect(-toEye, n), -uLightDirection), 0.0);
  glint *= glint;
  glint *= glint;
  glint *= glint;
  rgb += uLightColor * (glint * glint * 0.9) + vec3(0.06, 0.09, 0.1) * smoothstep(0.05, 0.2, abs(slope.x + slope.y));
  fragColor = vec4(mix(rgb, uFogColor, FogAmount(vWorld)), 1.0);
}
)";

// Foam round one rectangle standing in the water: a unit plane on the water,
// kFoamReach wider than the rectangle on every side, blended over it. Only the
// pixels near something in the water pay for it.
inline constexpr int kMaxFoamRects = 32;
inline constexpr float kFoamReach = 1.6f;  // past the widest band below

inline constexpr const char* kFoamFragment = R"(
uniform float uTime;
uniform float uReach;
out vec4 fragColor;
void main() {
  vec2 p = vWorld.xz;
  // How far outside the rectangle; inside it (round a turned rock, say) the foam is whole.
  vec2 q = abs(vSized.xz) - (vHalfSize.xz - uReach);
  float nearest = length(max(q, 0.0));
  // A broken band that laps outwards from the edge.
  float lap = 0.5 + 0.5 * sin(p.x * 1.7 + p.y * 1.3 + uTime * 2.3) * sin(p.x * 0.9 - p.y * 2.1 - uTime * 1.7);
  float band = 0.9 + 0.6 * lap;
  float a = vColor.a * (1.0 - smoothstep(0.0, band, nearest));
  if (a <= 0.003) discard;
  fragColor = vec4(mix(vColor.rgb, uFogColor, FogAmount(vWorld)), a);
}
)";

// A blob shadow on a unit plane: a rounded square that fades out to its rim.
inline constexpr const char* kShadowFragment = R"(
out vec4 fragColor;
void main() {
  vec2 q = abs(vUv * 2.0 - 1.0);
  float d = pow(pow(q.x, 4.0) + pow(q.y, 4.0), 0.25);
  float a = vColor.a * (1.0 - smoothstep(0.45, 1.0, d)) * (1.0 - FogAmount(vWorld));
  if (a <= 0.003) discard;
  fragColor = vec4(vColor.rgb, a);
}
)";

}  // namespace engine::shaders
