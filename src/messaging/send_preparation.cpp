// The send preparation's plain logic.
#include "messaging/send_preparation.h"

#include "core/ayarlar.h"
#include "core/module1.h"

namespace messaging {

using namespace platform;
using namespace core;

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

QStringList recipientNumbers(const QString& text, const Ayarlar& ayarlar) {
    // The normalisation reads only an item's digits, so blanks need no removing first.
    QStringList numbers;
    const QChar* d = text.constData();
    const qsizetype size = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i <= size; ++i) {
        if (i < size && d[i] != QLatin1Char(',') && d[i] != QLatin1Char(';')) continue;
        QString n = GSMNo_Duzenle(QString::fromRawData(d + start, i - start), ayarlar);
        if (!n.isEmpty()) numbers.append(std::move(n));
        start = i + 1;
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

} // namespace messaging
