/*
 * Turns grid filter conditions into three forms that must agree: the text shown to the user
 * (GridCondition::text), an in-memory row test (matches) and a parameterised WHERE clause
 * (GridFilter::toSql through SqlBuilder). The QVariant type of a condition's first value decides
 * how it compares: numbers numerically, dates as spans of time, text through the escaped LIKE
 * pattern of likePattern. GridFilter keeps conditions in named groups and joins all of them with
 * AND. ParseFilterRowText builds conditions from what is typed in a filter row.
 */
#include "GridFilter.h"
#include "db/Dialect.h"
#include "db/SqlHelpers.h"
#include "db/TurkishText.h"
#include <cmath>
#include <QDateTime>
#include <QLocale>

namespace {

using Op = GridCondition::Op;

enum class ValueKind { Text, Number, Date };

// Bool counts as a number, so a flag column compares as 0 or 1; any other type, an invalid
// QVariant included, falls to Text.
ValueKind kindOf(const QVariant& v)
{
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Bool:
        return ValueKind::Number;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return ValueKind::Date;
    default:
        return ValueKind::Text;
    }
}

bool isTextPatternOp(Op op) { return op == Op::Like || op == Op::BeginsWith || op == Op::Contains; }

// A date value stands for the span [start, end): a QDate for its whole day, a time at the
// last second of a day up to midnight, any other time for that moment.
struct Span {
    QDateTime start, end;
};

// Example: a QDate D gives [D 00:00, D+1 00:00); D 23:59:59 gives [D 23:59:59, D+1 00:00); D 10:30
// gives a one-millisecond span starting at 10:30.
Span spanOf(const QVariant& v)
{
    if (v.metaType().id() == QMetaType::QDate) {
        const QDate d = v.toDate();
        return {QDateTime(d, QTime(0, 0)), QDateTime(d.addDays(1), QTime(0, 0))};
    }
    const QDateTime dt = DateTimeFromValue(v);
    // An end-of-day bound such as 23:59:59 thus covers the rest of that day, so LessOrEqual and
    // Greater treat it like a whole-day date.
    if (dt.time() >= QTime(23, 59, 59))
        return {dt, QDateTime(dt.date().addDays(1), QTime(0, 0))};
    // The one-millisecond span makes Equal hit exactly that moment and LessOrEqual include it.
    return {dt, dt.addMSecs(1)};
}

QString dateText(const QDateTime& dt)
{
    const QTime t = dt.time();
    // Midnight and end-of-day times print as the date alone, the same cases spanOf widens to whole
    // days.
    if (t == QTime(0, 0) || t >= QTime(23, 59, 59))
        return dt.date().toString(QStringLiteral("dd.MM.yyyy"));
    return dt.toString(QStringLiteral("dd.MM.yyyy HH:mm"));
}

QString derivedDisplay(const QVariant& v)
{
    switch (kindOf(v)) {
    case ValueKind::Date:
        return dateText(DateTimeFromValue(v));
    case ValueKind::Number:
        // Booleans show as 1 or 0, the same numbers SqlBuilder binds for them.
        return v.metaType().id() == QMetaType::Bool ? QString::number(v.toBool() ? 1 : 0) : v.toString();
    case ValueKind::Text:
        break;
    }
    return v.toString();
}

QString literal(const QVariant& v, const QString& content)
{
    // Numbers go unquoted; every other kind is quoted as an SQL string by SqlStr.
    return kindOf(v) == ValueKind::Number ? content : SqlStr(content);
}

// Typed text inside a LIKE pattern with '\' as its escape character. SQL Server also reads [ as a
// character class, so it is escaped too (SQLite's LIKE of the program takes any escaped character).
QString likeText(const QString& s)
{
    // Probed once: when LikeEscape already escapes '[', escaping it again here would double it.
    static const bool bracketEscaped = LikeEscape(QStringLiteral("[")) != QStringLiteral("[");
    QString r = LikeEscape(s);
    if (!bracketEscaped)
        r.replace(QLatin1Char('['), QStringLiteral("\\["));
    return r;
}

QString likePattern(const GridCondition& c)
{
    const QString v = c.values.value(0).toString();
    // Equal and NotEqual on text become a LIKE pattern with no wildcard, escaped so typed % and _
    // match themselves; Like passes its stored pattern through unchanged.
    switch (c.op) {
    case Op::BeginsWith:
        return likeText(v) + QLatin1Char('%');
    case Op::Contains:
        return QLatin1Char('%') + likeText(v) + QLatin1Char('%');
    case Op::Equal:
    case Op::NotEqual:
        return likeText(v);
    default:
        return v;
    }
}

