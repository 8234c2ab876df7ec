// Behaviours the windows' controls had on Windows that Qt widgets lack by default.
#pragma once

#include <QGroupBox>

class QLineEdit;
class QWidget;

namespace platform {

// Shows "*" for every character, whatever the style's own mask character is.
void setPasswordChar(QLineEdit* edit);
// The whole text is selected whenever the box gets the focus, also by a mouse click.
void selectAllOnFocus(QLineEdit* edit);
// Enter moves the focus to the next control, as Tab does, and presses nothing.
void enterMovesFocus(QLineEdit* edit);
// Enables or disables a control. A control disabled while it holds its window's focus gets that focus back
// when it is enabled again, so that the keyboard is where the user left it once a modal window has closed
// (Qt moves the focus on from a disabled control, the desktop left it in place).
void setEnabledKeepingFocus(QWidget* control, bool enabled);
// A panel that another one covers stays loaded and enabled, but its controls cannot be seen: they leave the
// focus order (Tab passes them by) until the panel is uncovered again. Code may still give them the focus.
void setCovered(QWidget* panel, bool covered);

// A frame with its caption on its top line, as the designs place their frames' children: the line runs
// through the middle of the caption, so a child placed just below the caption is clear of it. Without a
// caption the line is the frame's top edge.
class GroupFrame : public QGroupBox {
    Q_OBJECT
  public:
    explicit GroupFrame(const QString& caption = {}, QWidget* parent = nullptr);
    explicit GroupFrame(QWidget* parent) : GroupFrame(QString(), parent) {}

    // The frame's top line and the caption's place, in the frame's coordinates.
    int lineY() const;
    QRect captionRect() const;

  protected:
    void paintEvent(QPaintEvent* e) override;
};

} // namespace platform
