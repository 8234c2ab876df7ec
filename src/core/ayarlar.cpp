#include "core/ayarlar.h"

namespace core {

using namespace platform;

QString ProgramDosyasi(const Ayarlar& a, const QString& name) {
    return a.Uygulama_Yolu + u'/' + name;
}

} // namespace core
