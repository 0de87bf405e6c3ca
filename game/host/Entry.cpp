#include "game/host/Entry.h"

#include "game/canvas/GlobalCanvas.h"
#include "game/core/AssetCheck.h"
#include "game/host/BrinGameManager.h"

void Entry::Start() {
  Init();
  // A start-up that met a broken asset opens nothing: the game stops at the end of this frame.
  if (!AssetCheck::Broken()) Show();
}

void Entry::Init() { BrinGameManager::Instance()->Init(); }

void Entry::Show() { GlobalCanvas::Instance()->OpenUI("BootScreenUI", UILayer::Middle); }
