/*
 * Validates one booking and writes it as a row of B_Rez. SaveBooking first runs the checks that
 * need no database: required boxes, hour texts, readable values and amounts that fit their
 * columns. It then reads the settings and, inside one transaction of the data module, checks the
 * loaded row, the booking number, clashes and the working year. Still inside that transaction it
 * works out the received amount and balance, then writes the audit entry, the row and the customer
 * balances. Refusals found inside the transaction are only recorded there and shown after it
 * returns, so the rollback comes before any message box.
 */
#include "BookingSave.h"
#include "BookingColumns.h"
#include "core/Amounts.h"
#include "core/DataModule.h"
#include "core/LoadedRow.h"
#include "core/TimeOfDay.h"
#include "core/db/Dialect.h"
#include "core/db/BoundQuery.h"
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>

namespace {

using Status = BookingSaveResult::Status;
using Refusal = BookingSaveResult::Refusal;

// Settings section that every setting read by the save comes from.
const QString Section = QStringLiteral("VEVOVE");

// A value whose text is not empty counts as filled, so a numeric zero (text "0") passes as a
// filled box.
bool emptyBox(const QVariant& v) { return v.isNull() || v.toString().isEmpty(); }

// Builds a Refused result without showing anything; used inside the transaction, where the warning
// must wait until after the rollback.
BookingSaveResult refusal(Refusal why, const QString& message, const QString& focus = QString())
{
    BookingSaveResult r;
    r.status = Status::Refused;
    r.refusal = why;
    r.message = message;
    r.focusControl = focus;
    return r;
}

// Shows the warning at once and then returns the refusal; used only by the checks that run before
// the transaction starts.
BookingSaveResult refuse(Refusal why, const QString& message, const QString& focus = QString())
{
    DMSTOK->ShowWarning(message);
    return refusal(why, message, focus);
}

// A DatabaseError result carries the message as given, with no refusal kind and no focus control.
BookingSaveResult databaseError(const QString& error)
{
    BookingSaveResult r;
    r.status = Status::DatabaseError;
    r.message = error;
    return r;
}

// Every column's value as the save writes it; the names of the columns that cannot be read go to *bad.
QVariantMap normalizedValues(const BookingSaveRequest& request, QStringList* bad)
{
    // Every column of bookingColumns() is converted through bookingColumnValue, even one the
    // request does not carry; its input is then an invalid QVariant.
    QVariantMap out;
    for (const BookingColumn& c : bookingColumns()) {
        bool ok = true;
        out.insert(c.name, bookingColumnValue(c, request.values.value(c.name), &ok));
        if (!ok)
            bad->append(c.name);
    }
    // An edit without a readable ID could not address its row, so ID is named first; it is not
    // added a second time when the conversion already reported it.
    if (request.editMode == 1 && out.value(QStringLiteral("ID")).isNull() && !bad->contains(QStringLiteral("ID")))
        bad->prepend(QStringLiteral("ID"));
    return out;
}

// Another booking holding the number: nullopt after a database error (not shown).
std::optional<bool> numberTaken(const QVariantMap& values, int editMode, QString* error)
{
    BoundSql s;
    // The table is named in the dialect's lockedTable form, since this count runs inside the
    // save's transaction and decides whether the number may be written.
    s.sql = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE FISNO=:FISNO").arg(currentDialect().lockedTable(QStringLiteral("B_Rez")));
    s.bindings.insert(QStringLiteral(":FISNO"), values.value(QStringLiteral("FISNO")));
    // An edit excludes its own row, so keeping the booking's existing number is no conflict:
    // editing ID 7 with FISNO 100 counts only the other rows holding 100.
    if (editMode == 1) {
        s.sql += QStringLiteral(" AND ID<>:ID");
        s.bindings.insert(QStringLiteral(":ID"), values.value(QStringLiteral("ID")));
    }
    // An empty optional from queryScalar is a failed query; passing it on as nullopt lets the
    // caller tell a failure from a free number.
    const auto count = queryScalar(s, error, false);
    if (!count)
        return std::nullopt;
    return count->toInt() > 0;
}

}

