#pragma once

#include <stdexcept>
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeName.h"

namespace SolvEngine {

/// Singleton of a scene component: the first Instance() makes an object named
/// "Singleton" + the type's name in the active scene and adds a T to it. An
/// instance whose object was destroyed counts as missing and is made again.
/// A T placed in a scene by hand is never the instance.
template <class T>
class SingleMono : public engine::Component {
 public:
  static T* Instance() {
    if (!instance_) {
      engine::Scene* scene = engine::Scene::Active();
      if (!scene)
        throw std::logic_error(std::string(engine::TypeName<T>()) + "::Instance(): no scene is alive to hold it");
      // The game never loads a second scene, so "surviving scene changes"
      // is simply living in the one scene for the whole process.
      engine::SceneObject& holder = scene->CreateObject("Singleton" + std::string(engine::TypeName<T>()));
      instance_ = &holder.AddComponent<T>();
    }
    return instance_.Get();
  }

 private:
  static inline engine::Handle<T> instance_;
};

}  // namespace SolvEngine
