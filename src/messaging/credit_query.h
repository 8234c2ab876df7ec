// The credit query's plain logic: its URL, the reading of its reply and the status texts of the
// transfer states.
#pragma once

#include <QString>
#include <optional>

namespace messaging {

// host (http:// in front unless it names a scheme) + "/production/kalansms.asp?User=" + the user name
// percent-encoded.
QString creditQueryUrl(const QString& smsSunucu, const QString& user);
// The credit to show for a reply body: its number from the fourth character on (sign, digits, one
// decimal point; blanks, tabs and line feeds skipped), as decimal text with every digit kept;
// nullopt when the body does not begin with "OK".
std::optional<QString> creditFromReply(const QString& body);
// Panel 1's text for a transfer state number; nullopt leaves the panel as it is.
std::optional<QString> creditStateText(int state);

} // namespace messaging
