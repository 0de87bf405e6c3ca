#pragma once

#include <functional>
#include <utility>
#include <vector>

/// A callback list: Invoke calls every added callback, in the order added.
template <class... Args>
class Multicast {
 public:
  void Add(std::function<void(Args...)> callback) {
    if (callback) callbacks_.push_back(std::move(callback));
  }
  bool Empty() const { return callbacks_.empty(); }
  void Invoke(Args... args) const {
    for (const auto& callback : callbacks_) callback(args...);
  }

 private:
  std::vector<std::function<void(Args...)>> callbacks_;
};
