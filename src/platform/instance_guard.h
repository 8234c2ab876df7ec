// The previous-instance test: one running copy per program folder.
#pragma once

#include <QString>

namespace platform {

// The lock is a file in the user's own runtime folder ($XDG_RUNTIME_DIR, or a private folder under the
// user's cache folder when that is unset or not the user's own), held with flock() for the process's
// life and removed at the end. A lock file nobody holds, whatever it contains, is stale: the kernel drops
// the hold with the process that had it.
class InstanceGuard {
public:
    explicit InstanceGuard(const QString& programFolder);
    ~InstanceGuard();
    InstanceGuard(const InstanceGuard&) = delete;
    InstanceGuard& operator=(const InstanceGuard&) = delete;

    // True when this process holds (or has just taken) the lock; false while another instance runs.
    // Where no lock can be made at all the program is let run: better two copies than none.
    bool acquire();
    bool held() const { return fd_ >= 0; }
    QString lockPath() const { return lockPath_; }

  private:
    QString lockPath_;
    int fd_ = -1;
};

} // namespace platform
