#pragma once

namespace engine {
class Scene;
}

/// Adds the objects of the main scene "Scenes/Main" to `scene` and checks what
/// the game needs of it: the object with the Entry (nothing starts without it)
/// and the main camera. False, reported through AssetCheck, when one is missing.
bool LoadMainScene(engine::Scene& scene);
