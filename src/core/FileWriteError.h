#pragma once
#include <QFileDevice>
#include <QString>

// Why a file could not be written, in one Turkish line that says what to do: a folder by that name,
// a missing folder, no right to write, a full disk. The system's own words (English) follow only
// where the cause is none of these.
//   path    the file that was to be written (the one the user chose, also when a side file failed)
//   error   what the device reported, where one did
//   detail  the device's own words, shown only for a cause not named above
QString FileWriteErrorText(const QString& path, QFileDevice::FileError error = QFileDevice::UnspecifiedError,
                           const QString& detail = QString());
// The same for the device that failed (its error and errorString()).
QString FileWriteErrorText(const QString& path, const QFileDevice& file);
// False, with the reason in Turkish in *error, when a file written beside path may not take its
// place: path is a folder, or a file the user may not write (a rename would pass over its mode).
bool MayReplaceFile(const QString& path, QString* error);
