// Scheduled tasks without widgets: a task's row in the task grid, its date and time texts, and whether the
// first task is due.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>
#include <optional>

namespace messaging {

// One task: columns 1 to 4 of the task grid.
struct Gorev {
    QString tarih; // "dd.mm.yyyy"
    QString saat;  // "hh:MM:ss", 24 hours
    QString mesaj; // the compose text, without the signature
    QString gsm;   // the recipients text, as typed

    QStringList satir() const { return {tarih, saat, mesaj, gsm}; }
    static Gorev satirdan(const QStringList& texts);
    bool operator==(const Gorev&) const = default;
};

// The texts the picker gives and the grid's date and time cells hold.
QString gorevTarihi(const QDate& date);
QString gorevSaati(const QTime& time);
// nullopt for a text that is no such date or time (an empty one among them).
std::optional<QDate> gorevTarihiOku(const QString& text);
std::optional<QTime> gorevSaatiOku(const QString& text);

enum class GorevDurumu {
    Bekliyor, // not yet: the next tick looks again
    Vakti,    // due: it fires now
    Gecersiz, // no usable date or time: the row is dropped
};

// The state of the first task at the moment now. Due when its day is today and now has reached its time of
// day; a day already past is overdue and due at once, so that it cannot hold back the tasks behind it.
GorevDurumu gorevDurumu(const QString& tarih, const QString& saat, const QDateTime& now);

} // namespace messaging
