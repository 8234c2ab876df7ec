// TextBox, the multi-line text box with a maximum length.
#include "platform/text_box.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <limits>

namespace platform {

namespace {
// Cut to n characters without splitting a surrogate pair.
QString leftWhole(const QString& s, qsizetype n) {
    if (n <= 0) return {};
    if (n >= s.size()) return s;
    if (s[n - 1].isHighSurrogate()) --n;
    return s.left(n);
}
} // namespace

TextBox::TextBox(QWidget* parent) : QPlainTextEdit(parent) {
    setTabChangesFocus(true);
}

int TextBox::length() const {
    return int(toPlainText().size());
}

void TextBox::setText(const QString& text) {
    setPlainText(maxLength_ == NoLimit ? text : leftWhole(text, maxLength_));
}

qsizetype TextBox::room() const {
    if (maxLength_ == NoLimit) return std::numeric_limits<qsizetype>::max();
    const QTextCursor c = textCursor();
    const qsizetype kept = length() - (c.selectionEnd() - c.selectionStart());
    return qMax<qsizetype>(0, maxLength_ - kept);
}

QString TextBox::fitted(const QString& text) const {
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return leftWhole(t, room());
}

void TextBox::keyPressEvent(QKeyEvent* e) {
    const QString t = e->text();
    const bool lineBreak = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    const bool inserts = !isReadOnly() && !t.isEmpty() &&
                         (lineBreak || t.front().isPrint() || t.front().isSurrogate()) &&
                         !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (!inserts || maxLength_ == NoLimit) {
        QPlainTextEdit::keyPressEvent(e);
        return;
    }
    const qsizetype add = lineBreak ? 1 : t.size();
    if (add <= room()) {
        QPlainTextEdit::keyPressEvent(e);
        return;
    }
    if (!lineBreak) {
        const QString part = leftWhole(t, room());
        if (!part.isEmpty()) insertPlainText(part);
    }
    e->accept();
}

void TextBox::inputMethodEvent(QInputMethodEvent* e) {
    if (maxLength_ == NoLimit || e->commitString().size() <= room()) {
        QPlainTextEdit::inputMethodEvent(e);
        return;
    }
    QInputMethodEvent cut(e->preeditString(), e->attributes());
    cut.setCommitString(leftWhole(e->commitString(), room()), e->replacementStart(), e->replacementLength());
    QPlainTextEdit::inputMethodEvent(&cut);
    e->accept();
}

void TextBox::insertFromMimeData(const QMimeData* source) {
    if (isReadOnly() || !source || !source->hasText()) return;
    const QString t = fitted(source->text());
    if (!t.isEmpty()) insertPlainText(t);
}

} // namespace platform
