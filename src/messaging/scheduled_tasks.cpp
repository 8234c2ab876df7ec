// Scheduled tasks: row format, date and time texts, the due rule.
#include "messaging/scheduled_tasks.h"

namespace messaging {

namespace {
// The same formats as the grid's date and time cells, so that the grid sorts the tasks by value.
const QString TarihBicimi = QStringLiteral("dd.MM.yyyy");
const QString SaatBicimi = QStringLiteral("HH:mm:ss");
} // namespace

Gorev Gorev::satirdan(const QStringList& texts) {
    const auto at = [&](int i) { return i < texts.size() ? texts[i] : QString(); };
    return {at(0), at(1), at(2), at(3)};
}

QString gorevTarihi(const QDate& date) {
    return date.toString(TarihBicimi);
}

QString gorevSaati(const QTime& time) {
    return time.toString(SaatBicimi);
}

std::optional<QDate> gorevTarihiOku(const QString& text) {
    const QDate d = QDate::fromString(text.trimmed(), TarihBicimi);
    return d.isValid() ? std::optional(d) : std::nullopt;
}

std::optional<QTime> gorevSaatiOku(const QString& text) {
    const QTime t = QTime::fromString(text.trimmed(), SaatBicimi);
    return t.isValid() ? std::optional(t) : std::nullopt;
}

GorevDurumu gorevDurumu(const QString& tarih, const QString& saat, const QDateTime& now) {
    const auto d = gorevTarihiOku(tarih);
    const auto t = gorevSaatiOku(saat);
    if (!d || !t) return GorevDurumu::Gecersiz;
    const QDate today = now.date();
    if (*d < today) return GorevDurumu::Vakti;
    return *d == today && now.time() >= *t ? GorevDurumu::Vakti : GorevDurumu::Bekliyor;
}

} // namespace messaging