QList<RequiredBox> missingRequiredBoxes(const QVariantMap& values, const QString& hallName)
{
    // The two type boxes are required too: they are named here rather than holding the focus.
    static const QList<RequiredBox> required = {
        {QStringLiteral("TARIH"), QStringLiteral("RezerIslvasyon tarihi"), QStringLiteral("TXTTARIH")},
        {QStringLiteral("ISLEMTARIH"), QStringLiteral("İşlem (sözleşme) tarihi"), QStringLiteral("TXTISLEMTARIH")},
        {QStringLiteral("ADISOYADI"), QStringLiteral("Adı Soyadı"), QStringLiteral("TXTADISOYADI")},
        {QStringLiteral("MKODU"), QStringLiteral("Müşteri kodu"), QStringLiteral("TXTMKODU")},
        {QStringLiteral("ZAMAN"), QStringLiteral("Zaman"), QStringLiteral("CBZAMAN")},
        {QStringLiteral("MTIPI"), QStringLiteral("Misafir Tipi"), QStringLiteral("CBMTIPI")},
        {QStringLiteral("TIPI"), QStringLiteral("Vevove Tipi"), QStringLiteral("CBTIPI")},
    };
    // Boxes are tested in the list's order, so the first missing one is the control that
    // SaveBooking focuses.
    QList<RequiredBox> missing;
    for (const RequiredBox& box : required)
        if (emptyBox(values.value(box.column)))
            missing << box;
    // A hall name without its code would store a booking that no hall, list or clash test finds.
    if (hallName.isEmpty() || emptyBox(values.value(QStringLiteral("DEPARTMAN"))))
        missing << RequiredBox{QStringLiteral("DEPARTMAN"), QStringLiteral("Departman"), QStringLiteral("CBDEPARTMAN")};
    return missing;
}

QString requiredFieldsMessage(const QVariantMap& values, const QString& hallName)
{
    QStringList names;
    // Built from missingRequiredBoxes, so the names and their order match the control SaveBooking
    // focuses; an empty list gives an empty text.
    for (const RequiredBox& box : missingRequiredBoxes(values, hallName))
        names << box.name;
    if (names.isEmpty())
        return {};
    return QStringLiteral("Zorunlu alanlar boş bırakılamaz. Lütfen ") + names.join(QStringLiteral(", "))
           + QStringLiteral(" bilgisini kontrol edin.");
}

namespace {

// The hour columns with the caption their box goes by.
const QList<RequiredBox>& hourBoxes()
{
    // BASSAAT comes first, so with both hours invalid the start hour's box takes the focus.
    static const QList<RequiredBox> boxes = {{QStringLiteral("BASSAAT"), QStringLiteral("Başlama Saati"), QStringLiteral("TXTBASSAAT")},
                                             {QStringLiteral("BITSAAT"), QStringLiteral("Bitiş Saati"), QStringLiteral("TXTBITSAAT")}};
    return boxes;
}

}

QString hoursMessage(const QVariantMap& values, const QStringList& asStored, QString* focus)
{
    QStringList names;
    for (const RequiredBox& box : hourBoxes()) {
        // An hour left as stored is skipped whatever its text; any other hour must parse as a time
        // of day, so an empty box fails too.
        if (asStored.contains(box.column) || parseTimeOfDay(values.value(box.column).toString()).isValid())
            continue;
        // Only the first failing box sets the focus, and a null focus pointer just skips it.
        if (focus && names.isEmpty())
            *focus = box.control;
        names << box.name;
    }
    if (names.isEmpty())
        return {};
    return QStringLiteral("Bu alanlara geçerli bir saat girin (SS:DD): ") + names.join(QStringLiteral(", "));
}

QString amountsPastColumnMessage(const QVariantMap& amounts, const QMap<QString, QString>& captions)
{
    QStringList named;
    // Walking bookingColumns rather than the map keeps the names in column order and ignores any
    // key that names no column.
    for (const BookingColumn& c : bookingColumns()) {
        if (!amounts.contains(c.name))
            continue;
        const double v = amounts.value(c.name).toDouble();
        if (fitsAmountColumn(v))
            continue;
        const QString caption = captions.value(c.name, c.name);
        // A non-finite value, infinity or NaN, is named by its caption alone, without a formatted
        // number.
        named << (std::isfinite(v) ? caption + QLatin1Char(' ') + formatAmount(v) : caption);
    }
    if (named.isEmpty())
        return {};
    return QStringLiteral("Kaydedilemedi: bu tutarlar sütunlarına sığmıyor (%1): %2. Kişi sayılarını, fiyatları ve ücretleri denetleyin.")
        .arg(AmountTooLargeHint, named.join(QStringLiteral(", ")));
}

