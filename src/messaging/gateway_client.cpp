// The gateway client: the ReceiveSMS envelope, its exchange, and SMS_Process reading the reply code.
#include "messaging/gateway_client.h"

#include "core/ayarlar.h"
#include "core/module1.h"
#include "platform/dialogs.h"
#include "platform/http_client.h"

#include <QXmlStreamReader>

#include <cerrno>
#include <cstring>
#include <new>
#include <system_error>

namespace messaging {

using namespace platform;
using namespace core;

namespace {

// One pass per value: the three predefined entities character data needs (quotation marks are fine
// there), the packet separator as it goes on the wire, and in the texts the grave accent for quotation
// marks. Runs without such a character go in whole.
void appendValue(QString& out, QStringView value, bool isText = false) {
    qsizetype run = 0;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char16_t c = value[i].unicode();
        QStringView put;
        switch (c) {
        case u'&':
            put = u"&amp;";
            break;
        case u'<':
            put = u"&lt;";
            break;
        case u'>':
            put = u"&gt;";
            break;
        case u'"':
        case u'\'':
            if (!isText) continue;
            put = u"`";
            break;
        default:
            if (c != PaketAyiraci.unicode()) continue;
            put = QStringView(&AlanAyiraci, 1);
        }
        out += value.sliced(run, i - run);
        out += put;
        run = i + 1;
    }
    out += value.sliced(run);
}

void appendElement(QString& out, QLatin1String name, const QString& value, bool isText = false) {
    out += QLatin1Char('<') + name + QLatin1Char('>');
    appendValue(out, value, isText);
    out += QLatin1String("</") + name + QLatin1Char('>');
}

bool wellFormed(const QString& xml) {
    QXmlStreamReader reader(xml);
    while (!reader.atEnd())
        reader.readNext();
    return !reader.hasError();
}

// The characters XML 1.0 allows: tab, line feed, carriage return, the rest from U+0020 on, without
// U+FFFE, U+FFFF and unpaired surrogates.
bool xmlCharacters(const QString& text) {
    const char16_t* p = reinterpret_cast<const char16_t*>(text.constData());
    const char16_t* end = p + text.size();
    for (; p < end; ++p) {
        const char16_t c = *p;
        if (c >= 0x20 && c < 0xD800) continue;
        if (c < 0x20) {
            if (c != u'\t' && c != u'\n' && c != u'\r') return false;
        } else if (c < 0xDC00) {
            if (p + 1 == end || p[1] < 0xDC00 || p[1] > 0xDFFF) return false;
            ++p;
        } else if (c < 0xE000 || c == 0xFFFE || c == 0xFFFF) {
            return false;
        }
    }
    return true;
}

QString exchange(HttpClient& http, const QString& endpoint, const QString& action, const QByteArray& body);

} // namespace

namespace SMSWebService {

QString Zarf_Olustur(const QString& wsNamespace, const QString& user, const QString& password,
                     const QString& method, const QString& mesajTuru, const QString& gsms,
                     const QString& messages) {
    QString ns;
    appendValue(ns, wsNamespace);
    ns.replace(QLatin1Char('"'), QLatin1String("&quot;")); // it stands in an attribute value

    QString env;
    env.reserve(400 + ns.size() + user.size() + password.size() + gsms.size() + messages.size() * 11 / 10);
    env += QLatin1String("<soap:Envelope xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                         "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
                         "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
                         "<ReceiveSMS xmlns=\"");
    env += ns;
    env += QLatin1String("\">");
    appendElement(env, QLatin1String("username"), user);
    appendElement(env, QLatin1String("password"), password);
    appendElement(env, QLatin1String("method"), method);
    appendElement(env, QLatin1String("mesajTuru"), mesajTuru);
    appendElement(env, QLatin1String("gsms"), gsms);
    appendElement(env, QLatin1String("messages"), messages, true);
    env += QLatin1String("</ReceiveSMS></soap:Body></soap:Envelope>");
    return env;
}

QString WS_ReceiveSMS(HttpClient& http, const Ayarlar& ayarlar, const QString& user, const QString& password,
                      const QString& method, const QString& mesajTuru, const QString& gsms,
                      const QString& messages) {
    const QString envelope =
        Zarf_Olustur(ayarlar.WSNamespace, user, password, method, mesajTuru, gsms, messages);
    // The envelope's markup is our own and every value in it is escaped, so only a character that XML
    // cannot carry can make it ill-formed; that test is far cheaper than parsing it again.
    const QByteArray body = xmlCharacters(envelope) ? envelope.toUtf8() : QByteArray();
    return exchange(http, ayarlar.WSAdresi, ayarlar.WSNamespace + QLatin1String("ReceiveSMS"), body);
}

QString SOAP_Gonder(HttpClient& http, const QString& endpoint, const QString& action,
                    const QString& envelope) {
    // An envelope XML cannot carry still goes out, with nothing in it.
    return exchange(http, endpoint, action, wellFormed(envelope) ? envelope.toUtf8() : QByteArray());
}

} // namespace SMSWebService

