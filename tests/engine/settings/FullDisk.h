#pragma once

#include <sqlite3.h>

#include <cstring>
#include <stdexcept>

// A disk that fills up on command, for every SQLite file opened while it is installed: from
// the write numbered `FailFrom` on, each write puts the first half of its bytes in the file
// and then fails with SQLITE_FULL, as a short write followed by ENOSPC does. Writes before
// that, and every write once `Free` is called, go through. Installed as the default VFS for
// its lifetime, in one process at a time.
class FullDisk {
 public:
  FullDisk() {
    base_ = sqlite3_vfs_find(nullptr);
    if (!base_) throw std::runtime_error("no default SQLite VFS");
    vfs_ = *base_;
    vfs_.zName = "slabway-full-disk";
    vfs_.szOsFile = static_cast<int>(sizeof(File)) + base_->szOsFile;
    vfs_.xOpen = &Open;
    vfs_.pAppData = this;
    sqlite3_vfs_register(&vfs_, 1);
  }
  ~FullDisk() {
    sqlite3_vfs_unregister(&vfs_);
    sqlite3_vfs_register(base_, 1);
  }
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;

  /// Writes from the `n`-th on (0 = the next) fail.
  void FailFrom(int n) {
    writes_ = 0;
    failFrom_ = n;
    failed_ = false;
  }
  /// Room again: every write goes through.
  void Free() { failFrom_ = -1; }
  /// Whether a write has failed since FailFrom.
  bool Failed() const { return failed_; }

 private:
  // The wrapped file comes right after our header, in the space SQLite gives the VFS.
  struct File {
    sqlite3_file base;
    FullDisk* disk;
    sqlite3_file* Real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
  };

  static File* Of(sqlite3_file* file) { return reinterpret_cast<File*>(file); }

  static int Open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* out, int flags, int* outFlags) {
    auto* disk = static_cast<FullDisk*>(vfs->pAppData);
    File* file = Of(out);
    std::memset(file, 0, sizeof(File));
    file->disk = disk;
    int rc = disk->base_->xOpen(disk->base_, name, file->Real(), flags, outFlags);
    if (rc != SQLITE_OK) {
      file->base.pMethods = nullptr;
      return rc;
    }
    disk->methods_ = *file->Real()->pMethods;
    disk->methods_.xClose = &Close;
    disk->methods_.xRead = [](sqlite3_file* f, void* buf, int n, sqlite3_int64 at) {
      return Of(f)->Real()->pMethods->xRead(Of(f)->Real(), buf, n, at);
    };
    disk->methods_.xWrite = &Write;
    disk->methods_.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
      return Of(f)->Real()->pMethods->xTruncate(Of(f)->Real(), size);
    };
    disk->methods_.xSync = [](sqlite3_file* f, int flags) {
      return Of(f)->Real()->pMethods->xSync(Of(f)->Real(), flags);
    };
    disk->methods_.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) {
      return Of(f)->Real()->pMethods->xFileSize(Of(f)->Real(), size);
    };
    disk->methods_.xLock = [](sqlite3_file* f, int level) {
      return Of(f)->Real()->pMethods->xLock(Of(f)->Real(), level);
    };
    disk->methods_.xUnlock = [](sqlite3_file* f, int level) {
      return Of(f)->Real()->pMethods->xUnlock(Of(f)->Real(), level);
    };
    disk->methods_.xCheckReservedLock = [](sqlite3_file* f, int* out) {
      return Of(f)->Real()->pMethods->xCheckReservedLock(Of(f)->Real(), out);
    };
    disk->methods_.xFileControl = [](sqlite3_file* f, int op, void* arg) {
      return Of(f)->Real()->pMethods->xFileControl(Of(f)->Real(), op, arg);
    };
    disk->methods_.xSectorSize = [](sqlite3_file* f) { return Of(f)->Real()->pMethods->xSectorSize(Of(f)->Real()); };
    disk->methods_.xDeviceCharacteristics = [](sqlite3_file* f) {
      return Of(f)->Real()->pMethods->xDeviceCharacteristics(Of(f)->Real());
    };
    disk->methods_.xShmMap = [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
      return Of(f)->Real()->pMethods->xShmMap(Of(f)->Real(), page, size, extend, out);
    };
    disk->methods_.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) {
      return Of(f)->Real()->pMethods->xShmLock(Of(f)->Real(), offset, n, flags);
    };
    disk->methods_.xShmBarrier = [](sqlite3_file* f) { Of(f)->Real()->pMethods->xShmBarrier(Of(f)->Real()); };
    disk->methods_.xShmUnmap = [](sqlite3_file* f, int deleteFlag) {
      return Of(f)->Real()->pMethods->xShmUnmap(Of(f)->Real(), deleteFlag);
    };
    // Memory-mapped I/O would write around xWrite.
    disk->methods_.iVersion = 2;
    file->base.pMethods = &disk->methods_;
    return SQLITE_OK;
  }

  static int Close(sqlite3_file* f) { return Of(f)->Real()->pMethods->xClose(Of(f)->Real()); }

  static int Write(sqlite3_file* f, const void* buf, int n, sqlite3_int64 at) {
    FullDisk* disk = Of(f)->disk;
    sqlite3_file* real = Of(f)->Real();
    if (disk->failFrom_ < 0 || disk->writes_++ < disk->failFrom_) return real->pMethods->xWrite(real, buf, n, at);
    disk->failed_ = true;
    if (n / 2 > 0) real->pMethods->xWrite(real, buf, n / 2, at);
    return SQLITE_FULL;
  }

  sqlite3_vfs* base_ = nullptr;
  sqlite3_vfs vfs_{};
  sqlite3_io_methods methods_{};
  int writes_ = 0;
  int failFrom_ = -1;
  bool failed_ = false;
};
