// A clock that stands still until the test moves it.
#pragma once

#include "platform/clock.h"

using namespace platform;

class FakeClock : public Clock {
public:
    explicit FakeClock(QDateTime t = QDateTime(QDate(2027, 1, 1), QTime(12, 0, 0))) : t_(t) {}
    QDateTime now() const override { return t_; }
    void set(const QDateTime& t) { t_ = t; }
    void advance(qint64 seconds) { t_ = t_.addSecs(seconds); }

private:
    QDateTime t_;
};
