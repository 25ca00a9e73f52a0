#pragma once
#include <QSqlDatabase>
#include <QStringList>

// Watches an SQLite connection for a statement that starts while another one on the same
// connection is still open (stepped, not read to its end nor finished). On SQL Server through
// FreeTDS that is the "connection busy" fault; here it is only an open read, so tests look for it.
class OpenStatementWatch {
public:
    explicit OpenStatementWatch(const QSqlDatabase& db);
    ~OpenStatementWatch();
    OpenStatementWatch(const OpenStatementWatch&) = delete;
    OpenStatementWatch& operator=(const OpenStatementWatch&) = delete;

    // "<statement started> | while open: <statement still open>", one a case.
    QStringList overlaps() const { return m_overlaps; }
    // The statements still open now (for a check after a helper returned).
    QStringList openNow() const;

private:
    static int onStatement(unsigned type, void* self, void* stmt, void* sql);
    void* m_handle = nullptr;
    QStringList m_overlaps;
};