// An invalid QVariant and a null one both count as NULL.
bool isNull(const QVariant& v) { return !v.isValid() || v.isNull(); }

// -1, 0, 1, or 2 when the two cannot be compared.
int compareNumber(const QVariant& value, const QVariant& operand)
{
    bool ok = false;
    const double a = value.toDouble(&ok);
    if (!ok)
        return 2;
    const double b = operand.toDouble();
    return a < b ? -1 : (a > b ? 1 : 0);
}

int compareText(const QVariant& value, const QVariant& operand)
{
    // Plain QString::compare, which is case-sensitive, so Less and Greater on text order by
    // character code while Equal goes through LIKE.
    const int c = value.toString().compare(operand.toString());
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

bool matchDate(const GridCondition& c, const QVariant& value)
{
    // A row value that does not read as a date never matches, whatever the operator.
    const QDateTime v = DateTimeFromValue(value);
    if (!v.isValid())
        return false;
    const Span s = spanOf(c.values.value(0));
    switch (c.op) {
    case Op::Equal:
        return v >= s.start && v < s.end;
    case Op::NotEqual:
        return v < s.start || v >= s.end;
    case Op::Less:
        // Example: a value at D 18:00 fails Less D, since it is not before D 00:00, but passes
        // LessOrEqual D, since it is before D+1 00:00.
        return v < s.start;
    case Op::LessOrEqual:
        return v < s.end;
    case Op::Greater:
        return v >= s.end;
    case Op::GreaterOrEqual:
        return v >= s.start;
    case Op::Between:
        // The range runs from the start of the first span to the end of the second, so both ends'
        // whole days are included.
        return v >= s.start && v < spanOf(c.values.value(1)).end;
    default:
        return false;
    }
}

bool matchOrdered(const GridCondition& c, const QVariant& value, int (*cmp)(const QVariant&, const QVariant&))
{
    const int r = cmp(value, c.values.value(0));
    // 2 means the values could not be compared; that fails every operator, NotEqual included.
    if (r == 2)
        return false;
    switch (c.op) {
    case Op::Equal:
        return r == 0;
    case Op::NotEqual:
        return r != 0;
    case Op::Less:
        return r < 0;
    case Op::LessOrEqual:
        return r <= 0;
    case Op::Greater:
        return r > 0;
    case Op::GreaterOrEqual:
        return r >= 0;
    case Op::Between: {
        const int r2 = cmp(value, c.values.value(1));
        // Between needs value >= from and value <= to; a second result of 2 also fails.
        return r >= 0 && r2 != 2 && r2 <= 0;
    }
    default:
        return false;
    }
}

QVariant sqlDateValue(const QDateTime& dt, const Dialect& dialect)
{
    const bool midnight = dt.time() == QTime(0, 0);
    // SQLite compares the stored ISO text: no time for a whole day, milliseconds only when there
    // are any, so that a stored "2025-03-15T10:30:00" equals the same moment.
    if (dialect.engine() == Dialect::Engine::SQLite) {
        if (midnight)
            return dt.date().toString(Qt::ISODate);
        return dt.toString(dt.time().msec() == 0 ? Qt::ISODate : Qt::ISODateWithMs);
    }
    // Other engines get a QDate for a whole day and a QDateTime for any other moment.
    return midnight ? QVariant(dt.date()) : QVariant(dt);
}

// One builder serves a whole filter, so the placeholder names it hands out stay unique across all
// its conditions.
struct SqlBuilder {
    const Dialect& dialect;
    QString prefix;
    QVariantMap binds;

    QString bind(const QVariant& v)
    {
        // The name is the prefix plus the number of binds so far: with prefix gf the first three
        // are :gf0, :gf1 and :gf2.
        const QString name = QStringLiteral(":%1%2").arg(prefix).arg(binds.size());
        // Bools are bound as 1 or 0, matching how derivedDisplay shows them.
        binds.insert(name, v.metaType().id() == QMetaType::Bool ? QVariant(v.toBool() ? 1 : 0) : v);
        return name;
    }

    QString condition(const GridCondition& c)
    {
        const QString col = GridQuoteField(c.column);
        const QString esc = QStringLiteral(" ESCAPE '\\'");
        if (c.op == Op::IsNull)
            return col + QStringLiteral(" IS NULL");
        if (c.op == Op::IsNotNull)
            return col + QStringLiteral(" IS NOT NULL");
        const QVariant v0 = c.values.value(0);
        // Pattern operators always compare as text, even on a numeric value; for the rest the
        // operand's type decides.
        const ValueKind kind = isTextPatternOp(c.op) ? ValueKind::Text : kindOf(v0);
        // Text Equal goes through LIKE with the escaped value, as matches does, so the SQL and the
        // row test agree.
        if (kind == ValueKind::Text && (isTextPatternOp(c.op) || c.op == Op::Equal))
            return col + QStringLiteral(" LIKE ") + bind(likePattern(c)) + esc;
        if (kind == ValueKind::Text && c.op == Op::NotEqual)
            return QStringLiteral("NOT (%1 LIKE %2%3)").arg(col, bind(likePattern(c)), esc);
        // Date operators become half-open ranges over the spans, the same bounds matchDate uses.
        if (kind == ValueKind::Date) {
            const Span s = spanOf(v0);
            switch (c.op) {
            case Op::Equal:
                return QStringLiteral("%1 >= %2 AND %1 < %3").arg(col, bind(sqlDateValue(s.start, dialect)), bind(sqlDateValue(s.end, dialect)));
            case Op::NotEqual:
                return QStringLiteral("(%1 < %2 OR %1 >= %3)").arg(col, bind(sqlDateValue(s.start, dialect)), bind(sqlDateValue(s.end, dialect)));
            case Op::Less:
                return col + QStringLiteral(" < ") + bind(sqlDateValue(s.start, dialect));
            case Op::LessOrEqual:
                return col + QStringLiteral(" < ") + bind(sqlDateValue(s.end, dialect));
            case Op::Greater:
                return col + QStringLiteral(" >= ") + bind(sqlDateValue(s.end, dialect));
            case Op::GreaterOrEqual:
                return col + QStringLiteral(" >= ") + bind(sqlDateValue(s.start, dialect));
            case Op::Between:
                return QStringLiteral("%1 >= %2 AND %1 < %3")
                    .arg(col, bind(sqlDateValue(s.start, dialect)), bind(sqlDateValue(spanOf(c.values.value(1)).end, dialect)));
            default:
                break;
            }
        }
        // Indexed by the Op value, so its order must follow the enum; the empty entries stand for
        // Like, BeginsWith and Contains, which are handled above.
        static const char* ops[] = {"=", "<>", "", "", "", "<", "<=", ">", ">="};
        if (c.op == Op::Between)
            return QStringLiteral("%1 BETWEEN %2 AND %3").arg(col, bind(v0), bind(c.values.value(1)));
        return QStringLiteral("%1 %2 %3").arg(col, QLatin1String(ops[int(c.op)]), bind(v0));
    }
};

}

