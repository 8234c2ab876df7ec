// Opening an address in the user's browser.
#pragma once

#include <QString>
#include <functional>

namespace platform {

// Opens the URL text as it stands; failures are ignored. Tests replace the opener.
void openUrl(const QString& url);
void setUrlOpenerForTests(std::function<void(const QString&)> opener);

} // namespace platform
