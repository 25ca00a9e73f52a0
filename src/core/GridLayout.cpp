/*
 * Stores a grid layout as a JSON object tagged with a format name and a version, holding the
 * column list and an optional sort. save writes through QSaveFile, so an older file is replaced
 * only when commit succeeds. load checks every value before it builds anything and copies into out
 * only at the end. keptFor trims a loaded layout to the fields a list has.
 */
#include "GridLayout.h"
#include "FileWriteError.h"
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QSet>

namespace {
const QString kFormat = QStringLiteral("banket-grid");
}

QString GridLayout::fileOf(const QString& name)
{
    // The extension test ignores case: "liste" becomes "<current folder>/liste.grid", while
    // "liste.GRID" is kept as it is.
    const QString file = name.endsWith(QStringLiteral(".grid"), Qt::CaseInsensitive) ? name : name + QStringLiteral(".grid");
    return QDir::current().absoluteFilePath(file);
}

bool GridLayout::save(const QString& path, QString* error) const
{
    QJsonArray cols;
    for (const Column& c : columns)
        cols.append(QJsonObject{{QStringLiteral("field"), c.field},
                                {QStringLiteral("width"), c.width},
                                {QStringLiteral("visible"), c.visible}});
    QJsonObject root{{QStringLiteral("format"), kFormat}, {QStringLiteral("version"), 1}, {QStringLiteral("columns"), cols}};
    // The sort is written only when set; load treats it as optional, so an empty sortField
    // round-trips as no sort.
    if (!sortField.isEmpty())
        root.insert(QStringLiteral("sort"),
                    QJsonObject{{QStringLiteral("field"), sortField},
                                {QStringLiteral("order"), sortOrder == Qt::AscendingOrder ? QStringLiteral("asc") : QStringLiteral("desc")}});
    QSaveFile f(path);
    if (f.open(QIODevice::WriteOnly)) {
        f.write(QJsonDocument(root).toJson(QJsonDocument::Indented));
        // Nothing replaces path unless commit succeeds; a failed open, write or commit reports the
        // device's error through FileWriteErrorText.
        if (f.commit())
            return true;
    }
    if (error)
        *error = FileWriteErrorText(path, f);
    return false;
}

bool GridLayout::load(const QString& path, GridLayout* out, QString* error)
{
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return fail(f.errorString());
    // The size is checked before readAll, so an oversized file is never read into memory.
    if (f.size() > MaxFileBytes)
        return fail(QStringLiteral("düzen dosyası çok büyük"));
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &pe);
    if (pe.error != QJsonParseError::NoError || !doc.isObject())
        return fail(QStringLiteral("bozuk düzen dosyası: %1").arg(pe.errorString()));
    const QJsonObject root = doc.object();
    if (root.value(QStringLiteral("format")).toString() != kFormat || !root.value(QStringLiteral("columns")).isArray())
        return fail(QStringLiteral("bozuk düzen dosyası"));

    GridLayout r;
    QSet<QString> seen;
    for (const QJsonValue& v : root.value(QStringLiteral("columns")).toArray()) {
        const QJsonObject o = v.toObject();
        const QJsonValue field = o.value(QStringLiteral("field"));
        const QJsonValue width = o.value(QStringLiteral("width"));
        const QJsonValue visible = o.value(QStringLiteral("visible"));
        // Any bad column fails the whole load instead of being skipped: not an object, an empty or
        // non-string field, a width that is not a whole non-negative number (toInt(-1) gives -1
        // for 12.5), a non-bool visible, or a repeated field.
        if (!v.isObject() || !field.isString() || field.toString().isEmpty() || !width.isDouble() || width.toInt(-1) < 0
            || !visible.isBool() || seen.contains(field.toString()))
            return fail(QStringLiteral("bozuk düzen dosyası: sütun"));
        seen.insert(field.toString());
        r.columns.append({field.toString(), width.toInt(), visible.toBool()});
    }
    const QJsonValue sort = root.value(QStringLiteral("sort"));
    // A missing sort is allowed; a present one must be an object with a non-empty field and an
    // order of asc or desc.
    if (!sort.isUndefined()) {
        const QJsonObject s = sort.toObject();
        const QString field = s.value(QStringLiteral("field")).toString();
        const QString order = s.value(QStringLiteral("order")).toString();
        if (!sort.isObject() || field.isEmpty() || (order != QStringLiteral("asc") && order != QStringLiteral("desc")))
            return fail(QStringLiteral("bozuk düzen dosyası: sıralama"));
        r.sortField = field;
        r.sortOrder = order == QStringLiteral("asc") ? Qt::AscendingOrder : Qt::DescendingOrder;
    }
    *out = r;
    return true;
}

GridLayout GridLayout::keptFor(const QStringList& fields) const
{
    const QSet<QString> known(fields.cbegin(), fields.cend());
    GridLayout r;
    // The layout's column order is kept; fields of the list that the layout lacks are not added
    // here.
    for (const Column& c : columns)
        if (known.contains(c.field))
            r.columns.append(c);
    // The sort survives only when its field is among fields; otherwise the result has no sort and
    // the ascending default.
    if (known.contains(sortField)) {
        r.sortField = sortField;
        r.sortOrder = sortOrder;
    }
    return r;
}
