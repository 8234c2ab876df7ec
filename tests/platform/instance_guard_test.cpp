// The previous-instance test: where its lock lives, what counts as another running copy, and what is stale.
#include "platform/instance_guard.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace platform;

namespace {

// Sets an environment variable for one scope (empty value: unset).
class Env {
  public:
    Env(const char* name, const QByteArray& value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~Env() {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

  private:
    const char* name_;
    bool had_;
    QByteArray old_;
};

QByteArray privateFolder(QTemporaryDir& dir, const char* name) {
    const QString path = dir.filePath(QLatin1String(name));
    QDir().mkpath(path);
    ::chmod(QFile::encodeName(path).constData(), 0700);
    return QFile::encodeName(path);
}

} // namespace

class InstanceGuardTest : public QObject {
    Q_OBJECT
  private slots:
    // The lock lives in the user's runtime folder, or, without one of the user's own, in a private folder
    // of the user's cache; never in the shared temp folder.
    void lockFolder_data() {
        QTest::addColumn<int>("runtime"); // 0 unset, 1 private, 2 open to all (as /tmp is)
        QTest::addColumn<bool>("inRuntime");
        QTest::newRow("runtime folder") << 1 << true;
        QTest::newRow("runtime folder unset") << 0 << false;
        QTest::newRow("runtime folder open to all") << 2 << false;
    }
    void lockFolder() {
        QFETCH(int, runtime);
        QFETCH(bool, inRuntime);
        QTemporaryDir dir;
        QByteArray runtimeDir;
        if (runtime == 1) runtimeDir = privateFolder(dir, "run");
        if (runtime == 2) {
            runtimeDir = privateFolder(dir, "shared");
            ::chmod(runtimeDir.constData(), 01777);
        }
        Env xdg("XDG_RUNTIME_DIR", runtimeDir);
        Env cache("XDG_CACHE_HOME", privateFolder(dir, "cache"));
        InstanceGuard guard(dir.filePath(QStringLiteral("program")));
        const QString folder = QFileInfo(guard.lockPath()).absolutePath();
        QCOMPARE(folder,
                 inRuntime ? QFile::decodeName(runtimeDir) : dir.filePath(QStringLiteral("cache/velontra")));
        QVERIFY(!guard.lockPath().startsWith(QDir::tempPath() + QLatin1String("/velontra")));
        struct stat st;
        QCOMPARE(::stat(QFile::encodeName(folder).constData(), &st), 0);
        QCOMPARE(st.st_mode & 0077, 0u);
        {
            InstanceGuard guard(dir.filePath(QStringLiteral("program")));
            QVERIFY(guard.acquire());
            QVERIFY(QFile::exists(guard.lockPath()));
        }
        // Nothing is left behind in the user's folder.
        QVERIFY(!QFile::exists(guard.lockPath()));
    }

    // A second copy for the same folder ends while the first runs, also from another process; another
    // folder is another lock, and the lock is free again once its holder has gone.
    void secondInstanceIsRefused() {
        QTemporaryDir dir;
        Env xdg("XDG_RUNTIME_DIR", privateFolder(dir, "run"));
        const QString program = dir.filePath(QStringLiteral("program"));
        auto first = std::make_unique<InstanceGuard>(program);
        QVERIFY(first->acquire());
        QVERIFY(first->acquire()); // asking again is no second instance
        InstanceGuard second(program);
        QVERIFY(!second.acquire());
        QVERIFY(!second.held());
        InstanceGuard elsewhere(dir.filePath(QStringLiteral("other")));
        QVERIFY(elsewhere.acquire());

        // flock(1) holds it the way another process of ours would.
        const QString flock = QStandardPaths::findExecutable(QStringLiteral("flock"));
        first.reset();
        QVERIFY(second.acquire());
        if (flock.isEmpty()) QSKIP("no flock(1) to hold the lock from another process");
        InstanceGuard third(dir.filePath(QStringLiteral("third")));
        QProcess holder;
        // Says so once it holds the lock, and holds it until its input ends.
        holder.start(flock, {QStringLiteral("-n"), third.lockPath(), QStringLiteral("sh"),
                             QStringLiteral("-c"), QStringLiteral("echo held; exec cat")});
        QVERIFY(holder.waitForReadyRead());
        QVERIFY(!third.acquire());
        QVERIFY(!third.held());
        holder.closeWriteChannel();
        QVERIFY(holder.waitForFinished());
        QVERIFY(third.acquire());
    }

    // A lock file that nobody holds is stale, whatever it holds: empty, garbage, a foreign program's
    // text, or the number of a process that is still running.
    void unreadableLockIsStale_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("garbage") << QByteArray("\x01\x02\xff not a lock\n");
        QTest::newRow("a running process's number")
            << QByteArray::number(qint64(::getppid())) + "\nhost\nvelontra\n";
    }
    void unreadableLockIsStale() {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        Env xdg("XDG_RUNTIME_DIR", privateFolder(dir, "run"));
        const QString program = dir.filePath(QStringLiteral("program"));
        const QString path = InstanceGuard(program).lockPath();
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        InstanceGuard guard(program);
        QVERIFY(guard.acquire());
        QVERIFY(!InstanceGuard(program).acquire());
    }
};

QTEST_GUILESS_MAIN(InstanceGuardTest)
#include "instance_guard_test.moc"
