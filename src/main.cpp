// Wiring only: the application, the settings record, the services and the start form.
#include "addressbook/address_book_window.h"
#include "core/ayarlar.h"
#include "core/login.h"
#include "core/module1.h"
#include "core/settings_window.h"
#include "core/splash.h"
#include "messaging/main_window.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/instance_guard.h"
#include "platform/program.h"
#include "wizard/wizard_window.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>
#include <QTranslator>
#include <memory>

using namespace platform;
using namespace core;
using namespace messaging;
using namespace addressbook;
using namespace wizard;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velontra"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icon.png")));
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    QTranslator qtTr;
    if (qtTr.load(QStringLiteral("qtbase_tr"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&qtTr);

    Ayarlar ayarlar;
    InstanceGuard guard(programFolder());
    QtDialogService dialogs;
    Clock clock;
    std::unique_ptr<Form1> form1;
    bool ended = false;

    FrmSplash splash(ayarlar, guard, [&] {
        ProgramAyarlari_Oku(ayarlar);
        form1 = std::make_unique<Form1>(ayarlar, guard, dialogs, clock);
        form1->commandLineArguments = commandLineText(QCoreApplication::arguments());
        QObject::connect(form1.get(), &Form1::programEnded, &app, [&ended] {
            ended = true;
            QCoreApplication::exit(0);
        });
        form1->login = [&](Form1& f) { return FrmLogin_Goster(&f, ayarlar, dialogs); };
        form1->showSettings = [&](Form1& f) {
            Form3 form3(
                ayarlar, dialogs, [&f](const QString& name) { f.Lbl_Sender->setText(name); }, &f);
            dialogs.showModal(&form3);
        };
        form1->showAddressBook = [&](Form1& f) {
            // A new window at each opening: it loads afresh and leaves nothing behind but the database.
            Form2 form2(
                ayarlar, dialogs, f.Txt_GSMNo->text(),
                [&f](const QString& text) { f.Txt_GSMNo->setText(text); }, &f);
            dialogs.showModal(&form2);
        };
        // A fresh wizard at every opening, gone when it closes.
        form1->showWizard = [&](Form1& f) {
            FormExcel wizard(f, ayarlar, dialogs, &f);
            dialogs.showModal(&wizard);
        };
        form1->Form_Load();
    });
    if (!splash.Form_Load()) return 0;
    splash.show();
    // Showing the start form may already run its activation, the main window's load and the login;
    // an end asked for then came before the event loop and would be lost.
    if (ended) return 0;
    return app.exec();
}
