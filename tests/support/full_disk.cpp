/*
 * Mounts a tmpfs of limited size over a folder so that a test can meet a full disk. fill() and
 * unfill() share one filler file inside it, and the destructor detaches the mount only if the
 * constructor made it.
 */
#include "support/full_disk.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {
const char* FillerName = "/.filler";
}

SmallFileSystem::SmallFileSystem(const QString& folder, qint64 bytes) : folder_(folder) {
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0700";
    if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                options.constData()) != 0) {
        why_ = QStringLiteral("cannot mount a tmpfs on %1 (%2); the test needs root or CAP_SYS_ADMIN")
                   .arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
        // mounted_ stays false, so the destructor leaves the folder alone.
        return;
    }
    mounted_ = true;
}

SmallFileSystem::~SmallFileSystem() {
    // Lazily: files of it may still be open (the database) until the test's objects go.
    if (mounted_) ::umount2(QFile::encodeName(folder_).constData(), MNT_DETACH);
}

bool SmallFileSystem::fill() {
    const int fd = ::open(QFile::encodeName(folder_ + QLatin1String(FillerName)).constData(),
                          O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    static const QByteArray chunk(64 * 1024, 'f');
    // Halves the write from 64 KiB down to one byte: when a large piece no longer fits, smaller
    // ones take up the rest.
    for (qsizetype size = chunk.size(); size > 0; size /= 2) {
        while (::write(fd, chunk.constData(), size_t(size)) > 0) {
        }
    }
    // errno comes from the last failed write and must be read before close() can change it. Any
    // other error, such as EIO, gives false.
    const bool full = errno == ENOSPC;
    ::close(fd);
    return full;
}

void SmallFileSystem::unfill() {
    QFile::remove(folder_ + QLatin1String(FillerName));
}
