// The credit query's plain logic.
#include "messaging/credit_query.h"

#include "core/module1.h"

#include <QUrl>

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
    // Read digit by digit as text: through a double, a credit of more than 15 digits would be rounded
    // or shown with an exponent.
    const qsizetype n = body.size();
    qsizetype i = 3;
    auto next = [&]() -> QChar {
        while (i < n && (body[i] == u' ' || body[i] == u'\t' || body[i] == u'\n'))
            ++i;
        return i < n ? body[i] : QChar();
    };
    bool negative = false;
    if (const QChar c = next(); c == u'+' || c == u'-') {
        negative = c == u'-';
        ++i;
    }
    QString whole, fraction;
    bool point = false;
    for (QChar c = next(); i < n; ++i, c = next()) {
        if (c >= u'0' && c <= u'9')
            (point ? fraction : whole) += c;
        else if (c == u'.' && !point)
            point = true;
        else
            break;
    }
    qsizetype lead = 0;
    while (lead < whole.size() && whole[lead] == u'0')
        ++lead;
    whole.remove(0, lead);
    while (!fraction.isEmpty() && fraction.back() == u'0')
        fraction.chop(1);
    if (whole.isEmpty() && fraction.isEmpty()) return QStringLiteral("0"); // also -0 and no number at all
    QString shown = whole.isEmpty() ? QStringLiteral("0") : whole;
    if (!fraction.isEmpty()) shown += u'.' + fraction;
    return negative ? u'-' + shown : shown;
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
