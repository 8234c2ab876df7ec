// The OLE2 compound-file container (versions 3 and 4) that holds an .xls workbook's streams.
// Streams are read on demand from the file, so that a large workbook is never held in memory whole.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

// Random access to the bytes of a file, or of a buffer.
class ByteSource {
  public:
    virtual ~ByteSource() = default;
    virtual qint64 size() const = 0;
    // Reads exactly n bytes at offset; false when they are not there.
    virtual bool read(qint64 offset, char* dst, qint64 n) const = 0;

    static std::shared_ptr<ByteSource> fromBytes(const QByteArray& bytes);
    // Throws WorkbookError (CannotOpen).
    static std::shared_ptr<ByteSource> fromFile(const QString& path);
};

// One stream of the container: read along its sector chain, or held whole when it is small.
class CompoundStream {
  public:
    qint64 size() const { return size_; }
    // Throws WorkbookError (Damaged) outside the stream or where the file is cut short.
    void read(qint64 pos, char* dst, qint64 n) const;
    QByteArray readAll() const;

  private:
    friend class CompoundFile;
    std::shared_ptr<ByteSource> source_;
    qint64 size_ = 0;
    uint32_t sectorShift_ = 9;
    std::vector<uint32_t> sectors_; // along the chain
    QByteArray bytes_;              // a mini stream's content
};

class CompoundFile {
  public:
    // Throws WorkbookError: NotCompoundFile without the signature, Damaged when the container is broken.
    explicit CompoundFile(std::shared_ptr<ByteSource> source);
    explicit CompoundFile(const QByteArray& bytes) : CompoundFile(ByteSource::fromBytes(bytes)) {}

    int majorVersion() const { return version_; }
    // The streams directly under the root storage.
    QStringList streamNames() const;
    // A root-level stream by name, any letter case; nullopt when there is none. Throws Damaged.
    std::optional<CompoundStream> stream(const QString& name) const;

    static bool hasSignature(const QByteArray& firstBytes);

  private:
    struct Entry {
        QString name;
        uint8_t type = 0;
        uint32_t left = 0, right = 0, child = 0;
        uint32_t start = 0;
        uint64_t size = 0;
    };

    QByteArray sector(uint32_t id) const;
    std::vector<uint32_t> chain(uint32_t start, const std::vector<uint32_t>& table, uint64_t wanted,
                                const char* what) const;
    CompoundStream regularStream(uint32_t start, uint64_t size) const;

    std::shared_ptr<ByteSource> source_;
    int version_ = 3;
    uint32_t sectorShift_ = 9;
    uint32_t sectorSize_ = 512;
    uint32_t sectorCount_ = 0;
    uint32_t miniCutoff_ = 4096;
    std::vector<uint32_t> fat_;
    std::vector<uint32_t> miniFat_;
    std::vector<Entry> entries_;
    std::vector<uint32_t> rootStreams_; // indices into entries_
    mutable std::optional<QByteArray> miniStream_;
};

} // namespace platform
