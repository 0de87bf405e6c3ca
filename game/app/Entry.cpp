#include "game/app/Entry.h"

#include "game/app/BrinGameManager.h"
#include "game/ui/GlobalCanvas.h"

void Entry::Start() {
  Init();
  Show();
}

void Entry::Init() { BrinGameManager::Instance()->Init(); }

void Entry::Show() { GlobalCanvas::Instance()->OpenUI("BootScreenUI", UILayer::Middle); }
