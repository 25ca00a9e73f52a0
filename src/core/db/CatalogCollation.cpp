#include "CatalogCollation.h"
#include <QRegularExpression>

// DATABASEPROPERTYEX answers a sql_variant, which ODBC hands over as raw UTF-16 bytes (read as "T");
// cast, it arrives as text.
QString CatalogCollationSql()
{
    return QStringLiteral("SELECT CAST(DATABASEPROPERTYEX(DB_NAME(), 'Collation') AS nvarchar(128))");
}

bool IsTurkishCollation(const QString& collation)
{
    // Case-sensitive and binary Turkish collations miss "istanbul" = "İSTANBUL" just like a foreign one.
    static const QRegularExpression turkish(QStringLiteral("^Turkish_(\\d+_)?CI(_|$)"), QRegularExpression::CaseInsensitiveOption);
    return turkish.match(collation.trimmed()).hasMatch();
}

QString CollationWarning(const QString& catalog, const QString& collation)
{
    if (collation.trimmed().isEmpty() || IsTurkishCollation(collation))
        return {};
    return QStringLiteral("\"%1\" kataloğunun harf düzeni (collation) %2, Türkçe değil: aramalar ve sıralamalar Türkçe "
                          "harflerde yanlış sonuç verebilir. Kataloğu Turkish_CI_AS harf düzeniyle kurun.")
        .arg(catalog, collation.trimmed());
}

QString CollationUnreadWarning(const QString& catalog, const QString& driverText)
{
    QString w = QStringLiteral("\"%1\" kataloğunun harf düzeni (collation) okunamadı: aramaların ve sıralamaların Türkçe harflerde "
                               "doğru sonuç verdiği denetlenemedi. Kataloğun Turkish_CI_AS harf düzeniyle kurulduğunu denetleyin.")
                    .arg(catalog);
    if (!driverText.trimmed().isEmpty())
        w += QLatin1Char('\n') + driverText.trimmed();
    return w;
}
