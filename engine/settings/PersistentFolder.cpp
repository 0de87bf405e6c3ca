#include "engine/settings/PersistentFolder.h"

#include <system_error>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <algorithm>
#endif

namespace engine {

#ifdef __EMSCRIPTEN__
// The page's side: IndexedDB mounted at the folder (IDBFS), loaded once, written back on request.
EM_JS(void, slabway_mount_persistent, (const char* folder), {
  const path = UTF8ToString(folder);
  Module.slabwayStorage = {ready : false, syncing : false};
  FS.mount(IDBFS, {}, path);
  FS.syncfs(true, function(err) {
    if (err) console.error("slabway: saved progress could not be loaded: " + err);
    Module.slabwayStorage.ready = true;
  });
});

EM_JS(int, slabway_persistent_ready, (), { return Module.slabwayStorage && Module.slabwayStorage.ready ? 1 : 0; });

EM_JS(int, slabway_sync_persistent, (), {
  const s = Module.slabwayStorage;
  if (!s || !s.ready || s.syncing) return 0;
  s.syncing = true;
  FS.syncfs(false, function(err) {
    if (err) console.error("slabway: progress could not be saved: " + err);
    s.syncing = false;
  });
  return 1;
});

EM_JS(int, slabway_persistent_writing, (), { return Module.slabwayStorage && Module.slabwayStorage.syncing ? 1 : 0; });

namespace {
std::filesystem::path gFolder;
// Newest write time and total size of the folder's files at the last sync.
std::filesystem::file_time_type gSyncedTime{};
std::uintmax_t gSyncedSize = 0;

void Fingerprint(std::filesystem::file_time_type& newest, std::uintmax_t& size) {
  std::error_code ec;
  newest = {};
  size = 0;
  for (const auto& entry : std::filesystem::directory_iterator(gFolder, ec)) {
    if (!entry.is_regular_file(ec)) continue;
    newest = std::max(newest, entry.last_write_time(ec));
    size += entry.file_size(ec);
  }
}
}  // namespace

void PersistentFolder::Mount(const std::filesystem::path& folder) {
  gFolder = folder;
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  slabway_mount_persistent(folder.string().c_str());
}

bool PersistentFolder::Ready() {
  const bool ready = slabway_persistent_ready() != 0;
  if (ready && gSyncedTime == std::filesystem::file_time_type{}) Fingerprint(gSyncedTime, gSyncedSize);
  return ready;
}

void PersistentFolder::Sync() {
  std::filesystem::file_time_type newest;
  std::uintmax_t size = 0;
  Fingerprint(newest, size);
  if (newest == gSyncedTime && size == gSyncedSize) return;
  if (slabway_sync_persistent()) {
    gSyncedTime = newest;
    gSyncedSize = size;
  }
}

bool PersistentFolder::Saved() {
  if (slabway_persistent_writing()) return false;
  std::filesystem::file_time_type newest;
  std::uintmax_t size = 0;
  Fingerprint(newest, size);
  return newest == gSyncedTime && size == gSyncedSize;
}

#else

void PersistentFolder::Mount(const std::filesystem::path& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
}

bool PersistentFolder::Ready() { return true; }

void PersistentFolder::Sync() {}

bool PersistentFolder::Saved() { return true; }

#endif

}  // namespace engine
