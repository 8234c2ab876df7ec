// The send preparation's plain logic.
#include "messaging/send_preparation.h"

#include "core/ayarlar.h"
#include "core/module1.h"

KomutSatiri splitCommandLine(const QString& line) {
    KomutSatiri k;
    const qsizetype p1 = line.indexOf(AlanAyiraci);
    const qsizetype p2 = p1 < 0 ? -1 : line.indexOf(AlanAyiraci, p1 + 1);
    if (p2 < 0) {
        k.mesaj = line;
        return k;
    }
    k.gsmNo = line.mid(p1 + 1, p2 - p1 - 1);
    k.mesaj = line.mid(p2 + 1);
    return k;
}

QString trimBlanks(const QString& text) {
    qsizetype b = 0, e = text.size();
    while (b < e && text[b] == QLatin1Char(' '))
        ++b;
    while (e > b && text[e - 1] == QLatin1Char(' '))
        --e;
    return text.mid(b, e - b);
}

QStringList recipientItems(const QString& text) {
    QString s = text;
    s.replace(QLatin1Char(';'), QLatin1Char(','));
    s.remove(QLatin1Char(' '));
    if (s.isEmpty()) return {};
    return s.split(QLatin1Char(','));
}

QStringList recipientNumbers(const QString& text, const Ayarlar& ayarlar) {
    const QStringList items = recipientItems(text);
    QStringList numbers;
    numbers.reserve(items.size());
    for (const QString& item : items) {
        QString n = GSMNo_Duzenle(item, ayarlar);
        if (!n.isEmpty()) numbers.append(std::move(n));
    }
    return numbers;
}

QString messageWithSignature(const QString& text, const QString& signature) {
    const QString imza = trimBlanks(signature);
    return imza.isEmpty() ? text : text + ImzaAyiraci + imza;
}

int composeLimit(const QString& signature) {
    const QString imza = trimBlanks(signature);
    return imza.isEmpty() ? MesajSiniri : MesajSiniri - int(ImzaAyiraci.size() + imza.size());
}
