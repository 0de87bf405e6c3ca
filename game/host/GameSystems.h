#pragma once

namespace engine {
class Scene;
}

/// Adds the engine systems every game scene runs with, in frame-phase order:
/// the pointer, the UI's input, physics and tweens. Drawing is added by the
/// caller that has a GL context. Loads the collision layers first, since
/// templates name them.
void AddGameSystems(engine::Scene& scene);
