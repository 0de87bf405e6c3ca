#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"

/// The steps every waterfall takes through its adapters, one adapter
/// loading at a time. Each waterfall keeps its own fields; these work on them.
namespace WaterfallWalk {

/// Asks the adapter at `findIndex` for an ad through `request`. A waterfall
/// with no adapter (no units, or only unknown networks) stays idle and says so.
template <class Adapter>
void TryAdapter(const std::string& placement, const std::vector<std::unique_ptr<Adapter>>& all, int findIndex,
                Adapter*& current, void (Adapter::*request)()) {
  if (all.empty()) {
    engine::Log::Warning("ads: placement \"" + placement +
                         "\" has no ad unit of a known network; nothing is requested (fix the ad table)");
    return;
  }
  current = all[findIndex].get();
  (current->*request)();
}

/// Back to idle: no adapter loading, none loaded.
template <class Adapter>
void Forget(int& findIndex, Adapter*& current, Adapter*& loaded) {
  findIndex = 0;
  current = nullptr;
  loaded = nullptr;
}

/// The adapter that was loading has its ad.
template <class Adapter>
void Filled(int& findIndex, Adapter*& current, Adapter*& loaded) {
  loaded = current;
  current = nullptr;
  findIndex = 0;
}

/// After a no-fill: true when a next adapter is there to try; after the last, idle.
template <class Adapter>
bool MoveOn(const std::vector<std::unique_ptr<Adapter>>& all, int& findIndex, Adapter*& current, Adapter*& loaded) {
  if (++findIndex < static_cast<int>(all.size())) return true;
  Forget(findIndex, current, loaded);
  return false;
}

}  // namespace WaterfallWalk
