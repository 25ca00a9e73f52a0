/*
 * Handles mailing a report's PDF: picks a fresh file in a cache folder, hands it to xdg-email and
 * cleans old files out of that folder. The caller writes the PDF to the path MailAttachmentPath
 * gives, then calls SendMailWithAttachment, which starts the mail program without waiting and
 * shows any failure through Prompter with MailFailedText. CleanMailCache and CleanMailCacheLater
 * delete files older than a given time, the second on the global thread pool.
 */
#include "ReportMail.h"
#include "core/ExportFileName.h"
#include "core/Prompter.h"
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThreadPool>

namespace {

QString cachePath()
{
    // CacheLocation can be empty; the temp folder then holds the program's own subfolder.
    QString base = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (base.isEmpty())
        base = QDir(QDir::tempPath()).filePath(QStringLiteral("banket"));
    return QDir(base).filePath(QStringLiteral("eposta"));
}

void clean(const QString& folder, const QDateTime& before)
{
    // Hidden files go too; subfolders are left alone and a failed remove is ignored.
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo& f : files)
        if (f.lastModified() < before)
            QFile::remove(f.absoluteFilePath());
}

} // namespace

QString MailCacheFolder()
{
    const QString folder = cachePath();
    // mkpath also succeeds when the folder already exists.
    return QDir().mkpath(folder) ? folder : QString();
}

QString MailAttachmentPath(const QString& title)
{
    const QString folder = MailCacheFolder();
    if (folder.isEmpty())
        return {};
    // Only the suggested file name is used, placed in the cache folder; UnusedFileName keeps an
    // earlier PDF that a mail program may still read from being overwritten.
    return UnusedFileName(QDir(folder).filePath(QFileInfo(SuggestedExportPath(title, QStringLiteral("pdf"))).fileName()));
}

void CleanMailCache(const QDateTime& before) { clean(cachePath(), before); }

void CleanMailCacheLater(const QDateTime& before)
{
    const QString folder = cachePath();
    // The path is worked out on the calling thread, and the folder and time are captured by value
    // for the worker.
    QThreadPool::globalInstance()->start([folder, before] { clean(folder, before); });
}

QStringList MailArguments(const QString& pdf, const QString& subject)
{
    // --utf8 first: the subject's Turkish letters are read as UTF-8 whatever the locale.
    return {QStringLiteral("--utf8"), QStringLiteral("--subject"), subject, QStringLiteral("--attach"), pdf};
}

QString MailFailedText(int exitCode, const QString& pdf)
{
    QString why;
    // Cases follow xdg-email's exit statuses; -1 is this file's own code for a missing or
    // unstarted program.
    switch (exitCode) {
    case -1: // no xdg-email
    case 3:  // a tool it needs (a mail program) was not found
        why = QStringLiteral("Bu bilgisayarda ayarlı bir e-posta programı yok.");
        break;
    case 2:
    case 5:
        why = QStringLiteral("E-posta programı rapor dosyasını okuyamadı.");
        break;
    case 4:
        why = QStringLiteral("E-posta programı açılamadı.");
        break;
    default:
        why = QStringLiteral("E-posta programı açılamadı (hata kodu %1).").arg(exitCode);
    }
    return why + QStringLiteral("\nRapor PDF olarak şuraya kaydedildi; e-postaya kendiniz ekleyebilirsiniz:\n")
        + QDir::toNativeSeparators(pdf);
}

void SendMailWithAttachment(const QString& pdf, const QString& subject)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
    if (program.isEmpty()) {
        Prompter::instance().warning(MailFailedText(-1, pdf));
        return;
    }
    // Not parented: a mail program still open when this program ends is left running.
    auto* process = new QProcess;
    process->setProgram(program);
    process->setArguments(MailArguments(pdf, subject));
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    // The process is the context object, so the handler goes with it; a crash is reported as code
    // 4, "could not be opened".
    QObject::connect(process, &QProcess::finished, process, [process, pdf](int code, QProcess::ExitStatus status) {
        process->deleteLater();
        if (status != QProcess::NormalExit || code != 0)
            Prompter::instance().warning(MailFailedText(status == QProcess::NormalExit ? code : 4, pdf));
    });
    process->start();
    // Blocks the caller up to five seconds; disconnecting first keeps the finished handler from
    // warning or deleting a second time.
    if (!process->waitForStarted(5000)) {
        process->disconnect();
        process->deleteLater();
        Prompter::instance().warning(MailFailedText(-1, pdf));
    }
}
