#include "platform/profile.h"

#include "platform/codepage.h"
#include "platform/save_file.h"

#include <QFile>
#include <QStringDecoder>
#include <optional>

namespace platform {

namespace {

bool isBlank(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\v' || c == u'\f' || c == u'\r' || c == u'\n';
}

QStringView trimmed(QStringView s) {
    qsizetype b = 0, e = s.size();
    while (b < e && isBlank(s[b]))
        ++b;
    while (e > b && isBlank(s[e - 1]))
        --e;
    return s.sliced(b, e - b);
}

bool sameName(QStringView a, QStringView b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// One line as the profile functions see it.
struct Line {
    enum Kind { Other, Section, Key } kind = Other;
    QStringView name;  // section or key name
    QStringView value; // key value, trimmed
};

Line parse(const QString& text) {
    const QStringView s = trimmed(text);
    Line l;
    if (s.isEmpty()) return l;
    if (s.front() == u'[') {
        const qsizetype close = s.indexOf(u']');
        if (close > 0) {
            l.kind = Line::Section;
            l.name = s.sliced(1, close - 1);
            return l;
        }
    }
    l.kind = Line::Key;
    const qsizetype eq = s.indexOf(u'=');
    if (eq < 0) {
        l.name = s; // a key without a value reads as empty text
    } else {
        l.name = trimmed(s.first(eq));
        l.value = trimmed(s.sliced(eq + 1));
    }
    return l;
}

struct Document {
    QStringList lines;
    QString eol = QStringLiteral("\n");
};

QString decodeFile(const QByteArray& bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(bytes.sliced(3));
    if (bytes.startsWith("\xFF\xFE")) return QStringDecoder(QStringDecoder::Utf16LE)(bytes.sliced(2));
    if (bytes.startsWith("\xFE\xFF")) return QStringDecoder(QStringDecoder::Utf16BE)(bytes.sliced(2));
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (!utf8.hasError()) return text;
    // Not UTF-8: a file from a Turkish Windows system.
    return cp1254::decode(bytes);
}

// nullopt when the file exists but cannot be read; a missing file is an empty document.
std::optional<Document> load(const QString& file) {
    Document doc;
    QFile f(file);
    if (!f.exists()) return doc;
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    const QString text = decodeFile(f.readAll());
    if (f.error() != QFileDevice::NoError) return std::nullopt;
    if (text.contains(u"\r\n")) doc.eol = QStringLiteral("\r\n");
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\n' && c != u'\r') continue;
        doc.lines.append(text.mid(start, i - start));
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) doc.lines.append(text.mid(start));
    return doc;
}

struct Place {
    qsizetype section = -1; // index of the header line
    qsizetype end = -1;     // one past the section's last line
    qsizetype key = -1;
};

Place find(const Document& doc, QStringView section, QStringView key) {
    Place p;
    for (qsizetype i = 0; i < doc.lines.size(); ++i) {
        const Line l = parse(doc.lines[i]);
        if (p.section < 0) {
            if (l.kind == Line::Section && sameName(l.name, section)) p.section = i;
            continue;
        }
        if (l.kind == Line::Section) {
            p.end = i;
            return p;
        }
        if (p.key < 0 && l.kind == Line::Key && sameName(l.name, key)) p.key = i;
    }
    if (p.section >= 0) p.end = doc.lines.size();
    return p;
}

QString limited(QStringView s, int size) {
    if (size <= 1) return {};
    qsizetype n = std::min<qsizetype>(s.size(), size - 1);
    if (n > 0 && n < s.size() && s[n - 1].isHighSurrogate()) --n; // never half a character
    return s.first(n).toString();
}

bool hasLineBreak(const QString& s) {
    return s.contains(u'\n') || s.contains(u'\r');
}

} // namespace

namespace profile {

QString getString(const QString& section, const QString& key, const QString& defaultText, int size,
                  const QString& file) {
    QStringView def = defaultText;
    while (!def.isEmpty() && isBlank(def.back()))
        def.chop(1);
    const auto doc = load(file);
    if (!doc) return limited(def, size);
    const Place p = find(*doc, trimmed(section), trimmed(key));
    if (p.key < 0) return limited(def, size);
    return limited(parse(doc->lines[p.key]).value, size);
}

bool writeString(const QString& section, const QString& key, const QString& value, const QString& file) {
    // A line break, or a bracket or "=" in the wrong place, would change other entries of the file.
    if (hasLineBreak(section) || hasLineBreak(key) || hasLineBreak(value) || section.contains(u']') ||
        key.contains(u'='))
        return false;
    auto doc = load(file);
    if (!doc) return false;
    const QStringView sec = trimmed(section);
    const QStringView k = trimmed(key);
    const QString& v = value; // as given: a single blank is a value of its own
    QStringList& lines = doc->lines;

    const Place p = find(*doc, sec, k);
    if (p.key >= 0) {
        // Keep the spelling of the stored key.
        lines[p.key] = parse(lines[p.key]).name.toString() + u'=' + v;
    } else if (p.section >= 0) {
        qsizetype at = p.end;
        while (at > p.section + 1 && trimmed(lines[at - 1]).isEmpty())
            --at;
        lines.insert(at, k.toString() + u'=' + v);
    } else {
        if (!lines.isEmpty() && !trimmed(lines.last()).isEmpty()) lines.append(QString());
        lines.append(u'[' + sec.toString() + u']');
        lines.append(k.toString() + u'=' + v);
    }

    QString text;
    for (const QString& l : lines)
        text += l + doc->eol;
    return saveFileAtomically(file, text.toUtf8());
}

} // namespace profile

} // namespace platform
