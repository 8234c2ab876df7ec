// An address book opened over the upgraded database of a temporary program folder.
#pragma once

#include "addressbook/address_book_window.h"
#include "core/ayarlar.h"
#include "core/startup.h"
#include "platform/database.h"
#include "platform/grid.h"
#include "support/scripted_dialogs.h"
#include "support/temp_folder.h"

#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <memory>

using namespace platform;
using namespace core;
using namespace addressbook;

// The middle of a cell, header cells included, in the grid's own coordinates.
inline QPoint cellCentre(const Grid& grid, int col, int row) {
    const QRect vp = grid.viewport()->geometry();
    const int x = col == 0 ? grid.verticalHeader()->geometry().center().x()
                           : vp.left() + grid.columnViewportPosition(col - 1) + grid.columnWidth(col - 1) / 2;
    const int y = row == 0 ? grid.horizontalHeader()->geometry().center().y()
                           : vp.top() + grid.rowViewportPosition(row - 1) + grid.rowHeight(row - 1) / 2;
    return {x, y};
}

// A user's click on a cell (row 0: the column header).
inline void clickCell(Grid& grid, int col, int row, Qt::MouseButton button = Qt::LeftButton) {
    const QPoint pos = cellCentre(grid, col, row);
    QWidget* target = grid.childAt(pos);
    QVERIFY(target);
    QTest::mouseClick(target, button, {}, target->mapFrom(&grid, pos));
}

inline QStringList column(const Grid& grid, int col) {
    QStringList texts;
    for (int r = 1; r <= grid.maxRows(); ++r)
        texts << grid.cellText(col, r);
    return texts;
}

// A typed character, Turkish letters included.
inline void typeChar(QWidget* w, const QString& ch) {
    QTest::sendKeyEvent(QTest::Press, w, Qt::Key_unknown, ch, Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Release, w, Qt::Key_unknown, ch, Qt::NoModifier);
}

struct AddressBook {
    TempProgramFolder folder;
    Ayarlar a;
    ScriptedDialogs dialogs;
    QStringList handedOff; // every text the window wrote into the recipients box
    std::unique_ptr<Form2> form;
    bool ready = false;

    AddressBook() {
        a.Uygulama_Yolu = folder.path();
        ready = folder.copyTemplate() && Veritabani_Ac(a);
    }
    ~AddressBook() {
        form.reset();
        Veritabani_Kapat(a);
    }

    Database& db() { return *a.Veritabani; }

    int contact(const QString& ad, const QString& soyad = QStringLiteral("Yılmaz"), const QString& gsm = {}) {
        db().exec(QStringLiteral("INSERT INTO Ajanda (A_Ad, A_Soyad, A_GSM) VALUES (?, ?, ?)"),
                  {ad, soyad, gsm});
        return int(db().lastInsertId());
    }
    int group(const QString& name, const QList<int>& members = {}) {
        db().exec(QStringLiteral("INSERT INTO Grup (Grup) VALUES (?)"), {name});
        const int id = int(db().lastInsertId());
        for (int m : members)
            db().exec(QStringLiteral("INSERT INTO GrupUser (GrupID, UserID) VALUES (?, ?)"), {id, m});
        return id;
    }

    Form2& open(const QString& recipients = {}) {
        form = std::make_unique<Form2>(a, dialogs, recipients,
                                       [this](const QString& text) { handedOff << text; });
        form->show();
        [&] { QVERIFY(QTest::qWaitForWindowActive(form.get())); }();
        return *form;
    }

    // One text per row of a query, its columns joined by "|"; null shows as "<null>".
    QStringList rows(const QString& sql, const QVariantList& params = {}) {
        QStringList out;
        auto q = db().select(sql, params);
        if (!q) return {QStringLiteral("<error>")};
        while (q->next()) {
            QStringList r;
            for (int i = 0; i < q->record().count(); ++i)
                r << (q->value(i).isNull() ? QStringLiteral("<null>") : q->value(i).toString());
            out << r.join(QLatin1Char('|'));
        }
        return out;
    }
    QStringList members(int groupId) {
        return rows(QStringLiteral("SELECT UserID FROM GrupUser WHERE GrupID = ? ORDER BY UserID"),
                    {groupId});
    }

    // The contact grid's row whose Ad is the given text; 0 when none.
    int rowOf(const QString& ad) const { return int(column(*form->vaSpread1, 2).indexOf(ad)) + 1; }
    QStringList boxTexts() const {
        QStringList t;
        for (int i = 0; i < 9; ++i)
            t << form->txtUserText(i);
        return t;
    }
};
