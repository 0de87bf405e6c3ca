/*
 * Tells the player to EndPlay when any collider enters the trigger.
 */
#include "game/level/EndColl.h"

#include "game/level/SceneManger.h"
#include "game/player/Player.h"

void EndColl::OnTriggerEnter(engine::Collider& /*other*/) { SceneManger::Instance()->Player->EndPlay(); }
