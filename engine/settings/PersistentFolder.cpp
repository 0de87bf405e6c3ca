#include "engine/settings/PersistentFolder.h"

#include <system_error>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine {

#ifdef __EMSCRIPTEN__
// JavaScript, kept as written.
// clang-format off
// The page's side: IndexedDB mounted at the folder (IDBFS), loaded once and
// written back on request. A request while a write is under way is done when
// that write ends, so the last change is never left out.
EM_JS(void, slabway_mount_persistent, (const char* folder), {
  const storage = {ready : false, writing : false, again : false};
  storage.save = function() {
    if (!storage.ready) return;
    if (storage.writing) {
      storage.again = true;
      return;
    }
    storage.writing = true;
    FS.syncfs(false, function(err) {
      if (err) console.error("slabway: progress could not be saved: " + err);
      storage.writing = false;
      if (storage.again) {
        storage.again = false;
        storage.save();
      }
    });
  };
  Module.slabwayStorage = storage;
  FS.mount(IDBFS, {}, UTF8ToString(folder));
  FS.syncfs(true, function(err) {
    if (err) console.error("slabway: saved progress could not be loaded: " + err);
    storage.ready = true;
  });
});

EM_JS(int, slabway_persistent_ready, (), { return Module.slabwayStorage && Module.slabwayStorage.ready ? 1 : 0; });

EM_JS(void, slabway_save_persistent, (), { Module.slabwayStorage.save(); });

EM_JS(int, slabway_persistent_writing, (), {
  const s = Module.slabwayStorage;
  return s && (s.writing || s.again) ? 1 : 0;
});
// clang-format on

namespace {
bool gChanged = false;
}  // namespace

void PersistentFolder::Mount(const std::filesystem::path& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  slabway_mount_persistent(folder.string().c_str());
}

bool PersistentFolder::Ready() { return slabway_persistent_ready() != 0; }

void PersistentFolder::Changed() { gChanged = true; }

void PersistentFolder::Sync() {
  if (!gChanged || !Ready()) return;
  gChanged = false;
  slabway_save_persistent();
}

bool PersistentFolder::Saved() { return !gChanged && slabway_persistent_writing() == 0; }

#else

void PersistentFolder::Mount(const std::filesystem::path& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
}

bool PersistentFolder::Ready() { return true; }

void PersistentFolder::Changed() {}

void PersistentFolder::Sync() {}

bool PersistentFolder::Saved() { return true; }

#endif

}  // namespace engine
