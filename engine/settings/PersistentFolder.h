#pragma once

#include <filesystem>

namespace engine {

/// The folder that keeps the player's progress between launches. Natively it
/// is a plain folder and every write is durable when it returns. In the browser
/// it is the page's IndexedDB, mirrored into memory: Mount loads it (the copy
/// is ready a few frames later), whoever writes a file in it says so with
/// Changed, and Sync writes the folder back when something changed.
class PersistentFolder {
 public:
  /// Starts making `folder` persistent (creating it when missing).
  static void Mount(const std::filesystem::path& folder);
  /// True once the folder's saved content is in place and may be opened.
  static bool Ready();
  /// A file in the folder was written (the progress store's commits, the
  /// services' files); the next Sync writes the folder back.
  static void Changed();
  /// Writes the folder back to persistent storage when Changed was called
  /// since the last write; a test of one flag when nothing changed.
  static void Sync();
  /// True when every change is in persistent storage (no write under way,
  /// none waiting).
  static bool Saved();
};

}  // namespace engine
