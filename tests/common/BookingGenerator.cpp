/*
 * Fills a company database with generated banquet bookings, their customer cards and deposit
 * vouchers, drawing every choice from seeded generators so that one seed always yields the same
 * rows. GenerateBookings reads the catalog tables and adds halls until spanFor's count is met. It
 * then lists every free (day, hall, slot) cell of the chosen years in shuffled order and inserts
 * the customers. Finally it builds one booking per cell, with a voucher for each booking that has
 * a deposit. All writes run in one transaction that the Tx guard rolls back on any early return;
 * only the final commit keeps them.
 */
#include "BookingGenerator.h"

#include "core/Clock.h"
#include "setup/DemoData.h"

#include <QDate>
#include <QHash>
#include <QRandomGenerator>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QVector>
#include <algorithm>
#include <cmath>

namespace {

// Pools that Gen::pick draws from; their order is part of a seed's output, so reordering or adding
// entries changes every generated row.
const QStringList kMen = {
    "Ahmet", "Mehmet", "Mustafa", "Ali", "Hüseyin", "Hasan", "İbrahim", "İsmail", "Osman",
    "Yusuf", "Murat", "Ömer", "Emre", "Burak", "Can", "Cem", "Serkan", "Kerem", "Onur", "Tolga",
    "Barış", "Uğur", "Oğuz", "Gökhan", "Volkan", "Erkan", "Kaan", "Emir", "Arda", "Berk"};
const QStringList kWomen = {
    "Ayşe", "Fatma", "Emine", "Hatice", "Zeynep", "Elif", "Meryem", "Şerife", "Zehra", "Sultan",
    "Hülya", "Özlem", "Esra", "Büşra", "Merve", "Gizem", "Ebru", "Derya", "Seda", "Tuğba", "Gül",
    "Sibel", "Pınar", "Dilek", "Aslı", "Nur", "Ceren", "İrem", "Damla", "Ece"};
const QStringList kSurnames = {
    "Yılmaz", "Kaya", "Demir", "Şahin", "Çelik", "Yıldız", "Yıldırım", "Öztürk", "Aydın",
    "Özdemir", "Arslan", "Doğan", "Kılıç", "Aslan", "Çetin", "Kara", "Koç", "Kurt", "Özkan",
    "Şimşek", "Polat", "Özer", "Güneş", "Aksoy", "Tekin", "Bulut", "Ünal", "Korkmaz", "Acar",
    "Güler", "Işık", "Erdem", "Türkmen", "Uçar", "Karataş"};
const QStringList kPlaces = {
    "Kadıköy / İstanbul", "Üsküdar / İstanbul", "Bakırköy / İstanbul", "Çankaya / Ankara",
    "Keçiören / Ankara", "Karşıyaka / İzmir", "Bornova / İzmir", "Nilüfer / Bursa",
    "Muratpaşa / Antalya", "Selçuklu / Konya", "Şahinbey / Gaziantep", "Tepebaşı / Eskişehir"};
const QStringList kStreets = {
    "Atatürk Cad.", "Cumhuriyet Cad.", "İstiklal Sok.", "Gül Sok.", "Menekşe Sok.",
    "Çınar Sok.", "Bağdat Cad.", "Fevzi Çakmak Cad.", "Şehitler Cad.", "Zambak Sok."};
const QStringList kOperators = {"0532", "0533", "0535", "0542", "0544", "0505", "0553", "0546"};

// One B_Zaman row: its code and its start and end times, copied unchanged into each booking placed
// in that slot.
struct Slot {
    QString kodu, bas, bit;
};
// A B_Menu row (name, price, description) or a B_Havai row, whose ACIKLAMA goes to name and whose
// text stays empty.
struct Priced {
    QString name;
    double price;
    QString text;
};

// Every draw advances the one QRandomGenerator stream, so the order of calls decides every value
// that follows it.
class Gen {
public:
    explicit Gen(quint32 seed) : m_rng(seed) {}
    // bounded's upper bound is exclusive, hence hi + 1: in(1, 9) yields 1 through 9.
    int in(int lo, int hi) { return int(m_rng.bounded(lo, hi + 1)); }  // lo..hi
    // bounded(100) gives 0..99, so chance(0) is never true and chance(100) always is.
    bool chance(int percent) { return int(m_rng.bounded(100)) < percent; }
    // Uniform choice; the list must not be empty, which is why callers test the optional catalog
    // lists with isEmpty first.
    template <class T>
    const T& pick(const QList<T>& l) { return l.at(int(m_rng.bounded(quint32(l.size())))); }
    // Operator code, three digits, then two pairs of two digits, each pair 10..99.
    QString phone()
    {
        return QStringLiteral("%1 %2 %3 %4").arg(pick(kOperators)).arg(in(200, 999))
            .arg(in(10, 99)).arg(in(10, 99));
    }
    QRandomGenerator& rng() { return m_rng; }

private:
    QRandomGenerator m_rng;
};

// Stores text in error only when a pointer was given, and returns false so callers can write
// return fail(...).
bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

// Appends the first column of each result row as text to out, which is not cleared first; a failed
// query reports the driver's message followed by the SQL.
bool readColumn(QSqlDatabase db, const QString& sql, QStringList* out, QString* error)
{
    QSqlQuery q(db);
    if (!q.exec(sql))
        return fail(error, q.lastError().text() + QStringLiteral("\n") + sql);
    while (q.next())
        out->append(q.value(0).toString());
    return true;
}

// The number after `last`, keeping its prefix and the width of its digits ("0000041" ->
// "0000042", "T_00000009" -> "T_00000010"); `first` when there is no last number.
QString nextNumber(const QString& last, const QString& first)
{
    if (last.isEmpty())
        return first;
    qsizetype i = last.size();
    // Walks back over the trailing digits; the width is only a minimum, so "99" gives "100", and a
    // value with no trailing digits such as "ABC" gets "1" appended.
    while (i > 0 && last.at(i - 1).isDigit())
        --i;
    const QString digits = last.mid(i);
    const qlonglong n = digits.isEmpty() ? 0 : digits.toLongLong();
    return last.left(i) + QStringLiteral("%1").arg(n + 1, int(qMax<qsizetype>(digits.size(), 1)), 10, QLatin1Char('0'));
}

// The column's value in the row with the highest ID, or an empty string when the table has no rows
// or the query fails, which makes nextNumber start from its first number.
QString lastOf(QSqlDatabase db, const QString& table, const QString& column)
{
    QSqlQuery q(db);
    if (q.exec(QStringLiteral("SELECT %1 FROM %2 WHERE ID=(SELECT MAX(ID) FROM %2)").arg(column, table))
        && q.next())
        return q.value(0).toString();
    return {};
}

// Customer k of the generated ones: the same card every time it is asked for, so that bookings
// can name their customer without the cards being held.
demo::CustomerCard customer(quint32 seed, int k, int width, const QDate& today)
{
    // Each k gets its own generator mixed from the seed, so the card does not depend on how many
    // draws were made before it.
    Gen g(seed * 2654435761u + quint32(k));
    demo::CustomerCard c;
    // k zero-padded to width: k 7 at width 4 gives "120.02.0007".
    c.KODU = QStringLiteral("120.02.%1").arg(k, width, 10, QLatin1Char('0'));
    c.MUHKODU = c.KODU;
    const bool woman = g.chance(50);
    c.ADISOYADI = (woman ? g.pick(kWomen) : g.pick(kMen)) + QLatin1Char(' ') + g.pick(kSurnames);
    c.UNVAN = c.ADISOYADI;
    c.CEPTEL = g.phone();
    c.ADRES = QStringLiteral("%1 No:%2 D:%3").arg(g.pick(kStreets)).arg(g.in(1, 240)).arg(g.in(1, 20));
    c.ILILCE = g.pick(kPlaces);
    c.POSTA_KO = QString::number(g.in(10000, 81999));
    // The card date lies 0..700 days before today.
    c.TARIH = today.addDays(-g.in(0, 700));
    return c;
}

// How many years and banquet halls hold count bookings the way halls fill: about four cells in
// five (hall, slot and day) taken, so that no cell holds more than one booking; a bigger business
// has more halls and a longer history.
struct Span {
    int years = 3;
    int halls = 0;
};

Span spanFor(int count, int slotCount, int halls)
{
    Span s;
    // Years grow with the square root of count, held to 3..30: 100,000 gives sqrt(100) = 10, while
    // 1,000 gives 1, raised to 3.
    s.years = std::clamp(int(std::lround(std::sqrt(count / 1000.0))), 3, 30);
    // Enough halls for count to fill about 80% of cells, never fewer than exist: 100,000 bookings
    // over 3 slots and 10 years need 100000 / (0.8 · 3 · 365 · 10) ≈ 11.4, so 12 halls.
    s.halls = std::max(halls, int(std::ceil(count / (0.8 * slotCount * 365.0 * s.years))));
    return s;
}

}  // namespace

