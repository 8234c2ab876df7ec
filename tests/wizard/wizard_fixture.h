// A wizard over a main window in a temporary program folder with the template database opened.
#pragma once

#include "core/ayarlar.h"
#include "core/startup.h"
#include "messaging/bulk_send_window.h"
#include "messaging/main_window.h"
#include "platform/grid.h"
#include "platform/instance_guard.h"
#include "support/gateway_process.h"
#include "support/scripted_dialogs.h"
#include "support/temp_folder.h"
#include "wizard/wizard_window.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <memory>

using namespace platform;
using namespace core;
using namespace messaging;
using namespace wizard;

inline QString fixture(const QString& name) {
    return QStringLiteral(VELONTRA_TESTDATA_DIR "/fixtures/xls/") + name;
}

struct WizardFixture {
    TempProgramFolder folder;
    std::unique_ptr<GatewayProcess> gw;
    Ayarlar a;
    InstanceGuard guard{folder.path()};
    ScriptedDialogs dialogs;
    std::unique_ptr<Form1> form1;
    std::unique_ptr<FormExcel> w;

    // With a gateway, the credit query and the sends reach the simulator; without, nothing listens.
    explicit WizardFixture(bool withGateway = false) {
        folder.copyTemplate();
        a.Uygulama_Yolu = folder.path();
        if (withGateway) {
            gw = std::make_unique<GatewayProcess>();
            a.SMSSunucu = QStringLiteral("127.0.0.1:%1").arg(gw->port());
            a.WSAdresi = gw->serviceUrl();
        } else {
            a.SMSSunucu = QStringLiteral("127.0.0.1:1");
            a.WSAdresi = QStringLiteral("http://127.0.0.1:1/Service1.asmx");
        }
        Veritabani_Ac(a);
        form1 = std::make_unique<Form1>(a, guard, dialogs);
        w = std::make_unique<FormExcel>(*form1, a, dialogs, form1.get());
        w->show();
    }

    int creditQueries() const {
        int n = 0;
        if (gw)
            for (const auto& r : gw->requests())
                if (r.requestLine.contains(QLatin1String("/production/kalansms.asp"))) ++n;
        return n;
    }

    // The file chooser answered with path.
    void choose(const QString& path) {
        dialogs.fileNames.push_back(path);
        QTest::mouseClick(w->cmdExcel, Qt::LeftButton);
    }

    // A user's choice in a drop-down list.
    static void pick(QComboBox* c, int index) {
        c->setCurrentIndex(index);
        emit c->activated(index);
    }
    static void pick(QComboBox* c, const QString& text) { pick(c, c->findText(text)); }

    static QStringList items(const QComboBox* c) {
        QStringList out;
        for (int i = 0; i < c->count(); ++i)
            out << c->itemText(i);
        return out;
    }

    // Page 0 to page 1 with the workbook, the worksheet and the number column chosen.
    void toPage1(const QString& file, const QString& sheet = {}, const QString& numberColumn = {}) {
        choose(fixture(file));
        QTest::mouseClick(w->CmdNext[0], Qt::LeftButton);
        if (!sheet.isEmpty() && w->comCalismaSayfasi->currentText() != sheet)
            pick(w->comCalismaSayfasi, sheet);
        if (!numberColumn.isEmpty()) pick(w->comGSMNo, numberColumn);
    }

    // On to page 3 with the template.
    void toPage3(const QString& sablon) {
        QTest::mouseClick(w->CmdNext[1], Qt::LeftButton);
        w->RichTextBox1->setPlainText(sablon);
        QTest::mouseClick(w->CmdNext[2], Qt::LeftButton);
    }

    // The message list as (check, number, message).
    QList<QStringList> messages() const {
        QList<QStringList> out;
        for (int r = 1; r <= w->vaSpreadMesaj->maxRows(); ++r)
            out.append(w->vaSpreadMesaj->rowTexts(r));
        return out;
    }
};
