// A small file system of the test's own (tmpfs) mounted over a folder, that the test can fill up.
// Mounting needs root (or CAP_SYS_ADMIN); where it is refused, mounted() is false and why() says so.
#pragma once

#include <QString>

class SmallFileSystem {
  public:
    explicit SmallFileSystem(const QString& folder, qint64 bytes = 4 * 1024 * 1024);
    ~SmallFileSystem();
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool mounted() const { return mounted_; }
    QString why() const { return why_; }
    // Writes a filler file until no byte more fits; true when the file system is full.
    bool fill();
    // Removes the filler.
    void unfill();

  private:
    QString folder_;
    bool mounted_ = false;
    QString why_;
};
