#include "SqliteErrorLog.h"
#include <atomic>
#include <sqlite3.h>

namespace {

std::atomic<int> g_last{0};

void logged(void*, int code, const char*)
{
    const int primary = code & 0xff;
    if (primary != SQLITE_NOTICE && primary != SQLITE_WARNING)
        g_last.store(code, std::memory_order_relaxed);
}

// The log can only be set before SQLite starts, so it is set as the program loads.
const bool g_installed = sqlite3_config(SQLITE_CONFIG_LOG, &logged, nullptr) == SQLITE_OK;

}

int LastSqliteErrorCode()
{
    (void)g_installed;
    return g_last.load(std::memory_order_relaxed);
}
