#pragma once

#include <memory>
#include <stdexcept>

namespace engine {

/// Base of everything a handle can point at. The liveness token is shared
/// with every Handle; destroying the object clears it, so handles read null.
class Trackable {
 public:
  Trackable() : alive_(std::make_shared<bool>(true)) {}
  Trackable(const Trackable&) = delete;
  Trackable& operator=(const Trackable&) = delete;
  virtual ~Trackable() { *alive_ = false; }

  const std::shared_ptr<bool>& AliveToken() const { return alive_; }

 private:
  std::shared_ptr<bool> alive_;
};

/// A checked weak reference: Get() returns null once the object is destroyed.
/// Copying a handle never allocates.
template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}
  Handle(T* object) : object_(object) {
    if (object) alive_ = object->AliveToken();
  }
  template <class U>
  Handle(const Handle<U>& other) : object_(other.Get()) {
    if (object_) alive_ = object_->AliveToken();
  }

  T* Get() const { return alive_ && *alive_ ? object_ : nullptr; }
  /// The object; a null or destroyed one throws (test the handle first).
  T* operator->() const { return &Deref(); }
  T& operator*() const { return Deref(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Handle& other) const { return Get() == other.Get(); }
  bool operator==(const T* other) const { return Get() == other; }
  void Reset() {
    object_ = nullptr;
    alive_.reset();
  }

 private:
  T& Deref() const {
    T* object = Get();
    if (!object) throw std::logic_error("Handle: the object is null or was destroyed; test the handle before using it");
    return *object;
  }

  T* object_ = nullptr;
  std::shared_ptr<bool> alive_;
};

}  // namespace engine