// IsNull and IsNotNull take no value, so values stays empty for them; an empty display leaves
// displayValues empty so that text() derives one.
GridCondition GridCondition::make(const QString& column, Op op, const QVariant& value, const QString& display)
{
    GridCondition c;
    c.column = column;
    c.op = op;
    if (op != Op::IsNull && op != Op::IsNotNull)
        c.values << value;
    if (!display.isEmpty())
        c.displayValues << display;
    return c;
}

GridCondition GridCondition::between(const QString& column, const QVariant& from, const QVariant& to,
                                     const QString& fromDisplay, const QString& toDisplay)
{
    GridCondition c;
    c.column = column;
    c.op = Op::Between;
    c.values << from << to;
    // Both displays are stored or neither, so displayValues index 1 stays paired with values[1].
    if (!fromDisplay.isEmpty() || !toDisplay.isEmpty())
        c.displayValues << fromDisplay << toDisplay;
    return c;
}

// Example: BeginsWith on ADI with value A and no display reads (ADI LIKE 'A%'); Greater with the
// number 5 reads (ADI > 5).
QString GridCondition::text() const
{
    auto shown = [this](int i) {
        const QVariant v = values.value(i);
        QString content = displayValues.value(i);
        // A caller's display is used as given; only derived text gets % added, so a Like built
        // from typed text shows the user's own text.
        if (content.isEmpty()) {
            content = derivedDisplay(v);
            if (op == Op::BeginsWith)
                content += QLatin1Char('%');
            else if (op == Op::Contains)
                content = QLatin1Char('%') + content + QLatin1Char('%');
        }
        // Pattern operators always quote the content; other operators quote it unless the value is
        // numeric.
        return isTextPatternOp(op) ? SqlStr(content) : literal(v, content);
    };
    QString body;
    switch (op) {
    case Op::IsNull:
        body = QStringLiteral("IS NULL");
        break;
    case Op::IsNotNull:
        body = QStringLiteral("IS NOT NULL");
        break;
    case Op::Like:
    case Op::BeginsWith:
    case Op::Contains:
        body = QStringLiteral("LIKE ") + shown(0);
        break;
    case Op::Between:
        body = QStringLiteral("BETWEEN %1 AND %2").arg(shown(0), shown(1));
        break;
    default: {
        static const char* ops[] = {"=", "<>", "", "", "", "<", "<=", ">", ">="};
        body = QLatin1String(ops[int(op)]) + QLatin1Char(' ') + shown(0);
        break;
    }
    }
    // The column appears unbracketed here, unlike in toSql.
    return QStringLiteral("(%1 %2)").arg(column, body);
}

