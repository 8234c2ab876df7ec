// The compound-file container: header, FAT through the DIFAT, directory, mini stream.
#include "platform/workbook/compound_file.h"

#include "platform/workbook/workbook.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

constexpr uint32_t kMaxRegular = 0xFFFFFFFA;
constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr uint32_t kNoStream = 0xFFFFFFFF;
constexpr uint32_t kMiniShift = 6;

uint16_t u16(const char* p) {
    return uint16_t(uint8_t(p[0]) | uint8_t(p[1]) << 8);
}
uint32_t u32(const char* p) {
    return uint32_t(u16(p)) | uint32_t(u16(p + 2)) << 16;
}
uint64_t u64(const char* p) {
    return uint64_t(u32(p)) | uint64_t(u32(p + 4)) << 32;
}

[[noreturn]] void damaged(const QString& why) {
    throw WorkbookError(WorkbookError::Kind::Damaged, QStringLiteral("Dosya bozuk (OLE kabı): ") + why);
}

} // namespace

namespace {

class MemorySource : public ByteSource {
  public:
    explicit MemorySource(const QByteArray& b) : bytes_(b) {}
    qint64 size() const override { return bytes_.size(); }
    bool read(qint64 offset, char* dst, qint64 n) const override {
        if (offset < 0 || n < 0 || offset + n > bytes_.size()) return false;
        std::memcpy(dst, bytes_.constData() + offset, size_t(n));
        return true;
    }

  private:
    QByteArray bytes_;
};

class FileSource : public ByteSource {
  public:
    explicit FileSource(const QString& path) : file_(path) {}
    bool open() { return file_.open(QIODevice::ReadOnly); }
    // Why the file did not open, in the program's language: Qt's own text is English.
    QString error() const {
        const QFileInfo info(file_.fileName());
        if (!info.exists()) return QStringLiteral("dosya bulunamadı");
        if (info.isDir()) return QStringLiteral("bu bir klasör");
        if (!info.isReadable()) return QStringLiteral("okuma izni yok");
        return QStringLiteral("dosya okunamıyor");
    }
    qint64 size() const override { return file_.size(); }
    bool read(qint64 offset, char* dst, qint64 n) const override {
        if (offset < 0 || n < 0 || offset + n > file_.size() || !file_.seek(offset)) return false;
        return file_.read(dst, n) == n;
    }

  private:
    mutable QFile file_;
};

} // namespace

std::shared_ptr<ByteSource> ByteSource::fromBytes(const QByteArray& bytes) {
    return std::make_shared<MemorySource>(bytes);
}

std::shared_ptr<ByteSource> ByteSource::fromFile(const QString& path) {
    auto f = std::make_shared<FileSource>(path);
    if (!f->open())
        throw WorkbookError(WorkbookError::Kind::CannotOpen,
                            QStringLiteral("Dosya açılamadı (%1): %2").arg(f->error(), path));
    return f;
}

void CompoundStream::read(qint64 pos, char* dst, qint64 n) const {
    if (pos < 0 || n < 0 || pos + n > size_) damaged(QStringLiteral("akışın sonundan öteye okuma"));
    if (!source_) {
        std::memcpy(dst, bytes_.constData() + pos, size_t(n));
        return;
    }
    const qint64 ss = qint64(1) << sectorShift_;
    while (n > 0) {
        size_t i = size_t(pos >> sectorShift_);
        const qint64 within = pos & (ss - 1);
        qint64 run = std::min(n, ss - within);
        // Sectors that follow each other in the file are read in one go.
        while (run < n && i + 1 < sectors_.size() && sectors_[i + 1] == sectors_[i] + 1) {
            ++i;
            run += std::min(n - run, ss);
        }
        const size_t first = size_t(pos >> sectorShift_);
        const qint64 offset = ((qint64(sectors_[first]) + 1) << sectorShift_) + within;
        if (!source_->read(offset, dst, run)) damaged(QStringLiteral("akış dosyanın sonunu aşıyor"));
        pos += run;
        dst += run;
        n -= run;
    }
}

QByteArray CompoundStream::readAll() const {
    QByteArray out(qsizetype(size_), Qt::Uninitialized);
    read(0, out.data(), size_);
    return out;
}

bool CompoundFile::hasSignature(const QByteArray& data) {
    static const char sig[8] = {char(0xD0), char(0xCF), char(0x11), char(0xE0),
                                char(0xA1), char(0xB1), char(0x1A), char(0xE1)};
    return data.size() >= 8 && std::memcmp(data.constData(), sig, 8) == 0;
}

