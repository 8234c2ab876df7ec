#include "platform/instance_guard.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLockFile>

namespace platform {

// The lock lives in the temp folder, keyed to the program folder, so that the test touches
// no file of the program folder itself.
InstanceGuard::InstanceGuard(const QString& programFolder) {
    const QByteArray key =
        QCryptographicHash::hash(QDir::cleanPath(programFolder).toUtf8(), QCryptographicHash::Sha1).toHex();
    lockPath_ = QDir::tempPath() + QStringLiteral("/velontra-") + QString::fromLatin1(key.left(16)) +
                QStringLiteral(".lock");
}

InstanceGuard::~InstanceGuard() = default;

bool InstanceGuard::acquire() {
    if (held()) return true;
    auto lock = std::make_unique<QLockFile>(lockPath_);
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) return false;
    lock_ = std::move(lock);
    return true;
}

bool InstanceGuard::held() const { return lock_ && lock_->isLocked(); }

} // namespace platform
