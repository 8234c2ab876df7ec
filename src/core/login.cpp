// FrmLogin, the login window, and the look-up of the program password.
#include "core/login.h"

#include "core/ayarlar.h"
#include "core/password_hash.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/form_controls.h"
#include "platform/geometry.h"
#include "platform/graphical_button.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace core {

using namespace platform;

std::optional<bool> Sifre_Eslesir(Database* db, const QString& entry) {
    if (!db) return std::nullopt;
    auto q = db->select(QStringLiteral("SELECT rowid, Password FROM SabitBilgiler"));
    if (!q) return std::nullopt;
    while (q->next()) {
        const QString hash = q->value(1).toString(); // null reads as empty: no match
        if (Sifre_Dogrula(entry, hash)) return true;
        if (Sifre_EskiBicimle_Dogrula(entry, hash)) {
            // Stored by an earlier version: store today's form, so that every letter case gets in from
            // now on. A failed update keeps the old hash, which still lets this entry in.
            const QVariant row = q->value(0);
            q.reset();
            const QString renewed = Sifre_Ozeti(entry);
            if (!renewed.isEmpty())
                db->exec(QStringLiteral("UPDATE SabitBilgiler SET Password = ? WHERE rowid = ?"),
                         {renewed, row});
            return true;
        }
    }
    return false;
}

FrmLogin::FrmLogin(Ayarlar& ayarlar, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      ayarlar_(ayarlar) {
    setObjectName(QStringLiteral("FrmLogin"));
    setWindowTitle(QStringLiteral("Programa Giriş"));
    setFixedSize(twips(2670), twips(1305));

    Label1 = new QLabel(QStringLiteral("Giriş Şifresi"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(twipsRect(120, 60, 2475, 345));
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label1->setFont(uiFont(9.75, true));

    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setGeometry(twipsRect(480, 450, 1695, 360));
    txtPassword->setAlignment(Qt::AlignCenter);
    txtPassword->setFont(uiFont(9.75, true));
    setPasswordChar(txtPassword);
    selectAllOnFocus(txtPassword);
    enterMovesFocus(txtPassword); // to "&Tamam", the next in the focus order
    txtPassword->installEventFilter(this);

    CmdExit = new CommandButton(QStringLiteral("Çı&kış"), this);
    CmdExit->setObjectName(QStringLiteral("CmdExit"));
    CmdExit->setGeometry(twipsRect(90, 870, 1215, 375));
    CmdOK = new CommandButton(QStringLiteral("&Tamam"), this);
    CmdOK->setObjectName(QStringLiteral("CmdOK"));
    CmdOK->setGeometry(twipsRect(1380, 870, 1215, 375));
    for (QPushButton* b : {CmdExit, CmdOK})
        b->setFont(uiFont(8.25, true));

    setTabOrder(txtPassword, CmdOK);
    setTabOrder(CmdOK, CmdExit);
    txtPassword->setFocus();

    connect(CmdOK, &QPushButton::clicked, this, &FrmLogin::CmdOK_Click);
    connect(CmdExit, &QPushButton::clicked, this, &FrmLogin::CmdExit_Click);
}

bool FrmLogin::LoginKontrol() {
    return Sifre_Eslesir(ayarlar_.Veritabani.get(), txtPassword->text()).value_or(false);
}

bool FrmLogin::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtPassword && event->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_B && (k->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier) {
            txtPassword->setText(ayarlar_.IlkSifre);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void FrmLogin::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) return; // no cancel button
    QDialog::keyPressEvent(e);
}

void FrmLogin::CmdOK_Click() {
    blnLogin = LoginKontrol();
    done(blnLogin ? Accepted : Rejected);
}

void FrmLogin::CmdExit_Click() {
    done(Rejected);
}

bool FrmLogin_Goster(QWidget* owner, Ayarlar& ayarlar, DialogService& dialogs) {
    FrmLogin frm(ayarlar, owner);
    dialogs.showModal(&frm);
    return frm.blnLogin;
}

} // namespace core