CompoundFile::CompoundFile(std::shared_ptr<ByteSource> source) : source_(std::move(source)) {
    const qint64 size = source_->size();
    QByteArray header(512, '\0');
    if (!source_->read(0, header.data(), std::min<qint64>(size, 512)) || !hasSignature(header.left(size)))
        throw WorkbookError(WorkbookError::Kind::NotCompoundFile, QStringLiteral("Bu bir .xls dosyası değil"));
    if (size < 512) damaged(QStringLiteral("başlık eksik"));
    const char* h = header.constData();
    version_ = u16(h + 0x1A);
    sectorShift_ = u16(h + 0x1E);
    if (u16(h + 0x1C) != 0xFFFE) damaged(QStringLiteral("bayt sırası işareti hatalı"));
    if (!((version_ == 3 && sectorShift_ == 9) || (version_ == 4 && sectorShift_ == 12)))
        damaged(
            QStringLiteral("desteklenmeyen sürüm %1, sektör kaydırması %2").arg(version_).arg(sectorShift_));
    if (u16(h + 0x20) != kMiniShift) damaged(QStringLiteral("desteklenmeyen küçük sektör boyu"));
    sectorSize_ = 1u << sectorShift_;
    // Sector n starts at (n + 1) * sector size; a last sector cut short still counts, its reads are checked.
    sectorCount_ = size <= sectorSize_ ? 0 : uint32_t((size - sectorSize_ + sectorSize_ - 1) / sectorSize_);
    miniCutoff_ = u32(h + 0x38);

    // FAT sectors: 109 in the header, the rest in the DIFAT chain.
    const uint32_t fatCount = u32(h + 0x2C);
    if (fatCount > sectorCount_) damaged(QStringLiteral("FAT sektörleri dosyadakinden fazla"));
    std::vector<uint32_t> fatSectors;
    fatSectors.reserve(fatCount);
    for (uint32_t i = 0; i < 109 && fatSectors.size() < fatCount; ++i)
        fatSectors.push_back(u32(h + 0x4C + 4 * i));
    uint32_t difat = u32(h + 0x44);
    const uint32_t perDifat = sectorSize_ / 4 - 1;
    std::vector<bool> seen(sectorCount_, false);
    while (fatSectors.size() < fatCount) {
        if (difat >= sectorCount_) damaged(QStringLiteral("DIFAT zinciri kopuk"));
        if (seen[difat]) damaged(QStringLiteral("DIFAT zinciri kendine dönüyor"));
        seen[difat] = true;
        const QByteArray sd = sector(difat);
        const char* s = sd.constData();
        for (uint32_t i = 0; i < perDifat && fatSectors.size() < fatCount; ++i)
            fatSectors.push_back(u32(s + 4 * i));
        difat = u32(s + 4 * perDifat);
    }
    const uint32_t perSector = sectorSize_ / 4;
    fat_.resize(size_t(fatCount) * perSector);
    for (uint32_t i = 0; i < fatCount; ++i) {
        if (fatSectors[i] >= sectorCount_) damaged(QStringLiteral("FAT sektörü dosyanın dışında"));
        const QByteArray sd = sector(fatSectors[i]);
        for (uint32_t j = 0; j < perSector; ++j)
            fat_[size_t(i) * perSector + j] = u32(sd.constData() + 4 * j);
    }

    // Directory: 128-byte entries along its chain.
    const std::vector<uint32_t> dir = chain(u32(h + 0x30), fat_, 0, "dizin");
    entries_.reserve(dir.size() * (sectorSize_ / 128));
    for (uint32_t id : dir) {
        const QByteArray sd = sector(id);
        for (uint32_t off = 0; off < sectorSize_; off += 128) {
            const char* e = sd.constData() + off;
            Entry entry;
            const int nameBytes = std::min<int>(u16(e + 64), 64);
            const int chars = std::max(0, nameBytes / 2 - 1);
            entry.name.resize(chars);
            for (int i = 0; i < chars; ++i)
                entry.name[i] = QChar(u16(e + 2 * i));
            entry.type = uint8_t(e[66]);
            entry.left = u32(e + 68);
            entry.right = u32(e + 72);
            entry.child = u32(e + 76);
            entry.start = u32(e + 116);
            entry.size = version_ == 3 ? u32(e + 120) : u64(e + 120);
            entries_.push_back(std::move(entry));
        }
    }
    if (entries_.empty() || entries_[0].type != 5) damaged(QStringLiteral("kök girdisi yok"));

    // The root's children form a tree of siblings; walk it without trusting it to be one.
    std::vector<bool> visited(entries_.size(), false);
    std::vector<uint32_t> stack{entries_[0].child};
    while (!stack.empty()) {
        const uint32_t i = stack.back();
        stack.pop_back();
        if (i == kNoStream) continue;
        if (i >= entries_.size() || visited[i]) damaged(QStringLiteral("dizin ağacı bozuk"));
        visited[i] = true;
        if (entries_[i].type == 2) rootStreams_.push_back(i);
        stack.push_back(entries_[i].left);
        stack.push_back(entries_[i].right);
    }

    const uint32_t miniFatStart = u32(h + 0x3C);
    const uint32_t miniFatCount = u32(h + 0x40);
    if (miniFatCount > 0 && miniFatStart != kEndOfChain) {
        const std::vector<uint32_t> mf = chain(miniFatStart, fat_, 0, "küçük FAT");
        miniFat_.reserve(mf.size() * perSector);
        for (uint32_t id : mf) {
            const QByteArray sd = sector(id);
            for (uint32_t j = 0; j < perSector; ++j)
                miniFat_.push_back(u32(sd.constData() + 4 * j));
        }
    }
}

