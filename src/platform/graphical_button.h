// GraphicalButton: a tool button whose caption wraps onto further lines when the button is too narrow for
// it, and that may show a picture of its own while it is held down.
#pragma once

#include <QIcon>
#include <QToolButton>

namespace platform {

class GraphicalButton : public QToolButton {
    Q_OBJECT
  public:
    explicit GraphicalButton(QWidget* parent = nullptr);

    // Shown above the caption while the button is down, in place of icon().
    QIcon downPicture() const { return downPicture_; }
    void setDownPicture(const QIcon& picture);

  protected:
    void paintEvent(QPaintEvent* e) override;

  private:
    QIcon downPicture_;
};

} // namespace platform
