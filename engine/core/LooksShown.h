#pragma once

namespace engine {

/// False when nothing this process plays is ever seen (headless play): what
/// only shows may then be skipped (particles, the motion of what nothing in
/// the game meets), as long as the game plays exactly the same. True unless
/// set otherwise.
bool LooksShown();
void SetLooksShown(bool shown);

}  // namespace engine
