#pragma once
#include <QSqlDatabase>

// Counts the statements an SQLite connection starts and the result rows they hand back while it
// lives, to tell a lookup that reads one page from one that reads a list through.
class RowsReadWatch {
public:
    explicit RowsReadWatch(const QSqlDatabase& db);
    ~RowsReadWatch();
    RowsReadWatch(const RowsReadWatch&) = delete;
    RowsReadWatch& operator=(const RowsReadWatch&) = delete;

    bool ok() const { return m_handle != nullptr; }
    int statements() const { return m_statements; }
    int rows() const { return m_rows; }

private:
    static int onEvent(unsigned type, void* self, void* stmt, void* extra);
    void* m_handle = nullptr;
    int m_statements = 0;
    int m_rows = 0;
};
