// CommandButton and GraphicalButton: the command buttons of every window.
#pragma once

#include <QIcon>
#include <QPushButton>

namespace platform {

// A command button as the desktop had it: Enter and the keypad's Enter press it while it has the focus, as
// Space does, and it never becomes its window's default button, so that Enter elsewhere presses nothing.
class CommandButton : public QPushButton {
    Q_OBJECT
  public:
    explicit CommandButton(const QString& caption = {}, QWidget* parent = nullptr);
    explicit CommandButton(QWidget* parent) : CommandButton(QString(), parent) {}

  protected:
    void keyPressEvent(QKeyEvent* e) override;
};

// A graphical command button: its picture above a caption that wraps onto further lines when the button is
// too narrow for it. The picture shrinks where the button's height leaves it less room than iconSize()
// (32 x 32 unless set). It may show a picture of its own while it is held down.
class GraphicalButton : public CommandButton {
    Q_OBJECT
  public:
    explicit GraphicalButton(const QString& caption = {}, QWidget* parent = nullptr);
    explicit GraphicalButton(QWidget* parent) : GraphicalButton(QString(), parent) {}

    // Shown above the caption while the button is down, in place of icon().
    QIcon downPicture() const { return downPicture_; }
    void setDownPicture(const QIcon& picture);

    // Where the picture and the caption go inside the button (empty where there is none); for tests.
    QRect pictureRect() const;
    QRect captionRect() const;

  protected:
    void paintEvent(QPaintEvent* e) override;

  private:
    QIcon shownPicture() const;
    void layOut(QRect& picture, QRect& caption) const;

    QIcon downPicture_;
};

} // namespace platform
