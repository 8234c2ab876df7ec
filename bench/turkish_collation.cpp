// A loadable SQLite extension that adds the collation "turkish", ICU's Turkish order, so that the
// sqlite3 command line can run the address book's sorted select as a benchmark floor.
#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT1

#include <unicode/ucol.h>

namespace {
int compare(void* collator, int n1, const void* a, int n2, const void* b) {
    UErrorCode e = U_ZERO_ERROR;
    const UCollationResult r =
        ucol_strcollUTF8(static_cast<UCollator*>(collator), static_cast<const char*>(a), n1,
                         static_cast<const char*>(b), n2, &e);
    return r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0;
}
void release(void* collator) {
    ucol_close(static_cast<UCollator*>(collator));
}
} // namespace

extern "C" int sqlite3_turkishcollation_init(sqlite3* db, char**, const sqlite3_api_routines* api) {
    SQLITE_EXTENSION_INIT2(api);
    UErrorCode e = U_ZERO_ERROR;
    UCollator* collator = ucol_open("tr_TR", &e);
    if (U_FAILURE(e)) return SQLITE_ERROR;
    return sqlite3_create_collation_v2(db, "turkish", SQLITE_UTF8, collator, compare, release);
}
