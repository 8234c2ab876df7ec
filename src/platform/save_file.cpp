// saveFileAtomically over QSaveFile.
#include "platform/save_file.h"

#include <QSaveFile>

namespace platform {

bool saveFileAtomically(const QString& path, const QByteArray& data, QString* error) {
    QSaveFile file(path);
    auto fail = [&] {
        if (error) *error = file.errorString();
        file.cancelWriting();
        return false;
    };
    if (!file.open(QIODevice::WriteOnly)) return fail();
    // write() only fills Qt's buffer, and with Qt 6.4 commit() does not see a failed flush of it (a full
    // disk): it would put an empty or cut file in place of the old one. Flush first and look.
    if (file.write(data) != data.size() || !file.flush() || file.error() != QFileDevice::NoError)
        return fail();
    if (!file.commit()) {
        if (error) *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace platform
