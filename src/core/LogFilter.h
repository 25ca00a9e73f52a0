#pragma once
#include "GridFilter.h"

class Dialect;

// The four search boxes of the audit log list.
struct LogSearch {
    QString kayitNo;     // "K.No"       -> KAYITNO
    QString kullanici;   // "Kullanıcı"  -> KULLANICI
    QString degisiklik;  // "İçinde Ara" -> DEGISIKLIK
    QString tablo;       // "Tablo"      -> TABLO
};

// The WHERE of the log searches: "1=1", the grid's own filter, then one "contains" condition per
// filled box in the order K.No, Kullanıcı, İçinde Ara, Tablo. Every typed text is a bound LIKE
// pattern with its wildcards escaped, so no text changes the statement.
SqlCondition LogFilterWhere(const GridFilter& gridFilter, const LogSearch& search, const Dialect& dialect);
