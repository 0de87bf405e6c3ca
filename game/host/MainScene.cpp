/*
 * Brings the main scene to life and answers whether the game can start from it.
 */
#include "game/host/MainScene.h"

#include "engine/assets/Resources.h"
#include "engine/core/Scene.h"
#include "game/core/AssetCheck.h"
#include "game/host/Entry.h"

bool LoadMainScene(engine::Scene& scene) {
  constexpr const char* kFile = "Scenes/Main.json";
  const engine::SceneFile* main = engine::Resources::LoadScene("Scenes/Main");
  if (!main) {
    AssetCheck::NotLoaded();
    return false;
  }
  // The checks below look at the live scene, so a false from them leaves the objects already added
  // in it.
  main->Instantiate(scene);
  bool entry = false;
  for (const auto& root : scene.Roots()) entry = entry || root->GetComponentInChildren<Entry>(true);
  if (!entry) {
    AssetCheck::Missing(kFile, "no object has the Entry component (the game's start-up)");
    return false;
  }
  if (!scene.MainCamera()) {
    AssetCheck::Missing(kFile, "no Camera is marked \"main\"");
    return false;
  }
  return true;
}
