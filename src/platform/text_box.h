// TextBox: a multi-line text box with a maximum length that works as a one-line box's does.
#pragma once

#include <QPlainTextEdit>

namespace platform {

// Typing, pasting, dropping and input methods stop at maxLength(); setText() cuts the text to it.
// Lowering the limit leaves text already in the box whole. NoLimit (the default) means none; a limit of
// 0 lets nothing in. A line break counts as one character.
class TextBox : public QPlainTextEdit {
    Q_OBJECT
  public:
    static constexpr int NoLimit = -1;

    explicit TextBox(QWidget* parent = nullptr);

    int maxLength() const { return maxLength_; }
    void setMaxLength(int maxLength) { maxLength_ = maxLength < 0 ? NoLimit : maxLength; }
    QString text() const { return toPlainText(); }
    void setText(const QString& text);
    int length() const;

  protected:
    void keyPressEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    void insertFromMimeData(const QMimeData* source) override;

  private:
    // How many characters an insertion at the cursor may add (the selection is replaced).
    qsizetype room() const;
    QString fitted(const QString& text) const;

    int maxLength_ = NoLimit;
};

} // namespace platform
