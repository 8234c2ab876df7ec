// The OLE2 compound-file container (versions 3 and 4) that holds an .xls workbook's streams.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

class CompoundFile {
  public:
    // Throws WorkbookError: NotCompoundFile without the signature, Damaged when the container is broken.
    explicit CompoundFile(const QByteArray& data);

    int majorVersion() const { return version_; }
    // The streams directly under the root storage.
    QStringList streamNames() const;
    // A root-level stream by name, any letter case; nullopt when there is none. Throws Damaged.
    std::optional<QByteArray> stream(const QString& name) const;

    static bool hasSignature(const QByteArray& data);

  private:
    struct Entry {
        QString name;
        uint8_t type = 0;
        uint32_t left = 0, right = 0, child = 0;
        uint32_t start = 0;
        uint64_t size = 0;
    };

    const char* sector(uint32_t id, uint32_t bytes) const;
    std::vector<uint32_t> chain(uint32_t start, const std::vector<uint32_t>& table, uint64_t wanted,
                                const char* what) const;
    QByteArray readChain(uint32_t start, uint64_t size) const;

    QByteArray data_;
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
