// Production dialog service on Qt's standard dialogs.
#include "platform/dialogs.h"

#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace platform {

QString programTitle() { return QStringLiteral("Velontra"); }

DialogService::Answer QtDialogService::messageBox(QWidget* parent, const QString& text, Buttons buttons,
                                                  Icon icon, const QString& title) {
    QMessageBox box(parent);
    box.setWindowTitle(title.isEmpty() ? programTitle() : title);
    box.setText(text);
    switch (icon) {
    case Icon::None: box.setIcon(QMessageBox::NoIcon); break;
    case Icon::Information: box.setIcon(QMessageBox::Information); break;
    case Icon::Warning: box.setIcon(QMessageBox::Warning); break;
    case Icon::Critical: box.setIcon(QMessageBox::Critical); break;
    case Icon::Question: box.setIcon(QMessageBox::Question); break;
    }
    switch (buttons) {
    case Buttons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case Buttons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case Buttons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case Buttons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    switch (box.exec()) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    case QMessageBox::Cancel: return Answer::Cancel;
    case QMessageBox::Ok: return Answer::Ok;
    default: // closed by Escape or the close box
        return buttons == Buttons::Ok ? Answer::Ok : (buttons == Buttons::YesNo ? Answer::No : Answer::Cancel);
    }
}

std::optional<QString> QtDialogService::inputBox(QWidget* parent, const QString& prompt, const QString& title,
                                                 const QString& defaultText) {
    bool ok = false;
    QString s = QInputDialog::getText(parent, title.isEmpty() ? programTitle() : title, prompt,
                                      QLineEdit::Normal, defaultText, &ok);
    if (!ok) return std::nullopt;
    return s;
}

int QtDialogService::showModal(QDialog* dialog) { return dialog->exec(); }

std::optional<QString> DialogService::openFileName(QWidget*, const QString&, const QString&) {
    return std::nullopt;
}

std::optional<QString> QtDialogService::openFileName(QWidget* parent, const QString& title,
                                                     const QString& filter) {
    QFileDialog dialog(parent, title, QString(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

} // namespace platform
