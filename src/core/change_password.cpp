// FrmChangePass, the password change window.
#include "core/change_password.h"

#include "core/ayarlar.h"
#include "core/login.h"
#include "core/password_hash.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/form_controls.h"
#include "platform/geometry.h"
#include "platform/graphical_button.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace core {

using namespace platform;

FrmChangePass::FrmChangePass(Ayarlar& ayarlar, DialogService& dialogs, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      ayarlar_(ayarlar), dialogs_(dialogs) {
    setObjectName(QStringLiteral("FrmChangePass"));
    setWindowTitle(QStringLiteral("Programa Giriş"));
    setFixedSize(twips(3720), twips(1950));
    setFont(uiFont(8.25));

    const auto label = [this](const QString& name, const QString& text, QRect place) {
        auto* l = new QLabel(text, this);
        l->setObjectName(name);
        l->setGeometry(place);
        l->setAlignment(Qt::AlignRight | Qt::AlignTop);
        return l;
    };
    const auto box = [this](int index, QRect place) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QStringLiteral("txtPassword_%1").arg(index));
        e->setGeometry(place);
        e->setAlignment(Qt::AlignCenter);
        setPasswordChar(e);
        selectAllOnFocus(e);
        enterMovesFocus(e);
        txtPassword[size_t(index)] = e;
    };

    Label1 = label(QStringLiteral("Label1"), QStringLiteral("Eski Şifre : "), twipsRect(150, 180, 1755, 315));
    box(0, twipsRect(1920, 150, 1635, 315));
    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::HLine);
    Frame1->setFrameShadow(QFrame::Sunken);
    Frame1->setGeometry(twipsRect(150, 510, 3405, 125));
    Label2 = label(QStringLiteral("Label2"), QStringLiteral("Yeni Şifre : "), twipsRect(150, 690, 1755, 315));
    box(1, twipsRect(1920, 690, 1635, 315));
    Label3 = label(QStringLiteral("Label3"), QStringLiteral("Yeni Şifre (tekrar) : "),
                   twipsRect(150, 1050, 1755, 315));
    box(2, twipsRect(1920, 1050, 1635, 315));

    CmdExit = new CommandButton(QStringLiteral("Çı&kış"), this);
    CmdExit->setObjectName(QStringLiteral("CmdExit"));
    CmdExit->setGeometry(twipsRect(660, 1500, 1215, 375));
    CmdOK = new CommandButton(QStringLiteral("&Tamam"), this);
    CmdOK->setObjectName(QStringLiteral("CmdOK"));
    CmdOK->setGeometry(twipsRect(1950, 1500, 1215, 375));

    setTabOrder(txtPassword[0], txtPassword[1]);
    setTabOrder(txtPassword[1], txtPassword[2]);
    setTabOrder(txtPassword[2], CmdOK);
    setTabOrder(CmdOK, CmdExit);
    txtPassword[0]->setFocus();

    connect(CmdOK, &QPushButton::clicked, this, &FrmChangePass::CmdOK_Click);
    connect(CmdExit, &QPushButton::clicked, this, &FrmChangePass::CmdExit_Click);
}

void FrmChangePass::uyari(int index, const QString& text) {
    dialogs_.messageBox(this, text, DialogService::Buttons::Ok, DialogService::Icon::Information,
                        QStringLiteral("UYARI"));
    txtPassword[size_t(index)]->setFocus();
}

bool FrmChangePass::ChangePassword() {
    if (txtPassword[1]->text() != txtPassword[2]->text()) {
        uyari(1, QStringLiteral("Yeni şifre girişiniz hatalıdır. Lütfen tekrar giriniz."));
        return false;
    }
    // Checked here rather than left to the database, which would refuse neither.
    const qsizetype length = txtPassword[1]->text().trimmed().size();
    if (length == 0) {
        uyari(1, QStringLiteral("Yeni şifre boş olamaz. Lütfen tekrar giriniz."));
        return false;
    }
    if (length > EnUzunSifre) {
        uyari(1, QStringLiteral("Yeni şifre en fazla %1 karakter olabilir. Lütfen tekrar giriniz.")
                     .arg(EnUzunSifre));
        return false;
    }
    const auto found = Sifre_Eslesir(ayarlar_.Veritabani.get(), txtPassword[0]->text());
    if (!found) return false;
    if (!*found) {
        uyari(0, QStringLiteral("Eski şifreniz hatalıdır. Lütfen tekrar giriniz."));
        return false;
    }
    const QString hash = Sifre_Ozeti(txtPassword[1]->text());
    if (hash.isEmpty()) return false;
    // One statement over the whole table: it fails as a whole.
    return ayarlar_.Veritabani->exec(QStringLiteral("UPDATE SabitBilgiler SET Password = ?"), {hash});
}

void FrmChangePass::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) return; // no cancel button
    QDialog::keyPressEvent(e);
}

void FrmChangePass::CmdOK_Click() {
    if (ChangePassword()) accept();
}

void FrmChangePass::CmdExit_Click() {
    reject();
}

} // namespace core
