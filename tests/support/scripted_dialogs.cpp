/*
 * Answers dialogs at once from queues filled by the test, so nothing waits for a user. Each call
 * records its request first, then takes the front of its queue or falls back to a default. Modal
 * dialogs are really shown, but without an event loop of their own.
 */
#include "support/scripted_dialogs.h"

#include <QDialog>

using namespace platform;

DialogService::Answer ScriptedDialogs::messageBox(QWidget*, const QString& text, Buttons buttons, Icon icon,
                                                  const QString& title) {
    boxes.append({text, title.isEmpty() ? programTitle() : title, buttons, icon});
    if (!answers.empty()) {
        Answer a = answers.front();
        answers.pop_front();
        return a;
    }
    return buttons == Buttons::Ok || buttons == Buttons::OkCancel ? Answer::Ok : Answer::Yes;
}

std::optional<QString> ScriptedDialogs::inputBox(QWidget*, const QString& prompt, const QString&,
                                                 const QString& defaultText) {
    prompts.append(prompt);
    if (!inputs.empty()) {
        auto v = inputs.front();
        inputs.pop_front();
        return v;
    }
    return defaultText;
}

int ScriptedDialogs::showModal(QDialog* dialog) {
    modals.append(dialog);
    // Rejected unless the hook accepts the dialog.
    dialog->setResult(QDialog::Rejected);
    dialog->show();
    if (!modalHooks.empty()) {
        // The hook leaves the queue before it runs, so a modal dialog opened from within it takes
        // the next hook.
        auto hook = std::move(modalHooks.front());
        modalHooks.pop_front();
        hook(dialog);
    }
    // A hook that accepted has already hidden the dialog, so its result is kept.
    if (dialog->isVisible()) dialog->close();
    return dialog->result();
}

std::optional<QString> ScriptedDialogs::openFileName(QWidget*, const QString& title, const QString& filter) {
    fileDialogs.append({title, filter});
    if (fileNames.empty()) return std::nullopt;
    auto v = fileNames.front();
    fileNames.pop_front();
    return v;
}