bool GenerateBookings(QSqlDatabase db, int count, QString* error, quint32 seed)
{
    Gen g(seed);
    QStringList halls, types, guestTypes, decorations, music, equipment, layouts, cardCodes;
    QList<Slot> timeSlots;
    QList<Priced> menus, extras;
    // A failed catalog read returns here, before any transaction is opened, so nothing needs
    // rolling back.
    if (!readColumn(db, QStringLiteral("SELECT KODU FROM DEPARTMAN WHERE VEVOVE=1 ORDER BY KODU"), &halls, error)
        || !readColumn(db, QStringLiteral("SELECT KODU FROM B_VevoveTipi ORDER BY ID"), &types, error)
        || !readColumn(db, QStringLiteral("SELECT KODU FROM B_MisafirTipi ORDER BY ID"), &guestTypes, error)
        || !readColumn(db, QStringLiteral("SELECT KODU FROM B_Susle ORDER BY ID"), &decorations, error)
        || !readColumn(db, QStringLiteral("SELECT KODU FROM B_Muzik ORDER BY ID"), &music, error)
        || !readColumn(db, QStringLiteral("SELECT KODU FROM B_Ekip ORDER BY ID"), &equipment, error)
        || !readColumn(db, QStringLiteral("SELECT KODU FROM B_SalonDuzen ORDER BY ID"), &layouts, error)
        || !readColumn(db, QStringLiteral("SELECT KODU FROM B_CariKart"), &cardCodes, error))
        return false;
    {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("SELECT KODU, BASSAAT, BITSAAT FROM B_Zaman ORDER BY ID")))
            return fail(error, q.lastError().text());
        while (q.next())
            timeSlots.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
        if (!q.exec(QStringLiteral("SELECT MENUADI, TUTARI, ACIKLAMA FROM B_Menu ORDER BY ID")))
            return fail(error, q.lastError().text());
        while (q.next())
            menus.append({q.value(0).toString(), q.value(1).toDouble(), q.value(2).toString()});
        if (!q.exec(QStringLiteral("SELECT ACIKLAMA, TUTARI FROM B_Havai ORDER BY ID")))
            return fail(error, q.lastError().text());
        while (q.next())
            extras.append({q.value(0).toString(), q.value(1).toDouble(), QString()});
    }
    // Guest types, decorations, music, equipment, layouts and extras may be empty and are then
    // left out of each booking; halls, slots, menus and types may not.
    if (halls.isEmpty() || timeSlots.isEmpty() || menus.isEmpty() || types.isEmpty())
        return fail(error, QStringLiteral("The catalog has no halls, time timeSlots, menus or banquet types: insert the demo data first."));
    // With the catalog checked and count zero or negative, nothing is written and the call
    // succeeds.
    if (count <= 0)
        return true;

    // Rolls back when the function returns while open is still true; open starts as
    // db.transaction()'s result, so a transaction that failed to start is never rolled back.
    struct Tx {
        QSqlDatabase db;
        bool open;
        ~Tx()
        {
            if (open)
                db.rollback();
        }
    } tx{db, db.transaction()};

    // The years up to the end of next year, and the halls, that the bookings need.
    const QDate today = Clock::today();
    const Span span = spanFor(count, int(timeSlots.size()), int(halls.size()));
    {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("INSERT INTO DEPARTMAN (KODU, ADI, VEVOVE, ADISYON) VALUES (:k, :a, 1, 0)"));
        // New halls are numbered on from the current count: with 4 halls and a span of 12, SALON05
        // to SALON12 are inserted and appended, leaving the earlier halls' indices unchanged.
        for (int h = int(halls.size()) + 1; halls.size() < span.halls; ++h) {
            const QString code = QStringLiteral("SALON%1").arg(h, 2, 10, QLatin1Char('0'));
            q.bindValue(QStringLiteral(":k"), code);
            q.bindValue(QStringLiteral(":a"), QStringLiteral("SALON %1").arg(h));
            if (!q.exec())
                return fail(error, q.lastError().text());
            halls << code;
        }
    }
    // Every (day, hall, slot) cell of those years, the ones already booked left out, in a shuffled
    // order: the first `count` of them hold one booking each.
    const QDate first(today.year() - span.years + 2, 1, 1), last(today.year() + 1, 12, 31);
    const int days = int(first.daysTo(last)) + 1;
    // Computed after the halls were added, so the cell coding below includes the new halls.
    const int perDay = int(halls.size() * timeSlots.size());
    QSet<qint64> busy;
    {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("SELECT DEPARTMAN, ZAMAN, TARIH FROM B_Rez WHERE DURUM='R'")))
            return fail(error, q.lastError().text());
        while (q.next()) {
            const qsizetype h = halls.indexOf(q.value(0).toString());
            const auto s = std::find_if(timeSlots.cbegin(), timeSlots.cend(),
                                        [&](const Slot& x) { return x.kodu == q.value(1).toString(); });
            const QDate d = q.value(2).toDate();
            // A cell index is day · perDay + hall · slots + slot, the coding the booking loop
            // decodes; rows naming an unknown hall or slot, or with no valid date, are skipped,
            // and rows dated outside the span get an index that no listed cell has.
            if (h >= 0 && s != timeSlots.cend() && d.isValid())
                busy.insert(first.daysTo(d) * perDay + h * timeSlots.size() + (s - timeSlots.cbegin()));
        }
    }
    QVector<qint64> cells;
    cells.reserve(qsizetype(days) * perDay);
    for (qint64 c = 0; c < qint64(days) * perDay; ++c)
        if (!busy.contains(c))
            cells.append(c);
    // Fisher–Yates shuffle drawn from g, so which free cells the bookings land on follows the
    // seed.
    for (qsizetype i = cells.size() - 1; i > 0; --i)
        std::swap(cells[i], cells[qsizetype(g.rng().bounded(quint32(i + 1)))]);
    // When busy cells leave fewer free cells than count, the bookings past the end take random
    // cells and may share a cell with another booking.
    auto cellOf = [&](int i) -> qint64 {
        if (i < cells.size())
            return cells.at(i);
        return qint64(g.rng().bounded(quint32(days * perDay)));  // every cell taken: clashes now
    };

    // Customers grow with the bookings: most families book once, some twice or more.
    demo::RowInserter ins(db), rez(db), kasa(db);
    if (!ins.prepare(QStringLiteral("B_CariKart"), demo::CustomerCard::columns(), error)
        || !rez.prepare(QStringLiteral("B_Rez"), demo::Booking::columns(), error)
        || !kasa.prepare(QStringLiteral("B_Kasa"), demo::Collection::columns(), error))
        return false;
    const QSet<QString> taken(cardCodes.cbegin(), cardCodes.cend());
    // Two customers for every three bookings, at least 10: 30 bookings give 20, 6 give 10; the
    // width counts the digits of new plus existing cards, at least 4.
    const int customers = std::max(10, count * 2 / 3);
    const int width = std::max(4, int(QString::number(customers + taken.size()).size()));
    QList<int> numbers;
    // A generated number whose code already exists in B_CariKart is skipped, not replaced; numbers
    // keeps only the k values actually inserted, and k rises until enough are.
    for (int k = 1; numbers.size() < customers; ++k) {
        const demo::CustomerCard c = customer(seed, k, width, today);
        if (taken.contains(c.KODU))
            continue;
        if (!ins.insert(c.values(db), error))
            return false;
        numbers << k;
    }
    // Booking and voucher numbers continue from the last rows already in B_Rez and B_Kasa.
    QString fisNo = lastOf(db, QStringLiteral("B_Rez"), QStringLiteral("FISNO"));
    QString kasaNo = lastOf(db, QStringLiteral("B_Kasa"), QStringLiteral("FISNO"));
    static const double musicFees[] = {6000, 8000, 12000, 25000};

    for (int i = 0; i < count; ++i) {
        const qint64 cell = cellOf(i);
        // The card is regenerated from its number rather than kept, and only inserted numbers are
        // picked.
        const demo::CustomerCard card = customer(seed, g.pick(numbers), width, today);
        // With 4 halls and 3 slots (perDay 12), cell 29 is day 29 / 12 = 2, hall 29 % 12 / 3 = 1
        // and slot 29 % 3 = 2.
        const Slot& slot = timeSlots.at(int(cell % timeSlots.size()));
        const Priced& menu = g.pick(menus);

        demo::Booking b;
        fisNo = nextNumber(fisNo, QStringLiteral("0000001"));
        b.FISNO = fisNo;
        b.TARIH = first.addDays(cell / perDay);
        // The contract is made weeks or months before the day, and never after today.
        b.ISLEMTARIH = b.TARIH.addDays(-g.in(15, 300));
        // For a booking after today the backdated contract may still lie ahead; it then moves
        // 0..120 days before today, which stays earlier than the booking.
        if (b.ISLEMTARIH > today)
            b.ISLEMTARIH = today.addDays(-g.in(0, 120));
        b.MKODU = card.KODU;
        b.ADISOYADI = card.ADISOYADI;
        b.CEPTEL = card.CEPTEL;
        b.ADRES = card.ADRES;
        b.DEPARTMAN = halls.at(int(cell % perDay / timeSlots.size()));
        b.ZAMAN = slot.kodu;
        b.BASSAAT = slot.bas;
        b.BITSAAT = slot.bit;
        b.TIPI = g.pick(types);
        if (!guestTypes.isEmpty())
            b.MTIPI = g.chance(85) ? guestTypes.first() : g.pick(guestTypes);
        // Eleven characters: one digit 1..9, then a draw below 10^9 zero-padded to ten digits.
        b.KARTNO = QString::number(g.in(1, 9)) + QStringLiteral("%1").arg(g.rng().bounded(1000000000u), 10, 10, QLatin1Char('0'));
        if (b.TIPI != QLatin1String("SÜNNET")) {
            // The surname kept in groom is drawn before GELIN's names; as with every draw here,
            // this order is part of the seed's output.
            const QString groom = g.pick(kSurnames);
            b.GELIN = g.pick(kWomen) + QLatin1Char(' ') + g.pick(kSurnames);
            b.DAMAT = g.pick(kMen) + QLatin1Char(' ') + groom;
            if (b.TIPI == QLatin1String("DÜĞÜN") && g.chance(30)) {
                b.NIKAH = QStringLiteral("VAR");
                b.NIKAHACIKLA = QStringLiteral("Nikah salonda kıyılacak");
            }
        }
        // Nine bookings in ten are priced per person for 50..400 guests in steps of 10, and three
        // in ten of those add 10..50 at half the first menu's price; the rest get a hall fee of
        // 40,000..150,000 in steps of 5,000.
        if (g.chance(90)) {
            b.HESAPLA = QStringLiteral("KISI");
            b.KISI1 = g.in(5, 40) * 10;
            b.MENU1 = menu.name;
            b.FIYAT1 = menu.price;
            b.MACIKLAMA1 = menu.text;
            if (g.chance(30)) {
                b.KISI2 = g.in(1, 5) * 10;
                b.MENU2 = menus.first().name;
                b.FIYAT2 = menus.first().price / 2;
                b.MACIKLAMA2 = QStringLiteral("Çocuk menüsü: ") + menus.first().text;
            }
        } else {
            b.HESAPLA = QStringLiteral("SALON");
            b.SALONUCRET = g.in(8, 30) * 5000;
            b.KISI1 = g.in(5, 40) * 10;
        }
        b.TARIBIKISI = b.KISI1 + b.KISI2;
        if (!music.isEmpty() && g.chance(80)) {
            b.MUZIK = g.pick(music);
            b.MUZIKUCRET = musicFees[g.in(0, 3)];
        }
        if (!decorations.isEmpty())
            b.SUSLEME = g.pick(decorations);
        if (!layouts.isEmpty())
            b.SALONYERLES = g.pick(layouts);
        if (!equipment.isEmpty() && g.chance(60))
            b.EKIPMAN = g.pick(equipment);
        // 0, 5,000 or 10,000.
        b.EKUCRET = g.in(0, 2) * 5000;
        // The first extra goes to HAVAI, and a second one, when there is one, to YERVOLKANI1 with
        // 2..6 pieces.
        if (!extras.isEmpty() && g.chance(15)) {
            b.HAVAI = extras.first().name;
            b.HAVAI_ADET = 1;
            b.HAVAI_TUTAR = extras.first().price;
        }
        if (extras.size() > 1 && g.chance(20)) {
            b.YERVOLKANI1 = extras.at(1).name;
            b.Y_V_ADET1 = g.in(2, 6);
            b.Y_V_TUTAR1 = extras.at(1).price;
        }
        const int discount = g.in(0, 9);
        // Seven draws in ten give no percentage discount, two give 5 and one gives 10.
        b.INDIRIMYUZDE = discount < 7 ? 0 : (discount < 9 ? 5 : 10);
        if (g.chance(10))
            b.EKINDIRIM = g.in(1, 5) * 500;

        const bool unconfirmed = g.chance(10);
        if (unconfirmed) {
            b.ONAYLA = QStringLiteral("HAYIR");
            // The option runs 3..21 days past the contract, but never past the booking day.
            b.OPSIYON = qMin(b.ISLEMTARIH.addDays(g.in(3, 21)), b.TARIH);
        } else {
            b.ONAYLA = QStringLiteral("EVET");
        }
        // Runs before TOPLAM is read for the deposit.
        b.price();

        double deposit = 0;
        if (!unconfirmed && g.chance(50))
            deposit = qMax(1000.0, std::round(b.TOPLAM * 0.25 / 1000.0) * 1000.0);
        // Called with 0 too, for bookings without a deposit.
        b.receive(deposit);
        // Only a booking with a deposit needs its key, for the deposit's voucher.
        QVariant id;
        if (!(deposit > 0 ? rez.insertReadingKey(b.values(db), &id, error) : rez.insert(b.values(db), error)))
            return false;
        if (deposit <= 0)
            continue;

        // The deposit is taken the day the contract is made.
        demo::Collection v;
        kasaNo = nextNumber(kasaNo, QStringLiteral("T_00000001"));
        v.FISNO = kasaNo;
        v.TARIH = b.ISLEMTARIH;
        v.KODU = card.KODU;
        v.UNVAN = card.UNVAN;
        v.amount = deposit;
        v.KASAKODU = g.chance(70) ? QStringLiteral("NAKİT") : QStringLiteral("KREDİKARTI");
        // Ties the voucher to the booking through the key read back at its insert.
        v.OZELNO = id.toInt();
        if (!kasa.insert(v.values(db), error))
            return false;
    }
    // Balances are recomputed once, after every booking and voucher, inside the same transaction.
    if (!demo::updateCustomerBalances(db, error))
        return false;
    // Cleared before commit so that the guard never rolls back once a commit has been tried,
    // whether or not it succeeded.
    tx.open = false;
    if (db.commit())
        return true;
    return fail(error, db.lastError().text());
}