namespace {
QString exchange(HttpClient& http, const QString& endpoint, const QString& action, const QByteArray& body) {
    using namespace SMSWebService;
    const HttpClient::Headers headers = {
        {"Content-Type", "text/xml; charset=utf-8"},
        {"SOAPAction", action.toUtf8()},
        {"POST", "/// HTTP/1.1"},
        {"Accept", "text/html"},
    };
    const HttpResult reply = http.post(endpoint, headers, body);
    if (!reply.ok) return QStringLiteral("Error: %1 - %2").arg(reply.errorNumber).arg(reply.errorText);

    bool ok = false;
    QString result = Sonuc_Kes(reply.body, &ok);
    if (!ok)
        return QStringLiteral("Error: %1 - %2")
            .arg(SonucKesilemedi)
            .arg(QStringLiteral("The reply closes a tag before its ReceiveSMSResult"));
    return result;
}
} // namespace

namespace SMSWebService {

QString Sonuc_Kes(const QString& reply, bool* ok) {
    if (ok) *ok = true;
    static const QString marker = QStringLiteral("ReceiveSMSResult>");
    const qsizetype found = reply.indexOf(marker);
    const qsizetype b = reply.indexOf(QLatin1String("</"));
    if (found < 0 || b < 0) return reply;
    const qsizetype a = found + marker.size();
    if (b < a) {
        if (ok) *ok = false;
        return {};
    }
    return reply.mid(a, b - a);
}

int Durum_Numarasi(const QString& result) {
    if (result.startsWith(QLatin1String("OK"))) return 5282;
    if (result == QLatin1String("ERROR 2")) return 5426;
    if (result == QLatin1String("ERROR 3")) return 5428;
    if (result == QLatin1String("ERROR 4")) return 5429;
    if (result == QLatin1String("ERROR 5")) return 5430;
    if (result == QLatin1String("ERROR 6")) return 5427;
    return 5283;
}

QString Durum_Metni(int number) {
    switch (number) {
    case 5282:
        return Dil_Metni(5282, QStringLiteral("Mesaj Gönderildi."));
    case 5426:
        return Dil_Metni(5426, QStringLiteral("Mesaj miktarınız yetersiz."));
    case 5428:
        return Dil_Metni(5428, QStringLiteral("Kullanıcı AKTİF değil."));
    case 5429:
        return Dil_Metni(5429, QStringLiteral("Kullanıcı Adı/Şifresi Hatalı!"));
    case 5430:
        return Dil_Metni(5430, QStringLiteral("Kullanıcı Adı Eksik."));
    case 5427:
        return Dil_Metni(5427, QStringLiteral("Oparatör (SMS sunucu) bağlantısı sağlanamadı."));
    default:
        return Dil_Metni(5283, QStringLiteral("Mesaj Gönderilemedi."));
    }
}

} // namespace SMSWebService

SmsProcessor::SmsProcessor(Ayarlar& ayarlar, HttpClient& http, DialogService& dialogs, StatusPanel& panel,
                           QWidget* owner)
    : ayarlar_(ayarlar), http_(http), dialogs_(dialogs), panel_(panel), owner_(owner) {}

bool SmsProcessor::SMS_Process(const QString& GSM, const QString& Mesaj, bool Msg, bool blnMultiple) {
    int number = 0;
    QString description;
    try {
        const QString method = blnMultiple ? QStringLiteral("MULTIPLE") : QStringLiteral("DISTRIBUTED");
        // The credentials are read afresh: the settings window may have changed them.
        const QString result =
            SMSWebService::WS_ReceiveSMS(http_, ayarlar_, ayarlar_.SMS_Kullanici, ayarlar_.SMS_Sifre, method,
                                         QStringLiteral("A"), GSM, Mesaj);
        const int status = SMSWebService::Durum_Numarasi(result);
        const QString text = SMSWebService::Durum_Metni(status);
        if (status == 5282 && Msg) dialogs_.messageBox(owner_, text, DialogService::Buttons::Ok);
        panel_.setStatusText(text);
        return status == 5282;
    } catch (const std::system_error& e) {
        number = e.code().value();
        description = QString::fromLocal8Bit(e.what());
    } catch (const std::bad_alloc&) {
        number = ENOMEM;
        description = QString::fromLocal8Bit(std::strerror(ENOMEM));
    } catch (const std::exception& e) {
        number = 1;
        description = QString::fromLocal8Bit(e.what());
    } catch (...) {
        number = 1;
        description = QStringLiteral("Unknown failure");
    }
    try {
        panel_.setStatusText(QStringLiteral("%1 %2").arg(number).arg(description));
    } catch (...) {
        // Nothing is left to report it with; the caller still gets its false.
    }
    return false;
}

} // namespace messaging
