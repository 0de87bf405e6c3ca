#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

namespace engine {

/// A running digest of what a frame draws: two frames with the same digest
/// show the same picture, so a window can leave the last one on screen. Only
/// for types without padding bytes (vectors, matrices, vertices of floats and
/// bytes); a record with padding adds its fields one by one.
class FrameDigest {
 public:
  /// Each value's bytes, in the order given.
  template <class... T>
  void Add(const T&... values) {
    static_assert((std::is_trivially_copyable_v<T> && ...));
    (AddBytes(&values, sizeof(T)), ...);
  }
  template <class T>
  void AddAll(const std::vector<T>& values) {
    static_assert(std::is_trivially_copyable_v<T>);
    Add(values.size());
    AddBytes(values.data(), values.size() * sizeof(T));
  }
  std::uint64_t Value() const { return state_; }

 private:
  void AddBytes(const void* data, std::size_t size) {
    // Eight bytes at a time, each mixed in with a multiply and a rotation.
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
      std::uint64_t word;
      std::memcpy(&word, bytes + i, 8);
      Mix(word);
    }
    std::uint64_t tail = 0;
    if (i < size) {
      std::memcpy(&tail, bytes + i, size - i);
      Mix(tail ^ (static_cast<std::uint64_t>(size - i) << 56));
    }
  }
  void Mix(std::uint64_t word) {
    state_ ^= word * 0x9e3779b97f4a7c15ull;
    state_ = ((state_ << 29) | (state_ >> 35)) * 0xbf58476d1ce4e5b9ull;
  }

  std::uint64_t state_ = 0xcbf29ce484222325ull;
};

}  // namespace engine
