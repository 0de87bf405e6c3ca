#pragma once

namespace engine {

/// Registers "RigidBody", "BoxCollider", "SphereCollider" and "HingeJoint"
/// for templates. Collider layers are looked up in CollisionLayers::Current()
/// as templates load, so set the layers first.
void RegisterPhysicsComponents();

}  // namespace engine
