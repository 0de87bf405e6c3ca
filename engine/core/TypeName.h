#pragma once

#include <string_view>

namespace engine {

/// The unqualified name of a type as written in the source ("SceneManger"),
/// taken from the compiler's function signature; constant for a given T.
template <class T>
constexpr std::string_view TypeName() {
  std::string_view f = __PRETTY_FUNCTION__;  // "... TypeName() [with T = ns::Name; ...]"
  const auto start = f.find("T = ") + 4;
  auto end = f.find_first_of(";]", start);
  std::string_view name = f.substr(start, end - start);
  if (auto colon = name.rfind("::"); colon != std::string_view::npos) name = name.substr(colon + 2);
  return name;
}

}  // namespace engine
