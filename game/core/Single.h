#pragma once

#include <memory>

namespace SolvForever {

/// Singleton of a plain class, made on first use and kept until the game
/// session ends (GameSession::DestroySingletons). T declares `friend class SolvForever::Single<T>;` so that its
/// protected constructor can be reached from here.
template <class T>
class Single {
 public:
  static T* Instance() {
    if (!instance_) instance_.reset(new T());
    return instance_.get();
  }
  /// Destroys the instance, so the next Instance() builds a fresh one. The game
  /// session calls it for every singleton at start-up and teardown.
  static void DestroyInstance() { instance_.reset(); }

 protected:
  Single() = default;

 private:
  static inline std::unique_ptr<T> instance_;
};

}  // namespace SolvForever
