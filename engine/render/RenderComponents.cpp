/*
 * Turns the JSON fields of the render components into builders that add those components to scene
 * objects. Each loader starts from defaults, reads its fields over them, checks the values and
 * returns a lambda that holds the results by value. Checks and asset lookups are done in the
 * loader, so a mistake is reported at its field before the builder runs. RegisterRenderComponents
 * ties the loaders to the names they are found by.
 */
#include "engine/render/RenderComponents.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/SceneObject.h"
#include "engine/render/AnimationPlayer.h"
#include "engine/render/Camera.h"
#include "engine/render/Font.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/WorldText.h"
#include "engine/render/detail/Texture.h"

namespace engine {

using nlohmann::json;

namespace {

// Turns an asset lookup's error into one placed at the field that named it.
template <class F>
auto AtField(FieldReader& fields, std::string_view key, F&& load) {
  // The catch branch has no value to return, so this counts on Invalid not coming back. Other
  // exception types pass through untouched.
  try {
    return load();
  } catch (const AssetError& e) {
    fields.Invalid(key, e.what());
  }
}

// A number (both values equal) or a pair: [min, max] when `ordered`, else [first, last].
void ReadPair(FieldReader& fields, std::string_view key, glm::vec2& out, bool ordered) {
  // A missing field leaves `out` alone, so the caller's default stands.
  if (!fields.Has(key)) return;
  const json& raw = fields.Raw(key);
  if (raw.is_number()) {
    // A single number fills both ends: 2 becomes (2, 2), a range with no spread.
    out = glm::vec2(fields.Number(key, raw));
  } else if (raw.is_array() && raw.size() == 2 && raw[0].is_number() && raw[1].is_number()) {
    out = {fields.Number(key, raw[0]), fields.Number(key, raw[1])};
  } else {
    fields.Fail(key, ordered ? "a number or [min, max]" : "a number or [first, last]");
  }
  // [3, 1] is refused for a range such as lifetime, but is fine for size, where it means shrinking
  // from 3 to 1.
  if (ordered && out.x > out.y) fields.Invalid(key, "min is above max");
}

void ReadColors(FieldReader& fields, std::string_view key, std::vector<glm::vec4>& out) {
  if (!fields.Has(key)) return;
  const json& raw = fields.Raw(key);
  if (!raw.is_array() || raw.empty()) fields.Fail(key, "a non-empty array of colours");
  // Collected apart from `out`, so the given colours replace the default list instead of being
  // added to it.
  std::vector<glm::vec4> colors;
  for (size_t i = 0; i < raw.size(); ++i) {
    // Each entry is read as a one-field object so it gets the usual colour forms and errors.
    const std::string index = std::to_string(i);
    // The third entry of "colors" becomes {"2": ...}, read under a path that ends in "/colors", so
    // an error points at the entry and not just the array.
    const json wrapper = {{index, raw[i]}};
    FieldReader entry(wrapper, fields.Where() + "/" + std::string(key), fields.ObjectName());
    glm::vec4 c{1.0f};
    entry.Read(index, c);
    colors.push_back(c);
  }
  out = std::move(colors);
}

void RequirePositive(FieldReader& fields, std::string_view key, float value) {
  // Written as a negated comparison so that NaN, which fails every comparison, is refused along
  // with 0 and negatives.
  if (!(value > 0)) fields.Invalid(key, "must be above 0");
}

void RequireNotNegative(FieldReader& fields, std::string_view key, float value) {
  if (value < 0) fields.Invalid(key, "must not be negative");
}

// The mesh is read first because the bevel check depends on it. The names in the list are separate
// from those MeshName gives, so a new mesh has to be added in both places.
ComponentBuilder MeshRendererLoader(FieldReader& f) {
  BuiltinMesh mesh = BuiltinMesh::Box;
  f.ReadEnum("mesh", mesh,
             {{"box", BuiltinMesh::Box},
              {"plane", BuiltinMesh::Plane},
              {"cylinder", BuiltinMesh::Cylinder},
              {"sphere", BuiltinMesh::Sphere},
              {"quad", BuiltinMesh::Quad}});
  Material m;
  f.Read("color", m.color);
  f.Read("lit", m.lit);
  f.Read("transparent", m.transparent);
  f.Read("bevel", m.bevel);
  if (!(m.bevel >= 0.0f)) f.Invalid("bevel", "must be a width in world units, 0 or more");
  if (m.bevel > 0.0f && mesh != BuiltinMesh::Box) f.Invalid("bevel", "only a box has edges to shade");
  f.ReadEnum("surface", m.surface, {{"plain", Surface::Plain}, {"water", Surface::Water}});
  bool castsShadow = false, receivesShadow = false;
  f.Read("castsShadow", castsShadow);
  f.Read("receivesShadow", receivesShadow);
  std::string texture;
  f.Read("texture", texture);
  // The name is looked up once, here, and the builder carries only the id. Without a texture the
  // id stays -1, the plain colour.
  if (!texture.empty()) m.texture = AtField(f, "texture", [&] { return TextureLibrary::Require(texture); });
  return {[mesh, m, castsShadow, receivesShadow](SceneObject& o) {
            auto& r = o.AddComponent<MeshRenderer>();
            r.mesh = mesh;
            r.material = m;
            r.castsShadow = castsShadow;
            r.receivesShadow = receivesShadow;
          },
          {}};
}

ComponentBuilder CameraLoader(FieldReader& f) {
  // Gathers the settings so the lambda can capture them in one copy. The builder assigns every one
  // of them, so a field left out gets the default written here, whatever Camera's own is.
  struct Lens {
    float fieldOfView = 60.0f, nearClip = 0.3f, farClip = 1000.0f, orthographicSize = 5.0f, widthKeptBelow = 0.0f;
    bool orthographic = false, main = false;
    glm::vec4 clearColor{0.45f, 0.7f, 0.95f, 1.0f};
    Fog fog;
  } c;
  f.Read("fieldOfView", c.fieldOfView);
  f.Read("near", c.nearClip);
  f.Read("far", c.farClip);
  f.Read("orthographic", c.orthographic);
  f.Read("orthographicSize", c.orthographicSize);
  f.Read("clearColor", c.clearColor);
  f.Read("main", c.main);
  f.Read("widthKeptBelow", c.widthKeptBelow);
  if (!(c.widthKeptBelow >= 0))
    f.Invalid("widthKeptBelow", "must be an aspect ratio (width / height) above 0, or 0 for none");
  if (!(c.fieldOfView > 0 && c.fieldOfView < 180)) f.Invalid("fieldOfView", "must lie between 0 and 180 degrees");
  RequirePositive(f, "near", c.nearClip);
  // Compared with the near value as read, default included: "far": 0.2 alone fails against the
  // default near of 0.3.
  if (!(c.farClip > c.nearClip)) f.Invalid("far", "must be beyond \"near\"");
  RequirePositive(f, "orthographicSize", c.orthographicSize);
  if (f.Has("fog")) {
    FieldReader fog = f.Object("fog");
    // The presence of a "fog" object switches fog on, even if it sets nothing and the default
    // colour and distances stay.
    c.fog.enabled = true;
    // Fog keeps three channels but is read as a four-channel colour; the alpha is dropped
    // afterwards. Starting from the default keeps it when "color" is absent.
    glm::vec4 color(c.fog.color, 1.0f);
    fog.Read("color", color);
    c.fog.color = glm::vec3(color);
    fog.Read("start", c.fog.start);
    fog.Read("end", c.fog.end);
    if (!(c.fog.end > c.fog.start)) fog.Invalid("end", "must be beyond \"start\"");
    // The nested object has a reader of its own, so its fields are checked here, after the last
    // read.
    fog.CheckAllRead();
  }
  return {[c](SceneObject& o) {
            auto& camera = o.AddComponent<Camera>();
            camera.fieldOfView = c.fieldOfView;
            camera.widthKeptBelow = c.widthKeptBelow;
            camera.nearClip = c.nearClip;
            camera.farClip = c.farClip;
            camera.orthographic = c.orthographic;
            camera.orthographicSize = c.orthographicSize;
            camera.clearColor = c.clearColor;
            camera.fog = c.fog;
            if (c.main) camera.SetAsMain();
          },
          {}};
}

ComponentBuilder LightLoader(FieldReader& f) {
  // Both are read as RGBA, but the light keeps only RGB, so an alpha given in the file has no
  // effect.
  glm::vec4 color{1.0f}, ambient{0.35f, 0.35f, 0.35f, 1.0f};
  float intensity = 1.0f;
  f.Read("color", color);
  f.Read("intensity", intensity);
  f.Read("ambient", ambient);
  RequireNotNegative(f, "intensity", intensity);
  return {[=](SceneObject& o) {
            auto& light = o.AddComponent<Light>();
            light.color = glm::vec3(color);
            light.intensity = intensity;
            light.ambient = glm::vec3(ambient);
          },
          {}};
}

ComponentBuilder ParticleEffectLoader(FieldReader& f) {
  ParticleSettings s;
  f.Read("burst", s.burst);
  f.Read("rate", s.rate);
  f.Read("duration", s.duration);
  f.Read("loop", s.loop);
  // Lifetime and speed are ranges and must be in order; size below is a first and last value and
  // may run either way.
  ReadPair(f, "lifetime", s.lifetime, true);
  ReadPair(f, "speed", s.speed, true);
  f.Read("direction", s.direction);
  f.Read("spread", s.spread);
  f.Read("area", s.area);
  ReadPair(f, "size", s.size, false);
  ReadColors(f, "colors", s.colors);
  ReadColors(f, "colorOverLife", s.colorOverLife);
  f.Read("gravity", s.gravity);
  f.Read("drag", s.drag);
  f.Read("spin", s.spin);
  f.ReadEnum("shape", s.shape,
             {{"soft", ParticleShape::Soft}, {"square", ParticleShape::Square}, {"spark", ParticleShape::Spark}});
  f.Read("additive", s.additive);
  f.Read("playOnStart", s.playOnStart);
  if (s.burst < 0) f.Invalid("burst", "must not be negative");
  RequireNotNegative(f, "rate", s.rate);
  // Negative values are already ruled out, so two zeros are the one way left to emit nothing. The
  // error is placed at "burst" although either field would cure it.
  if (s.burst == 0 && s.rate == 0) f.Invalid("burst", "an effect needs a \"burst\" or a \"rate\" to emit anything");
  RequirePositive(f, "duration", s.duration);
  // The minimum is enough to check, here and for speed, since ReadPair has made sure the maximum
  // is no smaller.
  RequirePositive(f, "lifetime", s.lifetime.x);
  RequireNotNegative(f, "speed", s.speed.x);
  // A length is tested instead of exact zero because a nearly zero vector gives no dependable axis
  // for the cone either.
  if (glm::length(s.direction) < 1e-6f) f.Invalid("direction", "must not be zero");
  if (s.spread < 0 || s.spread > 180) f.Invalid("spread", "must lie between 0 and 180 degrees");
  // Size isn't ordered, so either end could be the negative one and both are tested.
  if (s.size.x < 0 || s.size.y < 0) f.Invalid("size", "must not be negative");
  RequireNotNegative(f, "drag", s.drag);
  return {[s](SceneObject& o) { o.AddComponent<ParticleEffect>().Configure(s); }, {}};
}

ComponentBuilder AnimationPlayerLoader(FieldReader& f) {
  std::string path;
  f.Read("clip", path);
  if (path.empty()) f.Fail("clip", "the resource path of an animation clip");
  auto clip = AtField(f, "clip", [&] { return AnimationClip::Load(path); });
  // Tracks that name a target need a child at that path, so the requirement is passed on to the
  // reader; those with an empty target name no child.
  for (const auto& track : clip->Tracks())
    if (!track.target.empty()) f.RequireChildPath(track.target);
  bool playOnStart = false;
  float speed = 1.0f;
  f.Read("playOnStart", playOnStart);
  f.Read("speed", speed);
  // The clip was loaded once above; the lambda holds on to it, so building an object doesn't load
  // it again.
  return {[clip, playOnStart, speed](SceneObject& o) {
            auto& player = o.AddComponent<AnimationPlayer>();
            player.playOnStart = playOnStart;
            player.speed = speed;
            player.SetClip(clip);
          },
          {}};
}

ComponentBuilder WorldTextLoader(FieldReader& f) {
  std::string text, fontPath;
  float size = 1.0f;
  TextStyle style;
  TextAlign align = TextAlign::Center;
  f.Read("text", text);
  f.Read("font", fontPath);
  f.Read("size", size);
  f.Read("color", style.color);
  f.Read("outlineColor", style.outlineColor);
  f.Read("outline", style.outline);
  // The message spells the limit out as 0.1, so it has to be changed together with kMaxOutline.
  if (style.outline < 0 || style.outline > TextStyle::kMaxOutline)
    f.Invalid("outline", "must lie between 0 and 0.1 (a share of the line height)");
  f.ReadEnum("align", align, {{"left", TextAlign::Left}, {"center", TextAlign::Center}, {"right", TextAlign::Right}});
  RequirePositive(f, "size", size);
  // With no path given, the default font is used. The builder keeps a bare pointer, so the font
  // must outlive the builder and the texts it makes.
  Font* font = AtField(f, "font", [&] { return fontPath.empty() ? &Font::Default() : &Font::Load(fontPath); });
  return {[=](SceneObject& o) {
            auto& t = o.AddComponent<WorldText>();
            t.font = font;
            t.size = size;
            t.style = style;
            t.align = align;
            t.SetText(text);
          },
          {}};
}

}  // namespace

// Has to run before any of these names is looked up. The strings are what component data must use,
// so renaming one breaks the data that names it.
void RegisterRenderComponents() {
  ComponentRegistry::Register("MeshRenderer", MeshRendererLoader);
  ComponentRegistry::Register("Camera", CameraLoader);
  ComponentRegistry::Register("Light", LightLoader);
  ComponentRegistry::Register("ParticleEffect", ParticleEffectLoader);
  ComponentRegistry::Register("AnimationPlayer", AnimationPlayerLoader);
  ComponentRegistry::Register("WorldText", WorldTextLoader);
}

}  // namespace engine
