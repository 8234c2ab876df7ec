// The credit query's plain logic.
#include "messaging/credit_query.h"

#include "core/module1.h"

#include <QUrl>
#include <cmath>

namespace messaging {

using namespace core;

QString creditQueryUrl(const QString& smsSunucu, const QString& user) {
    QString host = smsSunucu;
    if (!host.contains(QLatin1String("://"))) host.prepend(QLatin1String("http://"));
    return host + QLatin1String("/production/kalansms.asp?User=") +
           QString::fromLatin1(QUrl::toPercentEncoding(user));
}

std::optional<QString> creditFromReply(const QString& body) {
    if (!body.startsWith(QLatin1String("OK"))) return std::nullopt;
    const double v = Sayisal_Deger(body.mid(3));
    if (!std::isfinite(v)) return std::nullopt;
    if (v == 0) return QStringLiteral("0"); // also -0
    // Whole numbers without a decimal part, up to the 15 digits a double holds exactly.
    if (v == std::trunc(v) && std::fabs(v) < 1e15) return QString::number(qint64(v));
    return QString::number(v, 'g', 15);
}

std::optional<QString> creditStateText(int state) {
    switch (state) {
    case 3: // connecting
    case 4: // connected
        return Dil_Metni(5281, QStringLiteral("Sunucuya Bağlanıyor..."));
    case 5: // requesting
    case 6: // request sent
    case 7: // receiving the response
    case 8: // response received
        return Dil_Metni(5284, QStringLiteral("Yanıt Bekleniyor."));
    default:
        return std::nullopt;
    }
}

} // namespace messaging
