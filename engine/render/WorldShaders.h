#pragma once

// The shaders of the world's surroundings: the sky, the water and the blob
// shadows. The water and the shadows take the mesh shader's vertex stage; the
// fragment stages follow shaders::kFogFunctions. GLES 3.0 subset, no version line.

namespace engine::shaders {

// A triangle over the whole screen at the far plane; the view direction of
// each pixel decides its colour. The horizon row is exactly the fog colour, so
// fogged ground meets the sky without a step.
inline constexpr const char* kSkyVertex = R"(
layout(location = 0) in vec2 aCorner;
uniform mat4 uInverseRotationProjection;
out vec3 vDirection;
void main() {
  vec4 far = uInverseRotationProjection * vec4(aCorner, 1.0, 1.0);
  vDirection = far.xyz / far.w;
  gl_Position = vec4(aCorner, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(
in vec3 vDirection;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uSunDirection;  // the way the light travels
out vec4 fragColor;
void main() {
  vec3 d = normalize(vDirection);
  float up = max(d.y, 0.0);
  // Pale near the horizon, deepening upwards; the curve is smooth at both ends.
  vec3 sky = mix(uHorizon, uZenith, smoothstep(0.0, 0.55, sqrt(up)));
  // A soft warm glow around the sun, fading out before the horizon.
  float sun = max(dot(d, -uSunDirection), 0.0);
  sky += vec3(1.0, 0.93, 0.75) * (0.25 * pow(sun, 24.0) + 0.5 * pow(sun, 600.0)) * smoothstep(0.0, 0.2, up);
  fragColor = vec4(sky, 1.0);
}
)";

// Water: moving ripples in the normal, the sky's colour at grazing angles, the
// sun's highlight, and foam along every rectangle standing in it.
inline constexpr int kMaxFoamRects = 8;

inline constexpr const char* kWaterFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec3 vSized;
flat in vec3 vHalfSize;
uniform float uTime;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uSkyColor;
uniform int uFoamCount;
uniform vec4 uFoam[8];  // min x, min z, max x, max z
out vec4 fragColor;

vec2 Wave(vec2 p, vec2 dir, float wavelength, float speed, float height) {
  float k = 6.2831 / wavelength;
  float phase = k * dot(p, dir) - speed * k * uTime;
  return dir * (height * k * cos(phase));  // slope of height * sin(phase)
}

float Foam(vec2 p) {
  float nearest = 1e6;
  for (int i = 0; i < 8; ++i) {
    if (i >= uFoamCount) break;
    vec4 r = uFoam[i];
    vec2 c = 0.5 * (r.xy + r.zw);
    vec2 h = 0.5 * (r.zw - r.xy);
    vec2 q = abs(p - c) - h;
    nearest = min(nearest, length(max(q, 0.0)) + min(max(q.x, q.y), 0.0));
  }
  // A broken band that laps outwards from the edge.
  float lap = 0.5 + 0.5 * sin(p.x * 1.7 + p.y * 1.3 + uTime * 2.3) * sin(p.x * 0.9 - p.y * 2.1 - uTime * 1.7);
  float band = 0.9 + 0.6 * lap;
  return (1.0 - smoothstep(0.0, band, nearest)) * step(0.0, nearest + 0.05);
}

void main() {
  vec2 p = vWorld.xz;
  float far = distance(vWorld, uCameraPosition);
  // Ripples smaller than a pixel far off would shimmer in bands: they calm down with distance.
  vec2 slope = (Wave(p, vec2(0.8, 0.6), 7.0, 1.4, 0.08) + Wave(p, vec2(-0.55, 0.83), 2.9, 0.9, 0.03)) *
               (1.0 - 0.85 * smoothstep(40.0, 200.0, far));
  vec3 n = normalize(vec3(-slope.x, 1.0, -slope.y));
  vec3 toEye = normalize(uCameraPosition - vWorld);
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
  float fog = FogAmount(vWorld);
  // Foam is too small to see far off: far water skips it.
  if (far < 200.0) rgb = mix(rgb, vec3(0.96, 0.99, 1.0), 0.85 * Foam(p));
  fragColor = vec4(mix(rgb, uFogColor, fog), 1.0);
}
)";

// A blob shadow on a unit plane: a rounded square that fades out to its rim.
inline constexpr const char* kShadowFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec3 vSized;
flat in vec3 vHalfSize;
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
