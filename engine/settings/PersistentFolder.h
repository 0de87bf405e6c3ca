#pragma once

#include <filesystem>

namespace engine {

/// The folder that keeps the player's progress between launches. Natively it
/// is a plain folder and every write is durable when it returns. In the browser
/// it is the page's IndexedDB, mirrored into memory: Mount loads it (the copy
/// is ready a few frames later) and Sync writes changed files back.
class PersistentFolder {
 public:
  /// Starts making `folder` persistent (creating it when missing).
  static void Mount(const std::filesystem::path& folder);
  /// True once the folder's saved content is in place and may be opened.
  static bool Ready();
  /// Writes the folder back to persistent storage when its files changed since
  /// the last call; cheap to call every frame.
  static void Sync();
  /// True when every change Sync has seen is in persistent storage (no write
  /// under way, none waiting).
  static bool Saved();
};

}  // namespace engine