bool GridCondition::matches(const QVariant& value) const
{
    // NULL is handled first: IsNull passes only NULL, IsNotNull passes everything else, and every
    // other operator fails on NULL.
    if (op == Op::IsNull)
        return isNull(value);
    if (isNull(value))
        return false;
    if (op == Op::IsNotNull)
        return true;
    const QChar esc(QLatin1Char('\\'));
    const QVariant v0 = values.value(0);
    if (isTextPatternOp(op))
        return trLike(likePattern(*this), value.toString(), esc);
    switch (kindOf(v0)) {
    case ValueKind::Text:
        if (op == Op::Equal)
            return trLike(likePattern(*this), value.toString(), esc);
        if (op == Op::NotEqual)
            return !trLike(likePattern(*this), value.toString(), esc);
        // The remaining text operators order by compareText.
        return matchOrdered(*this, value, compareText);
    case ValueKind::Number:
        return matchOrdered(*this, value, compareNumber);
    case ValueKind::Date:
        return matchDate(*this, value);
    }
    return false;
}

// ---------------------------------------------------------------- GridFilter

bool GridFilter::isEmpty() const { return m_groups.isEmpty(); }

void GridFilter::set(const QString& id, const QList<GridCondition>& conditions)
{
    // A replaced group keeps its position, so the order of conditions and of the filter text stays
    // stable; a new id goes to the end, and an empty list never adds a group.
    for (int i = 0; i < m_groups.size(); ++i) {
        if (m_groups[i].first != id)
            continue;
        if (conditions.isEmpty())
            m_groups.removeAt(i);
        else
            m_groups[i].second = conditions;
        return;
    }
    if (!conditions.isEmpty())
        m_groups.append({id, conditions});
}

// Removing is setting an empty list, which drops the group if it exists.
void GridFilter::remove(const QString& id) { set(id, QList<GridCondition>{}); }

bool GridFilter::contains(const QString& id) const
{
    for (const auto& g : m_groups)
        if (g.first == id)
            return true;
    return false;
}

QList<GridCondition> GridFilter::group(const QString& id) const
{
    for (const auto& g : m_groups)
        if (g.first == id)
            return g.second;
    return {};
}

QStringList GridFilter::ids() const
{
    QStringList r;
    for (const auto& g : m_groups)
        r << g.first;
    return r;
}

QList<GridCondition> GridFilter::conditions() const
{
    QList<GridCondition> r;
    for (const auto& g : m_groups)
        r << g.second;
    return r;
}

QString GridFilter::text() const
{
    QStringList parts;
    // Conditions come group by group in insertion order, each in its own parentheses from text().
    for (const GridCondition& c : conditions())
        parts << c.text();
    return parts.join(QStringLiteral(" AND "));
}

bool GridFilter::matches(const std::function<QVariant(const QString&)>& value) const
{
    // Stops at the first failing condition; an empty filter matches every row.
    for (const GridCondition& c : conditions())
        if (!c.matches(value(c.column)))
            return false;
    return true;
}

SqlCondition GridFilter::toSql(const Dialect& dialect, const QString& bindPrefix) const
{
    SqlBuilder b{dialect, bindPrefix, {}};
    QStringList parts;
    for (const GridCondition& c : conditions())
        parts << QLatin1Char('(') + b.condition(c) + QLatin1Char(')');
    return {parts.join(QStringLiteral(" AND ")), b.binds};
}

// ---------------------------------------------------------------- helpers

QString GridQuoteField(const QString& field)
{
    QString f = field;
    // Every ']' is removed, so the only closing bracket is the one added at the end.
    f.remove(QLatin1Char(']'));
    return QLatin1Char('[') + f + QLatin1Char(']');
}


