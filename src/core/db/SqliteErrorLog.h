#pragma once

// The extended result code of the last error SQLite reported in this process (notices and warnings
// left out), 0 before the first. SQLite's own error log feeds it: Qt's driver hands on only the text,
// which is "disk I/O error" alike for a failed read and a failed write.
int LastSqliteErrorCode();
