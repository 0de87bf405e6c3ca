#pragma once

#include <cstdint>
#include <type_traits>

namespace engine {

/// The component types that code walking many components each frame looks
/// for (the UI reads its widgets from every visible object, the physics
/// looks for bodies up the tree), so that it can pick them out without a
/// dynamic_cast. A type with a kind says so with `static constexpr
/// ComponentKind kKind` and `using KindOf = <the type itself>`, and its
/// constructors alone give it: every component of that kind is of that type
/// (or derives from it). Everything else is Other.
enum class ComponentKind : std::uint8_t {
  Other,
  RectTransform,
  CanvasGroup,
  Image,
  TextLabel,
  Button,
  Canvas,
  RigidBody,
  Collider
};

/// T names a kind of its own (not one inherited from a base).
template <class T>
concept HasOwnKind = requires {
  typename T::KindOf;
  T::kKind;
}
&&std::is_same_v<typename T::KindOf, std::remove_cv_t<T>>;

}  // namespace engine
