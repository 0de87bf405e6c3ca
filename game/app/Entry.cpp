#include "game/app/Entry.h"

#include "game/app/AssetCheck.h"
#include "game/app/BrinGameManager.h"
#include "game/ui/GlobalCanvas.h"

void Entry::Start() {
  Init();
  // A start-up that met a broken asset opens nothing: the game stops at the end of this frame.
  if (!AssetCheck::Broken()) Show();
}

void Entry::Init() { BrinGameManager::Instance()->Init(); }

void Entry::Show() { GlobalCanvas::Instance()->OpenUI("BootScreenUI", UILayer::Middle); }
