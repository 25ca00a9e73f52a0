#pragma once
#include <QString>

class QFileDevice;

// Why a file could not be written, in one Turkish line that says what to do: a folder by that name,
// a missing folder, no right to write, a full disk. The system's own words (English) follow only
// where the cause is none of these.
//   path  the file that was to be written
//   file  the device that failed (its error and errorString())
QString FileWriteErrorText(const QString& path, const QFileDevice& file);
