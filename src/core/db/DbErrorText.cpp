#include "DbErrorText.h"
#include <QDir>
#include <QStringList>
#include <algorithm>
#include <sqlite3.h>

namespace {

QString fileName(const QString& catalogFile)
{
    return catalogFile.isEmpty() ? QStringLiteral("(bilinmiyor)") : QDir::toNativeSeparators(catalogFile);
}

const QString DiskIoError = QStringLiteral("disk i/o error");

struct Rule {
    QStringList needles; // any of them, compared without case
    QString first;       // the Turkish line; %1 is the catalog file
    bool sqliteDamage = false; // applies as well to an error whose SQLite code says the file is damaged
};

const Rule& busyRule()
{
    static const Rule r{{QStringLiteral("database is locked"), QStringLiteral("database table is locked"),
                         QStringLiteral("lock request time out"), QStringLiteral("deadlock")},
                        BusyMessage};
    return r;
}

// What became of the connection first (it outweighs why the statement failed), then SQLite's
// words, then SQL Server's.
const QList<Rule>& rules()
{
    static const QList<Rule> r = {
        {{ConnectionRenewedNote},
         QStringLiteral("Sunucu bağlantısı bu hatadan sonra kullanılamaz durumdaydı ve yeniden kuruldu; yarım kalan işlem "
                        "geri alındı. İşlemi tekrar deneyin.")},
        {{ConnectionLostNote},
         QStringLiteral("Sunucu bağlantısı koptu ve yeniden kurulamadı; ağ bağlantısını ve sunucuyu denetleyip işlemi "
                        "tekrar deneyin.")},
        busyRule(),
        // A statement that the server did not answer within the query timeout (FreeTDS cancelled it).
        {{QStringLiteral("timeout expired")},
         QStringLiteral("Sunucu zamanında yanıt vermedi; ağ bağlantısını denetleyip işlemi tekrar deneyin.")},
        // Text that reaches a code-page (non-Unicode) column or literal of the server: an emoji has no place there.
        {{QStringLiteral("converting characters into server's character set")},
         QStringLiteral("Metinde sunucunun karakter kümesinde olmayan bir karakter var (ör. bir emoji); o karakteri çıkarıp "
                        "tekrar kaydedin.")},
        // A file, or a journal beside it, that the program may not open or create.
        {{QStringLiteral("unable to open database file")},
         QStringLiteral("Veritabanı dosyası açılamadı: %1. Dosyanın, yanındaki -wal ve -shm dosyalarının ve klasörünün okuma ve "
                        "yazma izinlerini denetleyin veya sistem yöneticinize başvurun.")},
        {{QStringLiteral("readonly database"), QStringLiteral("is read-only")},
         QStringLiteral("Veritabanı salt okunur açıldı; kayıt yapılamaz. Veritabanı dosyasının yazma iznini "
                        "kontrol edin veya sistem yöneticinize başvurun.")},
        // SQLite reports a full disk as "disk I/O error" where it cannot grow its shared-memory file.
        {{QStringLiteral("database or disk is full"), QStringLiteral("disk is full"), QStringLiteral("disk full"),
          DiskIoError, QStringLiteral("transaction log for database"),
          QStringLiteral("could not allocate space")},
         QStringLiteral("Disk dolu veya diske yazılamıyor; veritabanı işlemi yapılamadı. Diskte yer açıp tekrar deneyin.")},
        // SQLite's damaged file goes by its code; SQL Server's by its words (errors 823, 824).
        {{QStringLiteral("consistency-based i/o error"), QStringLiteral("logical consistency")},
         DamagedCatalogText(QStringLiteral("%1")), true},
        {{QStringLiteral("no such table"), QStringLiteral("invalid object name")},
         QStringLiteral("Veritabanında gereken bir tablo yok; kurulum eksik. Kurulum programını çalıştırın veya "
                        "sistem yöneticinize başvurun.")},
    };
    return r;
}

}

bool IsBusyError(const QString& driverText)
{
    for (const QString& n : busyRule().needles)
        if (driverText.contains(n, Qt::CaseInsensitive))
            return true;
    return false;
}

bool IsWaitOrConnectionError(const QString& driverText)
{
    static const QStringList needles{QStringLiteral("timeout expired"), QStringLiteral("communication link failure"),
                                     ConnectionRenewedNote, ConnectionLostNote};
    if (IsBusyError(driverText))
        return true;
    for (const QString& n : needles)
        if (driverText.contains(n, Qt::CaseInsensitive))
            return true;
    return false;
}

QString DamagedCatalogText(const QString& catalogFile, const QString& reason)
{
    return QStringLiteral("Veritabanı dosyası bozuk veya bir veritabanı değil: %1%2. Yedekten geri yükleyin veya "
                          "sistem yöneticinize başvurun.")
        .arg(fileName(catalogFile), reason.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(reason));
}

QString DiskReadErrorText(const QString& catalogFile)
{
    return QStringLiteral("Veritabanı dosyası diskten okunamadı: %1. Disk veya dosya hasarlı olabilir; diski denetletin, "
                          "sorun sürerse dosyayı yedekten geri yükleyin veya sistem yöneticinize başvurun.")
        .arg(fileName(catalogFile));
}

DiskAccess DiskAccessOfSqliteCode(int extendedCode)
{
    switch (extendedCode) {
    case SQLITE_IOERR_READ:
    case SQLITE_IOERR_SHORT_READ:
    case SQLITE_IOERR_FSTAT:
    case SQLITE_IOERR_CORRUPTFS:
        return DiskAccess::Read;
    case SQLITE_FULL:
    case SQLITE_IOERR_WRITE:
    case SQLITE_IOERR_FSYNC:
    case SQLITE_IOERR_DIR_FSYNC:
    case SQLITE_IOERR_TRUNCATE:
    case SQLITE_IOERR_SHMSIZE:
        return DiskAccess::Write;
    default:
        return DiskAccess::Unknown;
    }
}

bool IsSqliteDamageCode(int code)
{
    const int primary = code & 0xff;
    return code > 0 && (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB);
}

QString TranslateDbError(const QString& driverText, const QString& catalogFile, DiskAccess access, int sqliteCode)
{
    const bool damaged = IsSqliteDamageCode(sqliteCode);
    for (const Rule& rule : rules()) {
        const auto needle = std::find_if(rule.needles.cbegin(), rule.needles.cend(),
                                         [&](const QString& n) { return driverText.contains(n, Qt::CaseInsensitive); });
        if (needle == rule.needles.cend() && !(damaged && rule.sqliteDamage))
            continue;
        // A text that already is a translation is not wrapped twice.
        const QString first = rule.first.contains(QLatin1String("%1")) ? rule.first.arg(fileName(catalogFile)) : rule.first;
        const QString read = DiskReadErrorText(catalogFile);
        if (driverText.startsWith(first) || driverText.startsWith(read))
            return driverText;
        const bool failedRead = needle != rule.needles.cend() && *needle == DiskIoError && access == DiskAccess::Read;
        return (failedRead ? read : first) + QLatin1Char('\n') + driverText.trimmed();
    }
    return driverText;
}