bool ParseFilterRowText(const QString& column, ExportTable::Kind kind, const QString& text, GridCondition* out)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    // Two-character prefixes come before their one-character starts, so "<=" is never read as "<"
    // followed by "=".
    static const QList<QPair<QString, Op>> prefixes = {
        {QStringLiteral("<>"), Op::NotEqual}, {QStringLiteral(">="), Op::GreaterOrEqual},
        {QStringLiteral("<="), Op::LessOrEqual}, {QStringLiteral("="), Op::Equal},
        {QStringLiteral(">"), Op::Greater}, {QStringLiteral("<"), Op::Less},
    };
    bool hasOp = false;
    Op op = Op::Equal;
    for (const auto& p : prefixes) {
        if (t.startsWith(p.first)) {
            hasOp = true;
            op = p.second;
            t = t.mid(p.first.size()).trimmed();
            break;
        }
    }
    // An operator with nothing after it, such as ">=" alone, gives no condition.
    if (t.isEmpty())
        return false;

    QVariant value;
    switch (kind) {
    case ExportTable::Kind::Text:
        if (!hasOp) {
            // Plain text with no operator and no % means begins with.
            if (!t.contains(QLatin1Char('%'))) {
                *out = GridCondition::make(column, Op::BeginsWith, t);
                return true;
            }
            // The typed % are wildcards, everything else stands for itself.
            QStringList pieces = t.split(QLatin1Char('%'));
            for (QString& piece : pieces)
                piece = likeText(piece);
            QString pattern = pieces.join(QLatin1Char('%'));
            QString shown = t;
            // A trailing % is added unless the user typed one, so the pattern still matches as a
            // prefix.
            if (!t.endsWith(QLatin1Char('%'))) {
                pattern += QLatin1Char('%');
                shown += QLatin1Char('%');
            }
            *out = GridCondition::make(column, Op::Like, pattern, shown);
            return true;
        }
        // Text after an operator stays a plain value; = and <> on it then go through LIKE, the
        // others through compareText.
        value = t;
        break;
    case ExportTable::Kind::Number:
    case ExportTable::Kind::Money: {
        bool ok = false;
        // Turkish is tried first, so "1.234,50" reads as 1234.5; a text it rejects is tried again
        // in the C locale.
        double d = QLocale(QLocale::Turkish).toDouble(t, &ok);
        if (!ok)
            d = QLocale::c().toDouble(t, &ok);
        // "inf" and "nan" read as numbers, but no statement may carry them.
        if (!ok || !std::isfinite(d))
            return false;
        value = d;
        break;
    }
    case ExportTable::Kind::Date:
    case ExportTable::Kind::DateTime: {
        // Both date kinds produce a QDate, so the condition covers the whole day; "d.M.yyyy" also
        // takes one-digit days and months, and ISO is the fallback.
        QDate d = QDate::fromString(t, QStringLiteral("d.M.yyyy"));
        if (!d.isValid())
            d = QDate::fromString(t, Qt::ISODate);
        if (!d.isValid())
            return false;
        value = d;
        break;
    }
    case ExportTable::Kind::Flag: {
        // Lowered the Turkish way, so "EVET" and "Evet" both match; the flag becomes an int, so it
        // compares as a number.
        const QString f = trLower(t);
        static const QStringList yes = {QStringLiteral("1"), QStringLiteral("evet"), QStringLiteral("e"), QStringLiteral("true")};
        static const QStringList no = {QStringLiteral("0"), QStringLiteral("hayır"), QStringLiteral("hayir"), QStringLiteral("h"), QStringLiteral("false")};
        if (yes.contains(f))
            value = 1;
        else if (no.contains(f))
            value = 0;
        else
            return false;
        break;
    }
    }
    *out = GridCondition::make(column, op, value, t);
    return true;
}

QString FilterToAdoFilter(const QString& GridFilterText)
{
    // Rewrites the text by string replacement: " IS NOT " must go before " IS ", or it would
    // become "=NOT ". Example: (ADI LIKE 'A%') becomes (ADI = 'A*').
    QString s = GridFilterText;
    s.replace(QStringLiteral(" IS NOT "), QStringLiteral("<>"), Qt::CaseInsensitive);
    s.replace(QStringLiteral(" IS "), QStringLiteral("="), Qt::CaseInsensitive);
    s.replace(QStringLiteral("LIKE"), QStringLiteral("="), Qt::CaseInsensitive);
    s.replace(QStringLiteral("%"), QStringLiteral("*"));
    return s;
}