QByteArray CompoundFile::sector(uint32_t id) const {
    QByteArray out(int(sectorSize_), Qt::Uninitialized);
    if (id >= sectorCount_ || !source_->read((qint64(id) + 1) << sectorShift_, out.data(), sectorSize_))
        damaged(QStringLiteral("%1. sektör dosyanın sonundan öte").arg(id));
    return out;
}

std::vector<uint32_t> CompoundFile::chain(uint32_t start, const std::vector<uint32_t>& table, uint64_t wanted,
                                          const char* what) const {
    // wanted = 0: follow to the end of the chain; otherwise stop after that many sectors.
    std::vector<uint32_t> out;
    std::vector<bool> seen(table.size(), false);
    uint32_t s = start;
    while (wanted == 0 || out.size() < wanted) {
        if (s == kEndOfChain) {
            if (wanted != 0)
                damaged(QStringLiteral("%1 zinciri boyundan kısa").arg(QString::fromUtf8(what)));
            break;
        }
        if (s > kMaxRegular || s >= table.size())
            damaged(QStringLiteral("%1 zinciri kopuk").arg(QString::fromUtf8(what)));
        if (seen[s]) damaged(QStringLiteral("%1 zinciri kendine dönüyor").arg(QString::fromUtf8(what)));
        seen[s] = true;
        out.push_back(s);
        s = table[s];
    }
    return out;
}

CompoundStream CompoundFile::regularStream(uint32_t start, uint64_t size) const {
    if (size > uint64_t(sectorCount_) * sectorSize_) damaged(QStringLiteral("akış dosyadan büyük"));
    CompoundStream st;
    st.source_ = source_;
    st.size_ = qint64(size);
    st.sectorShift_ = sectorShift_;
    if (size > 0) st.sectors_ = chain(start, fat_, (size + sectorSize_ - 1) / sectorSize_, "akış");
    for (uint32_t id : st.sectors_)
        if (id >= sectorCount_) damaged(QStringLiteral("akış sektörü dosyanın sonundan öte"));
    return st;
}

QStringList CompoundFile::streamNames() const {
    QStringList names;
    for (uint32_t i : rootStreams_)
        names << entries_[i].name;
    return names;
}

std::optional<CompoundStream> CompoundFile::stream(const QString& name) const {
    for (uint32_t i : rootStreams_) {
        const Entry& e = entries_[i];
        if (e.name.compare(name, Qt::CaseInsensitive) != 0) continue;
        if (e.size >= miniCutoff_) return regularStream(e.start, e.size);
        // Small streams live in the mini stream, in 64-byte sectors chained through the mini FAT.
        if (!miniStream_) miniStream_ = regularStream(entries_[0].start, entries_[0].size).readAll();
        const QByteArray& mini = *miniStream_;
        if (e.size > uint64_t(mini.size())) damaged(QStringLiteral("akış küçük akıştan büyük"));
        CompoundStream st;
        st.size_ = qint64(e.size);
        if (e.size == 0) return st;
        const uint32_t miniSize = 1u << kMiniShift;
        const std::vector<uint32_t> ids =
            chain(e.start, miniFat_, (e.size + miniSize - 1) / miniSize, "küçük akış");
        st.bytes_.resize(qsizetype(e.size));
        char* dst = st.bytes_.data();
        uint64_t left = e.size;
        for (uint32_t id : ids) {
            const uint32_t n = uint32_t(std::min<uint64_t>(left, miniSize));
            const qint64 off = qint64(id) << kMiniShift;
            if (off + n > mini.size()) damaged(QStringLiteral("küçük sektör küçük akışın dışında"));
            std::memcpy(dst, mini.constData() + off, n);
            dst += n;
            left -= n;
        }
        return st;
    }
    return std::nullopt;
}

} // namespace platform
