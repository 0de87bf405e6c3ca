/*
 * Gives the light's direction as its forward axis at unit length.
 */
#include "engine/render/Light.h"

#include "engine/core/Transform.h"

namespace engine {

glm::vec3 Light::Direction() const { return glm::normalize(GetTransform().Forward()); }

}  // namespace engine
