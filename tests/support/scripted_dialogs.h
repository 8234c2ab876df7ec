// Dialog service for tests: records every box and answers as the test asked.
#pragma once

#include "platform/dialogs.h"

#include <QList>
#include <QString>
#include <deque>
#include <functional>

using namespace platform;

class ScriptedDialogs : public DialogService {
public:
    struct Box {
        QString text;
        QString title; // as shown: an empty title becomes the program's title
        Buttons buttons;
        Icon icon;
    };

    Answer messageBox(QWidget* parent, const QString& text, Buttons buttons, Icon icon,
                      const QString& title) override;
    std::optional<QString> inputBox(QWidget* parent, const QString& prompt, const QString& title,
                                    const QString& defaultText) override;
    // Shows the dialog, runs the next modal hook on it (none: nothing), then closes it if still open.
    int showModal(QDialog* dialog) override;
    // Records the dialog and gives the next queued name; none queued: a cancel.
    std::optional<QString> openFileName(QWidget* parent, const QString& title,
                                        const QString& filter) override;

    // Answers for the next boxes, in order; when none is queued a box gets its first button.
    std::deque<Answer> answers;
    std::deque<std::optional<QString>> inputs;
    std::deque<std::function<void(QDialog*)>> modalHooks;
    std::deque<std::optional<QString>> fileNames;

    QList<Box> boxes;
    QStringList prompts;
    struct FileDialog {
        QString title;
        QString filter;
    };
    QList<FileDialog> fileDialogs;
    QList<QDialog*> modals; // dialogs shown, in order (pointers may dangle after the test step)
};
