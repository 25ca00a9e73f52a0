#include "DbErrorText.h"
#include <QDir>
#include <QStringList>

namespace {

struct Rule {
    QStringList needles; // any of them, compared without case
    QString first;       // the Turkish line; %1 is the catalog file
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
         QStringLiteral("Sunucu bağlantısı koptu ve yeniden kurulamadı; ağ bağlantısını ve sunucuyu denetleyip programı "
                        "yeniden başlatın.")},
        busyRule(),
        // A statement that the server did not answer within the query timeout (FreeTDS cancelled it).
        {{QStringLiteral("timeout expired")},
         QStringLiteral("Sunucu zamanında yanıt vermedi; ağ bağlantısını denetleyip işlemi tekrar deneyin.")},
        // Text that reaches a code-page (non-Unicode) column or literal of the server: an emoji has no place there.
        {{QStringLiteral("converting characters into server's character set")},
         QStringLiteral("Metinde sunucunun karakter kümesinde olmayan bir karakter var (ör. bir emoji); o karakteri çıkarıp "
                        "tekrar kaydedin.")},
        {{QStringLiteral("readonly database"), QStringLiteral("is read-only")},
         QStringLiteral("Veritabanı salt okunur açıldı; kayıt yapılamaz. Veritabanı dosyasının yazma iznini "
                        "kontrol edin veya sistem yöneticinize başvurun.")},
        // SQLite reports a full disk as "disk I/O error" where it cannot grow its shared-memory file.
        {{QStringLiteral("database or disk is full"), QStringLiteral("disk is full"), QStringLiteral("disk full"),
          QStringLiteral("disk i/o error"), QStringLiteral("transaction log for database"),
          QStringLiteral("could not allocate space")},
         QStringLiteral("Disk dolu veya diske yazılamıyor; veritabanı işlemi yapılamadı. Diskte yer açıp tekrar deneyin.")},
        {{QStringLiteral("malformed"), QStringLiteral("file is not a database"), QStringLiteral("file is encrypted"),
          QStringLiteral("consistency-based i/o error"), QStringLiteral("logical consistency")},
         QStringLiteral("Veritabanı dosyası bozuk veya bir veritabanı değil: %1. Yedekten geri yükleyin veya "
                        "sistem yöneticinize başvurun.")},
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

QString TranslateDbError(const QString& driverText, const QString& catalogFile)
{
    for (const Rule& rule : rules()) {
        for (const QString& n : rule.needles) {
            if (!driverText.contains(n, Qt::CaseInsensitive))
                continue;
            QString first = rule.first;
            if (first.contains(QLatin1String("%1")))
                first = first.arg(catalogFile.isEmpty() ? QStringLiteral("(bilinmiyor)") : QDir::toNativeSeparators(catalogFile));
            // A text that already is the translation is not wrapped twice.
            if (driverText.startsWith(first))
                return driverText;
            return first + QLatin1Char('\n') + driverText.trimmed();
        }
    }
    return driverText;
}
