// A loaded main window in a temporary program folder, talking to the loopback gateway simulator.
#pragma once

#include "core/ayarlar.h"
#include "core/module1.h"
#include "messaging/bulk_send_window.h"
#include "messaging/main_window.h"
#include "platform/grid.h"
#include "platform/instance_guard.h"
#include "support/fake_clock.h"
#include "support/gateway_process.h"
#include "support/scripted_dialogs.h"
#include "support/temp_folder.h"

#include <QSignalSpy>
#include <QTest>
#include <memory>

using namespace platform;
using namespace core;
using namespace messaging;

// Prepares a program start without running it: the settings point at the folder and the simulator,
// and the test may still set a sender or hooks before it calls Form_Load. The order of the members
// carries the lifetimes, since folder and guard need home, and form is destroyed before everything
// it was given. Passing home on to a second fixture keeps the files of the first run.
struct MainWindowFixture {
    // Shared with a later fixture for a second start in the same folder.
    std::shared_ptr<TempProgramFolder> home;
    TempProgramFolder& folder = *home;
    GatewayProcess gw;
    Ayarlar a;
    InstanceGuard guard{folder.path()};
    ScriptedDialogs dialogs;
    FakeClock clock;
    std::unique_ptr<Form1> form;
    std::unique_ptr<QSignalSpy> ended;

    explicit MainWindowFixture(const QStringList& gatewayOptions = {})
        : MainWindowFixture(std::make_shared<TempProgramFolder>(), gatewayOptions) {}
    explicit MainWindowFixture(std::shared_ptr<TempProgramFolder> shared,
                               const QStringList& gatewayOptions = {})
        : home(std::move(shared)), gw(gatewayOptions) {
        folder.copyTemplate();
        a.Uygulama_Yolu = folder.path();
        a.SMSSunucu = QStringLiteral("127.0.0.1:%1").arg(gw.port());
        a.WSAdresi = gw.serviceUrl();
        form = std::make_unique<Form1>(a, guard, dialogs, clock);
        // Attached before the test can call Form_Load, so an end during the load is counted too.
        ended = std::make_unique<QSignalSpy>(form.get(), &Form1::programEnded);
    }

    void setSender(const QString& name) {
        INI_Islem(QStringLiteral("WRITE"), folder.file(QStringLiteral("sms.ini")), QStringLiteral("Sender"),
                  QStringLiteral("Name"), name);
    }

    // Counts over the simulator's whole log, so the number grows with each query and posts of
    // messages are left out.
    int creditQueries() const {
        int n = 0;
        for (const auto& r : gw.requests())
            if (r.requestLine.contains(QLatin1String("/production/kalansms.asp"))) ++n;
        return n;
    }

    // Rows of the bulk-send list as (number, message, mark).
    static QList<QStringList> rows(Form5* f5) {
        QList<QStringList> out;
        // Grid rows count from 1, and columns past the third are dropped.
        for (int r = 1; r <= f5->vaSpread1->maxRows(); ++r)
            out.append(f5->vaSpread1->rowTexts(r).mid(0, 3));
        return out;
    }
};
