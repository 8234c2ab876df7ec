// Behaviours the windows' controls had on Windows that Qt widgets lack by default.
#pragma once

class QAbstractButton;
class QLineEdit;

namespace platform {

// Shows "*" for every character, whatever the style's own mask character is.
void setPasswordChar(QLineEdit* edit);
// The whole text is selected whenever the box gets the focus, also by a mouse click.
void selectAllOnFocus(QLineEdit* edit);
// Enter moves the focus to the next control, as Tab does, and presses nothing.
void enterMovesFocus(QLineEdit* edit);
// Enter presses the button while it has the focus; a push button loses Qt's automatic default,
// so that Enter elsewhere in the window presses nothing.
void enterPressesButton(QAbstractButton* button);

} // namespace platform
