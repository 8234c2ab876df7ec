#include "core/ayarlar.h"

QString ProgramDosyasi(const Ayarlar& a, const QString& name) {
    return a.Uygulama_Yolu + u'/' + name;
}
