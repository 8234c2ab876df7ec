// The one road for message boxes, input boxes and modal windows, so that tests can answer them.
#pragma once

#include <QString>
#include <optional>

class QWidget;
class QDialog;

namespace platform {

class DialogService {
public:
    enum class Icon { None, Information, Warning, Critical, Question };
    enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
    enum class Answer { Ok, Cancel, Yes, No };

    virtual ~DialogService() = default;

    // An empty title shows the program's title.
    virtual Answer messageBox(QWidget* parent, const QString& text, Buttons buttons = Buttons::Ok,
                              Icon icon = Icon::None, const QString& title = {}) = 0;
    // nullopt when the user cancels.
    virtual std::optional<QString> inputBox(QWidget* parent, const QString& prompt, const QString& title = {},
                                            const QString& defaultText = {}) = 0;
    // Shows the dialog modally over its parent; returns QDialog::result().
    virtual int showModal(QDialog* dialog) = 0;
    // The open-file dialog; filter in Qt's form ("Description (*.ext)"). A typed name of a file that does
    // not exist is accepted too. nullopt when the user cancels; this default cancels at once.
    virtual std::optional<QString> openFileName(QWidget* parent, const QString& title, const QString& filter);
};

// The production service: real Qt dialogs.
class QtDialogService : public DialogService {
public:
    Answer messageBox(QWidget* parent, const QString& text, Buttons buttons, Icon icon,
                      const QString& title) override;
    std::optional<QString> inputBox(QWidget* parent, const QString& prompt, const QString& title,
                                    const QString& defaultText) override;
    int showModal(QDialog* dialog) override;
    std::optional<QString> openFileName(QWidget* parent, const QString& title,
                                        const QString& filter) override;
};

// The title every box without one of its own shows.
QString programTitle();

} // namespace platform
