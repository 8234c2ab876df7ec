// The previous-instance test: one running copy per program folder.
#pragma once

#include <QString>
#include <memory>

class QLockFile;

namespace platform {

class InstanceGuard {
public:
    explicit InstanceGuard(const QString& programFolder);
    ~InstanceGuard();
    // True when this process holds (or has just taken) the lock; false while another instance runs.
    bool acquire();
    bool held() const;

private:
    QString lockPath_;
    std::unique_ptr<QLockFile> lock_;
};

} // namespace platform
