/*
 * Turns the scene into a RenderFrame on the CPU once per frame and passes it to the GL backend if
 * there is one. Run calls Build, which must set the camera, the frustum and the light before
 * meshes, texts and particles are gathered, since culling and depth sorting read them. The scene's
 * layers then build from the finished frame, and a digest of the whole can spare the draw. Batches
 * outlive the frame: only their instances are cleared, and the draw order refers to them by index.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/RenderLayer.h"
#include "engine/render/Screen.h"
#include "engine/render/WorldShaders.h"
#include "engine/render/WorldText.h"
#include "engine/render/detail/GlBackend.h"
#include "engine/render/detail/GlFunctions.h"
#include "engine/render/detail/TextDrawer.h"

namespace engine {

namespace {

template <class T>
bool Drawn(const T& c, const Scene& scene) {
  // Most renderers are pooled and hidden: the cheaper test first.
  return c.IsActiveAndEnabled() && &c.GetScene() == &scene;
}

// Starting capacities only: the vectors still grow past them when a scene needs more.
void ReserveFrame(RenderFrame& f) {
  f.batches.reserve(32);
  f.drawOrder.reserve(32);
  f.textVertices.reserve(6 * 1024);
  f.textRuns.reserve(8);
  f.particles.reserve(2048);
  f.shadows.reserve(512);
  f.foam.reserve(128);
}

}  // namespace

Renderer::Renderer(Scene& scene, gl::Dialect dialect) : scene_(scene), backend_(std::make_unique<GlBackend>(dialect)) {
  ReserveFrame(frame_);
  fonts_.reserve(8);
  layers_.reserve(4);
}

// Leaves backend_ null, which Run takes as a frame that is built and counted but not drawn.
Renderer::Renderer(Scene& scene) : scene_(scene) {
  ReserveFrame(frame_);
  fonts_.reserve(8);
  layers_.reserve(4);
}

// Defaulted here because GlBackend is only forward-declared in the header, and unique_ptr needs
// the complete type to delete it.
Renderer::~Renderer() = default;

void Renderer::Run(float) {
  // The last built frame and its statistics stay readable while held, and a pending Redraw() waits
  // until the hold ends.
  if (held_) {
    drew_ = false;
    return;
  }
  Build();
  // Layers may come and go between frames, so these pointers are good for this Run only. They are
  // gathered before the digest, which reads them too.
  layers_.clear();
  for (RenderLayer* layer : Registered<RenderLayer>::All())
    if (&layer->LayerScene() == &scene_) layers_.push_back(layer);
  for (RenderLayer* layer : layers_) layer->Build(frame_);
  drew_ = backend_ != nullptr;
  if (skipUnchanged_) {
    const std::uint64_t digest = Digest();
    // redraw_ starts true, so the first frame is drawn whatever its digest. The digest is stored
    // even when nothing is drawn.
    drew_ = drew_ && (redraw_ || digest != lastDigest_);
    lastDigest_ = digest;
  }
  redraw_ = false;
  if (drew_) backend_->Draw(frame_, Screen::Width(), Screen::Height(), layers_);
}

std::uint64_t Renderer::Digest() const {
  FrameDigest digest;
  digest.Add(Screen::Width(), Screen::Height(), frame_.view, frame_.projection, frame_.clearColor,
             frame_.lightDirection, frame_.lightColor, frame_.ambient, frame_.fog, frame_.fogColor, frame_.hasCamera,
             frame_.sky);
  bool water = false;
  // Goes by the draw order, so batches left empty this frame do not count.
  for (int i : frame_.drawOrder) {
    const MeshBatch& b = frame_.batches[static_cast<size_t>(i)];
    digest.Add(b.mesh, b.texture, b.lit, b.transparent, b.bevel, b.surface);
    digest.AddAll(b.instances);
    water = water || b.surface == Surface::Water;
  }
  // Water moves by itself: a frame that shows some is never the same as the last.
  if (water) digest.Add(frame_.time);
  digest.AddAll(frame_.shadows);
  digest.AddAll(frame_.foam);
  digest.AddAll(frame_.textVertices);
  for (const TextRun& run : frame_.textRuns) {
    digest.Add(run.font, run.first, run.count);
  }
  digest.AddAll(frame_.particles);
  for (const RenderLayer* layer : layers_) layer->AddToDigest(digest);
  return digest.Value();
}

// Finds the batch for this look or adds one. Colour is not part of the match, as each instance
// carries its own. The reference holds only until the next call, because adding a batch can move
// the vector's elements.
MeshBatch& Renderer::BatchFor(const Material& material, BuiltinMesh mesh) {
  const auto fits = [&](const MeshBatch& b) {
    return b.mesh == mesh && b.texture == material.texture && b.lit == material.lit &&
           b.transparent == material.transparent && b.bevel == material.bevel && b.surface == material.surface;
  };
  // Runs of objects share a batch (a road of kerbs, a stack of bricks): the last one is tried first.
  if (lastBatch_ < frame_.batches.size() && fits(frame_.batches[lastBatch_])) return frame_.batches[lastBatch_];
  for (size_t i = 0; i < frame_.batches.size(); ++i)
    if (fits(frame_.batches[i])) {
      lastBatch_ = i;
      return frame_.batches[i];
    }
  // Taken before the vector grows, so it is the new batch's index: with 5 batches present, the new
  // one sits at 5.
  lastBatch_ = frame_.batches.size();
  MeshBatch& b = frame_.batches.emplace_back();
  b.mesh = mesh;
  b.texture = material.texture;
  b.lit = material.lit;
  b.transparent = material.transparent;
  b.bevel = material.bevel;
  b.surface = material.surface;
  b.instances.reserve(256);
  return b;
}

void Renderer::Build() {
  stats_ = {};
  for (MeshBatch& b : frame_.batches) {
    b.instances.clear();
    // The lowest float, so the first instance's depth replaces it even when that depth is
    // negative.
    b.farthest = -std::numeric_limits<float>::max();
  }
  frame_.drawOrder.clear();
  frame_.textVertices.clear();
  frame_.textRuns.clear();
  frame_.particles.clear();
  frame_.shadows.clear();
  frame_.foam.clear();
  frame_.time = static_cast<float>(Time::SinceStart());

  auto* camera = dynamic_cast<Camera*>(scene_.MainCamera());
  frame_.hasCamera = camera && camera->IsActiveAndEnabled();
  // Without a camera the lists stay empty and the counts zero. The warning comes once per
  // renderer, since its flag is not reset.
  if (!frame_.hasCamera) {
    frame_.clearColor = {0, 0, 0, 1};
    if (!warnedNoCamera_) {
      Log::Warning("render: the scene has no active main camera; add a Camera with \"main\": true");
      warnedNoCamera_ = true;
    }
    return;
  }
  const Transform& eye = camera->GetTransform();
  frame_.view = camera->ViewMatrix();
  frame_.projection = camera->ProjectionMatrix();
  frame_.cameraPosition = eye.Position();
  const glm::quat rotation = eye.Rotation();
  frame_.cameraRight = rotation * glm::vec3(1, 0, 0);
  frame_.cameraUp = rotation * glm::vec3(0, 1, 0);
  // The camera looks along its local +Z. Depths below are measured along this axis, not as
  // straight-line distance from the eye.
  const glm::vec3 forward = rotation * glm::vec3(0, 0, 1);
  frame_.clearColor = camera->clearColor;
  // The view's six planes straight from the view-projection matrix's rows (Gribb & Hartmann).
  const glm::mat4 m = glm::transpose(frame_.projection * frame_.view);
  // Left, right, bottom, top, near, far. A point is inside the left plane when x >= -w in clip
  // space, which is row 3 plus row 0 giving at least zero.
  frustum_ = {m[3] + m[0], m[3] - m[0], m[3] + m[1], m[3] - m[1], m[3] + m[2], m[3] - m[2]};
  // With unit normals a plane's dot product is a distance in world units, which Visible can
  // compare with a radius.
  for (glm::vec4& plane : frustum_) plane /= glm::length(glm::vec3(plane));
  frame_.fog = {camera->fog.start, camera->fog.end, camera->fog.enabled ? 1.0f : 0.0f, 0.0f};
  frame_.fogColor = camera->fog.color;
  frame_.sky = camera->fog.enabled;

  // With no light these make the mesh shader multiply by 1 + 0, so lit surfaces keep their own
  // colour. Otherwise the first active light of this scene is used and the rest are ignored.
  frame_.lightColor = glm::vec3(0.0f);
  frame_.ambient = glm::vec3(1.0f);
  for (const Light* light : Registered<Light>::All())
    if (Drawn(*light, scene_)) {
      frame_.lightDirection = light->Direction();
      frame_.lightColor = light->color * light->intensity;
      frame_.ambient = light->ambient;
      break;
    }

  AddMeshes(forward);
  AddTexts();
  AddParticles(forward);
  // One call per batch and text run, one each for particles, shadows and sky when present: 3
  // batches, 1 run and all three make 7.
  stats_.drawCalls = static_cast<int>(frame_.drawOrder.size() + frame_.textRuns.size()) +
                     (frame_.particles.empty() ? 0 : 1) + (frame_.shadows.empty() ? 0 : 1) + (frame_.sky ? 1 : 0);
  // Adds to what AddMeshes counted: three vertices per text triangle, two triangles per particle
  // quad.
  stats_.triangles += static_cast<int>(frame_.textVertices.size() / 3 + frame_.particles.size() * 2);
}

namespace {

// A sphere in world space (centre, radius) around a local one under `model`.
glm::vec4 WorldSphere(const glm::mat4& model, glm::vec3 localCentre, float localRadius) {
  const glm::vec3 centre(model * glm::vec4(localCentre, 1.0f));
  // The columns' lengths are the scales per axis. The largest one keeps the sphere around an
  // unevenly scaled object: scales 1, 2, 3 and radius 0.5 give 1.5.
  const float scale = std::sqrt(
      std::max({glm::dot(glm::vec3(model[0]), glm::vec3(model[0])), glm::dot(glm::vec3(model[1]), glm::vec3(model[1])),
                glm::dot(glm::vec3(model[2]), glm::vec3(model[2]))}));
  return {centre, localRadius * scale};
}

}  // namespace

// Drops a sphere only when its centre is more than a radius outside one plane: with radius 2, a
// distance of -1.5 stays and -2.5 goes. A sphere beyond a corner of the view can still pass, which
// costs a draw but loses nothing visible.
bool Renderer::Visible(glm::vec4 sphere) const {
  const glm::vec3 centre(sphere);
  for (const glm::vec4& plane : frustum_)
    if (glm::dot(glm::vec3(plane), centre) + plane.w < -sphere.w) return false;
  return true;
}

bool Renderer::Visible(const glm::mat4& model, glm::vec3 localCentre, float localRadius) const {
  return Visible(WorldSphere(model, localCentre, localRadius));
}

void Renderer::AddMeshes(const glm::vec3& forward) {
  const glm::vec3 eye = frame_.cameraPosition;
  shadows_.Clear();
  for (MeshRenderer* r : Registered<MeshRenderer>::All()) {
    if (!Drawn(*r, scene_)) continue;
    const Transform& t = r->GetTransform();
    const std::uint64_t stamp = t.ChangeStamp();
    // Shadows fall from and on objects out of view too.
    if (r->castsShadow || r->receivesShadow) {
      const glm::mat4& model = t.LocalToWorld(stamp);
      if (r->castsShadow) shadows_.AddCaster(model, r->mesh);
      if (r->receivesShadow) shadows_.AddReceiver(model, r->mesh);
    }
    if (r->material.surface == Surface::Water) shadows_.SetWater(t.LocalToWorld(stamp)[3].y);
    // The world sphere is kept on the component and recomputed only when the transform's stamp or
    // the mesh changes, so a still object costs just the plane tests.
    if (!r->boundsValid_ || stamp != r->boundsStamp_ || r->mesh != r->boundsMesh_) {
      r->bounds_ = WorldSphere(t.LocalToWorld(), glm::vec3(0.0f), BoundingRadius(r->mesh));
      r->boundsStamp_ = stamp;
      r->boundsMesh_ = r->mesh;
      r->boundsValid_ = true;
    }
    if (!Visible(r->bounds_)) {
      ++stats_.culled;
      continue;
    }
    const glm::mat4& model = t.LocalToWorld(stamp);
    MeshBatch& batch = BatchFor(r->material, r->mesh);
    batch.instances.push_back({model, r->material.color});
    // Batches are ordered among themselves by their farthest instance.
    if (batch.transparent) batch.farthest = std::max(batch.farthest, glm::dot(glm::vec3(model[3]) - eye, forward));
    ++stats_.objects;
  }
  // Waits until the loop has gathered every caster, receiver and the water, which may be
  // registered in any order. A black light gives no direction to go by, so shadows then fall
  // straight down.
  shadows_.Build(frame_, frame_.lightColor == glm::vec3(0.0f) ? glm::vec3(0, -1, 0) : frame_.lightDirection, eye,
                 shaders::kMaxFoamRects);
  stats_.triangles += 2 * static_cast<int>(frame_.shadows.size());
  const auto depth = [&](const MeshInstance& m) { return glm::dot(glm::vec3(m.model[3]) - eye, forward); };
  for (size_t i = 0; i < frame_.batches.size(); ++i) {
    MeshBatch& b = frame_.batches[i];
    if (b.instances.empty()) continue;
    stats_.triangles += TriangleCount(b.mesh) * static_cast<int>(b.instances.size());
    if (b.transparent)
      std::sort(b.instances.begin(), b.instances.end(),
                [&](const MeshInstance& a, const MeshInstance& c) { return depth(a) > depth(c); });
    else if (b.surface == Surface::Plain)
      frame_.drawOrder.push_back(static_cast<int>(i));
  }
  // Water last of the opaque: its costly pixels are shaded only where nothing stands over them.
  for (size_t i = 0; i < frame_.batches.size(); ++i)
    if (!frame_.batches[i].transparent && frame_.batches[i].surface != Surface::Plain &&
        !frame_.batches[i].instances.empty())
      frame_.drawOrder.push_back(static_cast<int>(i));
  // Marks where the transparent batches begin, so the sort below leaves the opaque order alone.
  // With plain batches 0 and 2, water 1, and transparent 3 and 4 whose farthest are 5 and 9, the
  // result is 0, 2, 1, 4, 3.
  const size_t opaque = frame_.drawOrder.size();
  for (size_t i = 0; i < frame_.batches.size(); ++i)
    if (frame_.batches[i].transparent && !frame_.batches[i].instances.empty())
      frame_.drawOrder.push_back(static_cast<int>(i));
  std::sort(frame_.drawOrder.begin() + static_cast<std::ptrdiff_t>(opaque), frame_.drawOrder.end(), [&](int a, int b) {
    return frame_.batches[static_cast<size_t>(a)].farthest > frame_.batches[static_cast<size_t>(b)].farthest;
  });
}

// Collects the distinct fonts first, then walks all texts once per font, so that each font's
// vertices lie together and make a single run.
void Renderer::AddTexts() {
  fonts_.clear();
  for (WorldText* t : Registered<WorldText>::All())
    if (Drawn(*t, scene_) && std::find(fonts_.begin(), fonts_.end(), t->font) == fonts_.end())
      fonts_.push_back(t->font);
  for (Font* font : fonts_) {
    TextRun run{font, static_cast<std::uint32_t>(frame_.textVertices.size()), 0};
    for (WorldText* t : Registered<WorldText>::All()) {
      if (t->font != font || !Drawn(*t, scene_)) continue;
      const auto& glyphs = t->Glyphs();
      if (glyphs.empty()) continue;
      const glm::mat4 model = t->GetTransform().LocalToWorld();
      const TextExtent extent = t->Extent();
      // Left-aligned text extends right from its origin and right-aligned text left, so the
      // sphere's centre moves by half the width. A left-aligned block 4 wide and 3 high with size
      // 1 gets centre x 2 and radius 2.5 + 1 = 3.5.
      const float centre = t->align == TextAlign::Left    ? extent.width / 2
                           : t->align == TextAlign::Right ? -extent.width / 2
                                                          : 0.0f;
      // Half the block's diagonal, plus a line for the glyphs' margins.
      if (!Visible(model, {centre, 0, 0}, 0.5f * std::hypot(extent.width, extent.height) + t->size)) {
        ++stats_.culled;
        continue;
      }
      TextDrawer::Append(glyphs, model, t->style, frame_.textVertices);
      ++stats_.objects;
    }
    run.count = static_cast<std::uint32_t>(frame_.textVertices.size()) - run.first;
    // A font whose texts were all culled or empty leaves no run, hence no empty draw call.
    if (run.count) frame_.textRuns.push_back(run);
  }
}

void Renderer::AddParticles(const glm::vec3& forward) {
  for (const ParticleEffect* e : Registered<ParticleEffect>::All()) {
    if (!Drawn(*e, scene_) || e->ParticleCount() == 0) continue;
    const ParticleSettings& s = e->Settings();
    const float shape = static_cast<float>(s.shape);
    const float additive = s.additive ? 1.0f : 0.0f;
    const size_t before = frame_.particles.size();
    for (const auto& p : e->Particles()) {
      const float size = e->SizeOf(p);
      // Positions are already in world space, hence the identity matrix. The full width as radius
      // covers the quad at any rotation: a square 2 wide reaches only about 1.41 from its centre.
      if (Visible(glm::mat4(1.0f), p.position, size))
        frame_.particles.push_back({glm::vec4(p.position, size), e->ColorOf(p), {p.rotation, shape, additive, 0}});
    }
    // The effect counts once, as drawn if at least one particle passed.
    if (frame_.particles.size() > before)
      ++stats_.objects;
    else
      ++stats_.culled;
  }
  const glm::vec3 eye = frame_.cameraPosition;
  // Particles of all effects are sorted together so that overlapping effects blend in depth order;
  // each carries its own shape and blend mode for this.
  std::sort(
      frame_.particles.begin(), frame_.particles.end(), [&](const ParticleInstance& a, const ParticleInstance& b) {
        return glm::dot(glm::vec3(a.centerSize) - eye, forward) > glm::dot(glm::vec3(b.centerSize) - eye, forward);
      });
}

}  // namespace engine
