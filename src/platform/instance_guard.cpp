#include "platform/instance_guard.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// A folder no other user can put a file into: ours, and closed to group and others.
bool ownPrivateFolder(const QString& path) {
    struct stat st;
    if (path.isEmpty() || !QDir::isAbsolutePath(path) ||
        ::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 0077) == 0;
}

QString lockFolder() {
    const QString runtime = QFile::decodeName(qgetenv("XDG_RUNTIME_DIR"));
    if (ownPrivateFolder(runtime)) return runtime;
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty() || !QDir::isAbsolutePath(cache)) return {};
    const QString own = cache + QStringLiteral("/velontra");
    QDir().mkpath(cache);
    ::mkdir(QFile::encodeName(own).constData(), 0700);
    return ownPrivateFolder(own) ? own : QString();
}

} // namespace

InstanceGuard::InstanceGuard(const QString& programFolder) {
    const QByteArray key =
        QCryptographicHash::hash(QDir::cleanPath(programFolder).toUtf8(), QCryptographicHash::Sha1).toHex();
    const QString folder = lockFolder();
    if (!folder.isEmpty())
        lockPath_ = folder + QStringLiteral("/velontra-") + QString::fromLatin1(key.left(16)) +
                    QStringLiteral(".lock");
}

InstanceGuard::~InstanceGuard() {
    // Removed while still held: a start that opened the old file meanwhile sees it gone and makes anew.
    if (fd_ < 0) return;
    ::unlink(QFile::encodeName(lockPath_).constData());
    ::close(fd_);
}

bool InstanceGuard::acquire() {
    if (held() || lockPath_.isEmpty()) return true;
    const QByteArray path = QFile::encodeName(lockPath_);
    for (int attempt = 0; attempt < 5; ++attempt) {
        const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) return true;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const bool running = errno == EWOULDBLOCK;
            ::close(fd);
            return !running;
        }
        // The holder before us may have removed the file between our open and our flock.
        struct stat held, named;
        if (::fstat(fd, &held) != 0 || ::stat(path.constData(), &named) != 0 || held.st_ino != named.st_ino ||
            held.st_dev != named.st_dev) {
            ::close(fd);
            continue;
        }
        // For a person looking at the file; the program itself never reads it.
        const QByteArray pid = QByteArray::number(qint64(::getpid())) + '\n';
        if (::ftruncate(fd, 0) == 0) [[maybe_unused]]
            auto n = ::write(fd, pid.constData(), size_t(pid.size()));
        fd_ = fd;
        return true;
    }
    return true;
}

} // namespace platform