QString numberInUseMessage() { return QStringLiteral("İşlem Onaylanmadı Nedeni :\r\nNo Kullanılmış!\r\nYeni Kodu girin!"); }

QString bookingInsertSql()
{
    QStringList names, params;
    // Names and their :NAME parameters come from the same loop, so the two lists stay in step with
    // the values SaveBooking binds per data column.
    for (const BookingColumn& c : bookingDataColumns()) {
        names << c.name;
        params << QLatin1Char(':') + c.name;
    }
    return QStringLiteral("INSERT INTO B_Rez (%1) VALUES (%2)").arg(names.join(QLatin1Char(',')), params.join(QLatin1Char(',')));
}

QString bookingUpdateSql()
{
    QStringList sets;
    // The WHERE clause needs :ID, which SaveBooking binds separately from the data columns.
    for (const BookingColumn& c : bookingDataColumns())
        sets << c.name + QStringLiteral("=:") + c.name;
    return QStringLiteral("UPDATE B_Rez SET %1 WHERE ID=:ID").arg(sets.join(QLatin1Char(',')));
}

std::optional<QString> BuildBookingChangeText(qlonglong id, const QVariantMap& newValues, QString* error)
{
    QSqlQuery q = DMSTOK->newQuery();
    // A failed query and a missing row both end in nullopt; lastError tells them apart, and a row
    // that is simply not there is reported as RowGoneMessage.
    if (!ExecBound(q, QStringLiteral("SELECT * FROM B_Rez WHERE ID=:ID"), {{QStringLiteral(":ID"), id}}) || !q.next()) {
        if (error)
            *error = q.lastError().isValid() ? q.lastError().text() : RowGoneMessage;
        return std::nullopt;
    }
    const QSqlRecord stored = q.record();
    // The result set is released before the caller runs further statements in the same
    // transaction.
    q.finish();
    QList<ColumnChange> changes;
    for (const BookingColumn& c : bookingDataColumns()) {
        // Old and new values are compared by their formatted text, so a column counts as changed
        // only when that text differs.
        const QString oldText = bookingValueText(c, stored.value(c.name));
        const QString newText = bookingValueText(c, newValues.value(c.name));
        if (oldText != newText)
            changes.append({c.name, oldText, newText});
    }
    // An edit that changes nothing gives ChangeDescription an empty list; SaveBooking writes no
    // log entry when the returned text is empty.
    return ChangeDescription(changes);
}

