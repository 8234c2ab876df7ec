// Helpers of the benchmarks: the sqlite3 command line as a floor, memory of the process, medians.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <vector>

extern char** environ;

namespace bench {

inline double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

template <class F> double seconds(F&& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Wall time of `sqlite3 -batch -bail database` reading the script from a file and writing its output
// to /dev/null, process start included; negative when it fails.
inline double sqliteSeconds(const QString& database, const QByteArray& script, const QString& scriptPath) {
    QFile f(scriptPath);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(script) != script.size()) return -1;
    f.close();
    const QByteArray db = QFile::encodeName(database), path = QFile::encodeName(scriptPath);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, path.constData(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    char* argv[] = {const_cast<char*>("sqlite3"), const_cast<char*>("-batch"), const_cast<char*>("-bail"),
                    const_cast<char*>(db.constData()), nullptr};
    pid_t pid = 0;
    int status = 0;
    const double s = seconds([&] {
        if (posix_spawnp(&pid, "sqlite3", &actions, nullptr, argv, environ) != 0) {
            pid = -1;
            return;
        }
        waitpid(pid, &status, 0);
    });
    posix_spawn_file_actions_destroy(&actions);
    return pid > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? s : -1;
}

// Kilobytes of a line of /proc/self/status ("VmRSS", "VmHWM").
inline double statusKiB(const char* key) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key)) return line.mid(qstrlen(key) + 1).trimmed().split(' ').value(0).toDouble();
    return 0;
}
// Starts a new peak of the resident set (VmHWM falls back to VmRSS).
inline void resetPeak() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}

} // namespace bench
