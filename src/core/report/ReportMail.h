#pragma once
#include <QDateTime>
#include <QString>
#include <QStringList>

// E-mailing a report: its PDF goes into a cache folder of the program's own and the desktop's mail
// program is handed it as an attachment (xdg-email, the freedesktop way). The mail program reads
// the file when it pleases, so the file stays until the next start of the program cleans the folder.

// The folder (made when missing); empty when it cannot be made.
QString MailCacheFolder();
// A file name in that folder for a report's PDF, named after the report, never one in use.
QString MailAttachmentPath(const QString& title);
// Removes the files of the folder last changed before the time (the program's start): no mail
// program of an earlier run needs them any more.
void CleanMailCache(const QDateTime& before);
// The same on a worker thread, so that the start does not wait for the disk.
void CleanMailCacheLater(const QDateTime& before);

// The mail program's command line: the subject, then the file attached.
QStringList MailArguments(const QString& pdf, const QString& subject);
// What the user is told when the mail program cannot take the file: why (exitCode as xdg-email
// ends; -1: no xdg-email on the machine or it did not start) and where the PDF is.
QString MailFailedText(int exitCode, const QString& pdf);
// Starts the mail program on the PDF without waiting for it (a mail program may stay open while the
// user writes); a failure it ends with is told when it ends. The subject is outside input: it goes
// to the program as an argument of its own, never through a shell.
void SendMailWithAttachment(const QString& pdf, const QString& subject);
