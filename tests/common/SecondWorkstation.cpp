/*
 * Opens a second connection to the company catalog and builds a data module on it that shares the
 * test catalog's central connection. It is logged in as user 1 with the same company year.
 */
#include "SecondWorkstation.h"
#include "TestCatalog.h"
#include "core/db/ConnectionString.h"

bool SecondWorkstation::open(TestCatalog& c)
{
    conn.setConnectionString(BuildConnectionString(QStringLiteral("TRUVANEL_01")));
    if (!conn.open())
        return false;
    // DMSTOK is saved and put back around the construction so that it stays the first
    // workstation's.
    TDMSTOK* const first = DMSTOK;
    dm = std::make_unique<TDMSTOK>(&conn, &c.qsirket());
    DMSTOK = first;
    dm->UserCode = QStringLiteral("1");
    dm->UserLabel = QStringLiteral("1: YÖNETİCİ:");
    dm->CompanyYear = c.dm().CompanyYear;
    return true;
}
