#pragma once
#include "core/DataModule.h"
#include "core/db/DbConnection.h"
#include <memory>

class TestCatalog;

// A second workstation on a test catalog: its own connection to the company catalog and its own
// data module, logged in as the catalog's administrator. DMSTOK stays the first workstation's.
struct SecondWorkstation {
    DbConnection conn{QStringLiteral("test-Conn-2")};
    std::unique_ptr<TDMSTOK> dm;
    bool open(TestCatalog& c);
};

// Runs the data-module services as the given workstation for the life of the guard.
class AsWorkstation {
public:
    explicit AsWorkstation(TDMSTOK& dm) : m_prev(DMSTOK) { DMSTOK = &dm; }
    ~AsWorkstation() { DMSTOK = m_prev; }
    AsWorkstation(const AsWorkstation&) = delete;
    AsWorkstation& operator=(const AsWorkstation&) = delete;

private:
    TDMSTOK* m_prev;
};