BookingSaveResult SaveBooking(const BookingSaveRequest& request, const ShowClashList& showList)
{
    const int mode = request.editMode;
    // Neither an edit nor a new booking: the default result, with status NotEditing, is returned
    // and nothing is shown.
    if (mode != 1 && mode != 2)
        return {};

    // The message is rebuilt from the same inputs, so its names match this list and the first
    // missing box takes the focus.
    const QList<RequiredBox> missing = missingRequiredBoxes(request.values, request.hallName);
    if (!missing.isEmpty())
        return refuse(Refusal::RequiredFields, requiredFieldsMessage(request.values, request.hallName),
                      missing.first().control);

    QString hourBox;
    if (const QString hours = hoursMessage(request.values, request.hoursAsStored, &hourBox); !hours.isEmpty())
        return refuse(Refusal::InvalidHours, hours, hourBox);

    QStringList bad;
    // Conversion errors are collected here but reported only after the hour rewrite, which touches
    // only the hour columns that already passed hoursMessage.
    QVariantMap values = normalizedValues(request, &bad);
    // Hours go in as the program writes them; those left as stored stay as they were.
    for (const RequiredBox& box : hourBoxes())
        if (!request.hoursAsStored.contains(box.column))
            values.insert(box.column, timeOfDayText(parseTimeOfDay(values.value(box.column).toString())));
    if (!bad.isEmpty())
        return refuse(Refusal::InvalidValues,
                      QStringLiteral("Bu alanlara geçerli bir sayı veya tarih girin: ") + bad.join(QStringLiteral(", ")),
                      findBookingColumn(bad.first())->control);

    QVariantMap amounts;
    // Only Decimal columns are tested at this point; ALINAN and BAKIYE are tested again once they
    // have been computed inside the transaction.
    for (const BookingColumn& c : bookingColumns())
        if (c.kind == BookingColumnKind::Decimal)
            amounts.insert(c.name, values.value(c.name));
    if (const QString past = amountsPastColumnMessage(amounts, request.captions); !past.isEmpty())
        return refuse(Refusal::AmountPastColumn, past);

    // Settings are read first: a missing key is written, which is a write of its own. A setting
    // that cannot be read stops the save (its error is shown): saving under a guessed default could
    // store a clash the setting forbids.
    bool settingRead = true;
    const auto setting = [&](const QString& key, const QString& def) {
        if (!settingRead)
            return def; // one error shown is enough
        bool ok = true;
        const QString v = DMSTOK->ReadSetting(Section, key, def, &ok);
        // A later successful read cannot clear an earlier failure.
        settingRead = settingRead && ok;
        return v;
    };
    // Only the text "1" turns a flag on; any other stored text counts as off.
    const bool clashStops = setting(QStringLiteral("Cakisma Varsa Kaydetme"), QStringLiteral("0")) == QLatin1String("1");
    const bool yearChecked = setting(QStringLiteral("Yıl Yontrol Et "), QStringLiteral("0")) == QLatin1String("1");
    // Kept as text and passed to ReceivedAmount unchanged.
    const QString rezFisHesap = setting(QStringLiteral("RezFisHesap"), QStringLiteral("1"));
    // For a new booking the && stops before the read, so the audit setting is read only for an
    // edit.
    const bool audit = mode == 1 && setting(QStringLiteral("LogKaydet"), QStringLiteral("1")) == QLatin1String("1");
    if (!settingRead)
        return databaseError(DMSTOK->DbErrorText(DMSTOK->lastError()));

    const QDate date = values.value(QStringLiteral("TARIH")).toDate();
    const qlonglong id = values.value(QStringLiteral("ID")).toLongLong();
    // The clash key is built before the transaction from the normalized values, and is reused
    // after it to offer the clash list.
    const ClashKey key{values.value(QStringLiteral("ID")).toString(), values.value(QStringLiteral("DEPARTMAN")).toString(),
                       values.value(QStringLiteral("ZAMAN")).toString(), date};

    BookingSaveResult result;
    QString error;
    QVariant newId;
    // Returning false from the lambda rolls the transaction back; result is set only for a
    // refusal, while error carries the text of a database failure.
    const bool saved = DMSTOK->RunInTransaction([&]() {
        // Only the stale-row message becomes a refusal; any other verify failure leaves result
        // untouched and ends as a database error with error as its text.
        if (mode == 1 && request.loaded && !request.loaded->verify(&error)) {
            if (error == StaleRowMessage)
                result = refusal(Refusal::ChangedMeanwhile, error);
            return false;
        }
        const auto taken = numberTaken(values, mode, &error);
        if (!taken)
            return false;
        if (*taken) {
            result = refusal(Refusal::NumberInUse, numberInUseMessage(), QStringLiteral("TXTFISNO"));
            return false;
        }
        if (clashStops && clashTestApplies(key, mode)) {
            const auto count = clashCount(key, &error, false);
            if (!count)
                return false;
            if (*count > 0) {
                result = refusal(Refusal::Clash, saveClashQuestion());
                return false;
            }
        }
        // CompanyYear is compared as an integer, and this refusal happens only when the year
        // setting is on.
        if (yearChecked && date.year() != DMSTOK->CompanyYear.toInt()) {
            result = refusal(Refusal::ForeignYear, ForeignYearMessage);
            return false;
        }
        const auto received = ReceivedAmount(rezFisHesap, values.value(QStringLiteral("MKODU")).toString(),
                                             values.value(QStringLiteral("ID")).toString(), &error, false);
        if (!received)
            return false;
        const double total = values.value(QStringLiteral("TOPLAM")).toDouble();
        // Example: with TOPLAM 1000 and 250 received, ALINAN stores 250 and BAKIYE 750; a refund
        // that makes the received amount −100 gives a BAKIYE of 1100.
        values.insert(QStringLiteral("ALINAN"), roundAmount(*received, 4));
        values.insert(QStringLiteral("BAKIYE"), roundAmount(total - *received, 4));
        // Money paid back to the customer raises the balance past the total.
        const QString past = amountsPastColumnMessage({{QStringLiteral("ALINAN"), values.value(QStringLiteral("ALINAN"))},
                                                       {QStringLiteral("BAKIYE"), values.value(QStringLiteral("BAKIYE"))}},
                                                      request.captions);
        if (!past.isEmpty()) {
            result = refusal(Refusal::AmountPastColumn, past);
            return false;
        }
        // Set before the remaining steps, so a database failure after this point still returns the
        // computed amounts to the editor.
        result.values = values;
        result.amountsComputed = true;
        if (request.afterChecks)
            request.afterChecks();

        // The customer the booking had: its balance loses the booking when the edit moves it on.
        QString formerCustomer;
        if (mode == 1) {
            // Read inside the transaction and before the update replaces MKODU, so this is the
            // customer stored at this moment.
            const auto stored = queryScalar({QStringLiteral("SELECT MKODU FROM B_Rez WHERE ID=:ID"), {{QStringLiteral(":ID"), id}}}, &error, false);
            if (!stored) {
                // A failed read with no error text means the row no longer exists.
                if (error.isEmpty())
                    error = RowGoneMessage;
                return false;
            }
            formerCustomer = stored->toString();
        }
        // The change text is built before the update, so it compares the new values with the row
        // that is still stored.
        if (audit) {
            const auto text = BuildBookingChangeText(id, values, &error);
            if (!text)
                return false;
            if (!text->isEmpty()
                && !DMSTOK->WriteLog(QString::number(id), QStringLiteral("DUZENLE"), QStringLiteral("B_Rez"),
                                     values.value(QStringLiteral("KULLANICI")).toString(), *text)) {
                // WriteLog reports nothing through error, so the data module's last error becomes
                // the text.
                error = DMSTOK->lastError();
                return false;
            }
        }
        QSqlQuery q = DMSTOK->newQuery();
        if (!q.prepare(mode == 2 ? bookingInsertSql() : bookingUpdateSql())) {
            error = q.lastError().text();
            return false;
        }
        // Each data column is bound by name, and an edit also binds :ID, which only the update
        // statement names.
        for (const BookingColumn& c : bookingDataColumns())
            q.bindValue(QLatin1Char(':') + c.name, values.value(c.name));
        if (mode == 1)
            q.bindValue(QStringLiteral(":ID"), id);
        // Only an insert asks ExecRecord for the new key, which newId receives.
        if (!DMSTOK->ExecRecord(q, mode == 2 ? &newId : nullptr)) {
            error = DMSTOK->lastError();
            return false;
        }
        // An edit of a booking deleted meanwhile on another workstation must not pass for a save.
        if (mode == 1 && q.numRowsAffected() == 0) {
            error = RowGoneMessage;
            return false;
        }
        // Both the new and the former customer are recalculated; for a new booking the former code
        // is empty.
        if (!RecalcCustomerBalances({values.value(QStringLiteral("MKODU")).toString(), formerCustomer}, &error))
            return false;
        // The next edit of this booking compares with the row as written here.
        if (request.loaded && !request.loaded->remember(QStringLiteral("B_Rez"), QStringLiteral("ID"), mode == 2 ? newId : QVariant(id))) {
            error = request.loaded->error();
            return false;
        }
        return true;
    });
    if (result.status == Status::Refused) {
        // Shown after the rollback: nothing of the catalog stays held while the user reads.
        if (result.refusal == Refusal::Clash)
            OfferSaveClashList(key, showList);
        else
            DMSTOK->ShowWarning(result.message);
        return result;
    }
    if (!saved) {
        // A rollback without a recorded error takes the data module's last error as its text,
        // which is shown in full while the result holds DbErrorText's form.
        if (error.isEmpty())
            error = DMSTOK->lastError();
        DMSTOK->ShowDbError(error);
        result.status = Status::DatabaseError;
        result.message = DMSTOK->DbErrorText(error);
        return result;
    }
    // The new key joins the values only after the commit, so the editor copies back an ID that was
    // really stored.
    if (mode == 2)
        result.values.insert(QStringLiteral("ID"), newId);
    result.status = Status::Saved;
    return result;
}
