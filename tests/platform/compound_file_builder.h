// Builds compound files in memory for tests: versions 3 and 4, mini stream, DIFAT when asked for.
#pragma once

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace cfb {

constexpr uint32_t kEnd = 0xFFFFFFFE;
constexpr uint32_t kFree = 0xFFFFFFFF;
constexpr uint32_t kFatSect = 0xFFFFFFFD;
constexpr uint32_t kDifSect = 0xFFFFFFFC;

struct Stream {
    QString name;
    QByteArray data;
};

struct Options {
    int version = 3;
    int minFatSectors = 0; // more than 109 forces DIFAT sectors
};

inline void put16(QByteArray& b, int off, uint16_t v) {
    b[off] = char(v & 0xFF);
    b[off + 1] = char(v >> 8);
}
inline void put32(QByteArray& b, int off, uint32_t v) {
    put16(b, off, uint16_t(v & 0xFFFF));
    put16(b, off + 2, uint16_t(v >> 16));
}
inline uint32_t get32(const QByteArray& b, int off) {
    return uint32_t(uint8_t(b[off])) | uint32_t(uint8_t(b[off + 1])) << 8 |
           uint32_t(uint8_t(b[off + 2])) << 16 | uint32_t(uint8_t(b[off + 3])) << 24;
}

inline QByteArray build(const std::vector<Stream>& streams, const Options& o = {}) {
    const uint32_t ss = o.version == 4 ? 4096 : 512;
    const uint32_t per = ss / 4;
    std::vector<QByteArray> sectors;
    std::vector<uint32_t> fat;
    auto allocate = [&](const QByteArray& data) -> uint32_t {
        if (data.isEmpty()) return kEnd;
        const uint32_t first = uint32_t(sectors.size());
        for (qsizetype off = 0; off < data.size(); off += ss) {
            QByteArray s = data.mid(off, ss);
            s.append(QByteArray(ss - s.size(), '\0'));
            sectors.push_back(s);
            fat.push_back(uint32_t(sectors.size()));
        }
        fat.back() = kEnd;
        return first;
    };

    struct Dir {
        QString name;
        uint8_t type;
        uint32_t start;
        uint64_t size;
    };
    std::vector<Dir> dirs{{QStringLiteral("Root Entry"), 5, kEnd, 0}};
    QByteArray mini;
    std::vector<uint32_t> miniFat;
    for (const Stream& s : streams) {
        if (s.data.size() >= 4096) {
            dirs.push_back({s.name, 2, allocate(s.data), uint64_t(s.data.size())});
        } else if (s.data.isEmpty()) {
            dirs.push_back({s.name, 2, kEnd, 0});
        } else {
            const uint32_t first = uint32_t(miniFat.size());
            for (qsizetype off = 0; off < s.data.size(); off += 64) {
                QByteArray part = s.data.mid(off, 64);
                part.append(QByteArray(64 - part.size(), '\0'));
                mini += part;
                miniFat.push_back(uint32_t(miniFat.size() + 1));
            }
            miniFat.back() = kEnd;
            dirs.push_back({s.name, 2, first, uint64_t(s.data.size())});
        }
    }
    dirs[0].start = allocate(mini);
    dirs[0].size = uint64_t(mini.size());
    QByteArray miniFatBytes(int(miniFat.size() * 4), '\0');
    for (size_t i = 0; i < miniFat.size(); ++i)
        put32(miniFatBytes, int(i * 4), miniFat[i]);
    const uint32_t miniFatStart = allocate(miniFatBytes);
    const uint32_t miniFatSectors = uint32_t((miniFatBytes.size() + ss - 1) / ss);

    QByteArray dir(int(dirs.size() * 128), '\0');
    for (size_t i = 0; i < dirs.size(); ++i) {
        const int e = int(i * 128);
        const QString& n = dirs[i].name;
        for (int c = 0; c < n.size(); ++c)
            put16(dir, e + 2 * c, n[c].unicode());
        put16(dir, e + 64, uint16_t((n.size() + 1) * 2));
        dir[e + 66] = char(dirs[i].type);
        dir[e + 67] = 1; // black
        put32(dir, e + 68, kFree);
        put32(dir, e + 72, i >= 1 && i + 1 < dirs.size() ? uint32_t(i + 1) : kFree);
        put32(dir, e + 76, i == 0 && dirs.size() > 1 ? 1 : kFree);
        put32(dir, e + 116, dirs[i].start);
        put32(dir, e + 120, uint32_t(dirs[i].size));
        put32(dir, e + 124, uint32_t(dirs[i].size >> 32));
    }
    while (dir.size() % ss) {
        QByteArray unused(128, '\0');
        put32(unused, 68, kFree);
        put32(unused, 72, kFree);
        put32(unused, 76, kFree);
        dir += unused;
    }
    const uint32_t dirStart = allocate(dir);
    const uint32_t dirSectors = uint32_t(dir.size() / ss);

    // FAT and DIFAT sectors go last; find how many cover everything including themselves.
    const uint32_t data = uint32_t(sectors.size());
    uint32_t nFat = std::max(1, o.minFatSectors), nDif = 0;
    while (true) {
        nDif = nFat > 109 ? (nFat - 109 + per - 2) / (per - 1) : 0;
        if (uint64_t(nFat) * per >= data + nFat + nDif) break;
        ++nFat;
    }
    const uint32_t fatStart = data, difStart = data + nFat;
    fat.resize(size_t(nFat) * per, kFree);
    for (uint32_t i = 0; i < nFat; ++i)
        fat[fatStart + i] = kFatSect;
    for (uint32_t i = 0; i < nDif; ++i)
        fat[difStart + i] = kDifSect;
    for (uint32_t i = 0; i < nFat; ++i) {
        QByteArray s(int(ss), '\0');
        for (uint32_t j = 0; j < per; ++j)
            put32(s, int(4 * j), fat[size_t(i) * per + j]);
        sectors.push_back(s);
    }
    for (uint32_t i = 0; i < nDif; ++i) {
        QByteArray s(int(ss), '\0');
        for (uint32_t j = 0; j < per - 1; ++j) {
            const uint32_t k = 109 + i * (per - 1) + j;
            put32(s, int(4 * j), k < nFat ? fatStart + k : kFree);
        }
        put32(s, int(4 * (per - 1)), i + 1 < nDif ? difStart + i + 1 : kEnd);
        sectors.push_back(s);
    }

    QByteArray h(int(ss), '\0');
    const char sig[8] = {char(0xD0), char(0xCF), char(0x11), char(0xE0),
                         char(0xA1), char(0xB1), char(0x1A), char(0xE1)};
    std::memcpy(h.data(), sig, 8);
    put16(h, 0x18, 0x3E);
    put16(h, 0x1A, uint16_t(o.version));
    put16(h, 0x1C, 0xFFFE);
    put16(h, 0x1E, o.version == 4 ? 12 : 9);
    put16(h, 0x20, 6);
    put32(h, 0x28, o.version == 4 ? dirSectors : 0);
    put32(h, 0x2C, nFat);
    put32(h, 0x30, dirStart);
    put32(h, 0x38, 4096);
    put32(h, 0x3C, miniFatSectors ? miniFatStart : kEnd);
    put32(h, 0x40, miniFatSectors);
    put32(h, 0x44, nDif ? difStart : kEnd);
    put32(h, 0x48, nDif);
    for (uint32_t i = 0; i < 109; ++i)
        put32(h, 0x4C + 4 * int(i), i < nFat ? fatStart + i : kFree);
    QByteArray out = h;
    for (const QByteArray& s : sectors)
        out += s;
    return out;
}

// Offset in the file of FAT entry `index` (first FAT sector only, enough for small files).
inline int fatEntryOffset(const QByteArray& file, uint32_t index) {
    const uint32_t shift = uint8_t(file[0x1E]);
    const uint32_t fatSector = get32(file, 0x4C);
    return int(((fatSector + 1) << shift) + 4 * index);
}

} // namespace cfb
