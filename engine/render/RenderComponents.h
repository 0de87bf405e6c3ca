#pragma once

namespace engine {

/// Lets templates carry "MeshRenderer", "Camera", "Light", "ParticleEffect",
/// "AnimationPlayer" and "WorldText". Call once before loading any template.
void RegisterRenderComponents();

}  // namespace engine
