#pragma once

#include <algorithm>
#include <vector>

namespace engine {

/// Keeps every live T in one list for the systems that walk them each frame
/// (the renderer). A member of T: it joins on construction, leaves on
/// destruction, so the list never holds a dangling pointer. Creation order.
template <class T>
class Registered {
 public:
  explicit Registered(T* self) : self_(self) { All().push_back(self); }
  ~Registered() { std::erase(All(), self_); }
  Registered(const Registered&) = delete;
  Registered& operator=(const Registered&) = delete;

  static std::vector<T*>& All() {
    static std::vector<T*> all;
    return all;
  }

 private:
  T* self_;
};

}  // namespace engine
