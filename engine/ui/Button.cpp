/*
 * Runs the process-wide hook, then the handlers present at the start.
 */
#include "engine/ui/Button.h"

namespace engine {

void Button::Click() {
  if (everyClick_) everyClick_();
  const size_t count = handlers_.size();
  for (size_t i = 0; i < count; ++i)
    if (handlers_[i]) handlers_[i]();
}

}  // namespace engine
