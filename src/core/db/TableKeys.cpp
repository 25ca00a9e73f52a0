/*
 * Maps a table name to its identity column, and reads the target table's name from the head of an
 * INSERT statement.
 */
#include "TableKeys.h"
#include <QHash>
#include <QRegularExpression>

QString IdentityColumn(const QString& table)
{
    static const QHash<QString, QString> others{
        {QStringLiteral("B_MASAREZ"), QStringLiteral("RESID")},
        {QStringLiteral("B_IPTAL"), QStringLiteral("REZID")},
        {QStringLiteral("LOG"), QStringLiteral("LOGID")},
    };
    return others.value(table.toUpper(), QStringLiteral("ID"));
}

QString InsertedTable(const QString& statement)
{
    // Anchored at the start; an optional dbo schema and square brackets are skipped, and the
    // captured name ends at the first non-word character.
    static const QRegularExpression insert(QStringLiteral("^\\s*INSERT\\s+INTO\\s+(?:\\[?dbo\\]?\\.)?\\[?(\\w+)\\]?"),
                                           QRegularExpression::CaseInsensitiveOption);
    const auto m = insert.match(statement);
    return m.hasMatch() ? m.captured(1) : QString();
}
