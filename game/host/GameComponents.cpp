/*
 * Tells the engine's component registry how to build the components that templates name. The
 * engine's own groups are registered first, then the game's, which share one helper because they
 * read no fields.
 */
#include "game/host/GameComponents.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/audio/AudioComponents.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/render/RenderComponents.h"
#include "engine/ui/UiComponents.h"
#include "game/host/Entry.h"
#include "game/level/EndColl.h"
#include "game/level/EndSceneItem.h"
#include "game/level/ItemScript.h"
#include "game/player/Brick.h"
#include "game/player/CameraScript.h"
#include "game/player/CountLabel.h"
#include "game/player/Player.h"
#include "game/ui/BootScreenUI.h"
#include "game/ui/ContinueUI.h"
#include "game/ui/EndUI.h"
#include "game/ui/MainUI.h"
#include "game/ui/RunHUD.h"

namespace {

// The game's components carry no template fields: their owners set them up
// through Init, so a field in a template is a mistake the loader reports.
template <class T>
void RegisterPlain(const char* name) {
  // The type is fixed by the template argument, so the lambdas capture nothing. The reader is left
  // untouched, and the builder's second part stays empty; its first part just adds a T to the
  // object.
  engine::ComponentRegistry::Register(name, [](engine::FieldReader&) {
    return engine::ComponentBuilder{[](engine::SceneObject& o) { o.AddComponent<T>(); }, {}};
  });
}

}  // namespace

void RegisterAllComponents() {
  engine::RegisterPhysicsComponents();
  engine::RegisterRenderComponents();
  engine::RegisterAudioComponents();
  engine::RegisterUiComponents();
  // The string is the name a template uses, so renaming a class does not require changing it, but
  // changing the string breaks templates that use it. A new component needs its own line here.
  RegisterPlain<Entry>("Entry");
  RegisterPlain<Player>("Player");
  RegisterPlain<Brick>("Brick");
  RegisterPlain<ItemScript>("ItemScript");
  RegisterPlain<EndSceneItem>("EndSceneItem");
  RegisterPlain<EndColl>("EndColl");
  RegisterPlain<CameraScript>("CameraScript");
  RegisterPlain<CountLabel>("CountLabel");
  RegisterPlain<BootScreenUI>("BootScreenUI");
  RegisterPlain<MainUI>("MainUI");
  RegisterPlain<ContinueUI>("ContinueUI");
  RegisterPlain<EndUI>("EndUI");
  RegisterPlain<RunHUD>("RunHUD");
}
