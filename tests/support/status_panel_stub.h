// Panel 1 of the status bar without a window: keeps the last text.
#pragma once

#include "messaging/gateway_client.h"

using namespace messaging;

class StatusPanelStub : public StatusPanel {
  public:
    void setStatusText(const QString& text) override { text_ = text; }
    QString statusText() const override { return text_; }

  private:
    QString text_;
};
