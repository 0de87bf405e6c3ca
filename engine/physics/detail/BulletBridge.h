#pragma once

#include <btBulletDynamicsCommon.h>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Transform.h"

namespace engine {

// What a Bullet object's user index says it is; its user pointer is then the
// RigidBody or the Collider, and its second user index the collision layer
// (-1: it meets nothing).
enum BulletObjectKind : int { kBodyObject = 1, kStaticObject = 2, kTriggerObject = 3 };

inline btVector3 ToBullet(glm::vec3 v) { return {v.x, v.y, v.z}; }
inline btQuaternion ToBullet(glm::quat q) { return {q.x, q.y, q.z, q.w}; }
inline glm::vec3 ToGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline glm::quat ToGlm(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }

/// The object's world position and rotation; Bullet frames carry no scale.
inline btTransform WorldPose(const Transform& t) { return btTransform(ToBullet(t.Rotation()), ToBullet(t.Position())); }

}  // namespace engine
