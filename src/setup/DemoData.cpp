/*
 * Seeds an empty company database with demo rows: halls, time slots, menus and other definitions,
 * special days, B_Doviz and b_vdoviz rates, customer cards, bookings priced by Booking::price and
 * their deposit vouchers, and then recomputes customer balances. Rows go in through RowInserter,
 * which prepares one positional INSERT per table and rebinds only the values that changed. Each
 * row type lists its columns and values in the same order. InsertDemoData writes nothing when
 * DEPARTMAN already has rows, and otherwise does every insert inside one transaction that rolls
 * back on the first failure. All dates are relative to Clock::today, so the demo always surrounds
 * the current month.
 */
#include "setup/DemoData.h"
#include "core/Clock.h"
#include "core/db/InsertKey.h"
#include "core/db/PlainQuery.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariantList>
#include <cmath>

namespace demo {

namespace {

// Decided by the driver name's prefix; it picks the date form in isoDate and the key-reading
// dialect.
bool isSqlite(const QSqlDatabase& db)
{
    return db.driverName().startsWith(QLatin1String("QSQLITE"));
}

// Texts the way an edit box gives them: an unset text is stored as '', not NULL.
QVariantList emptyTexts(QVariantList values)
{
    // A zero-length QString built this way is empty but not null, so it binds as '' rather than
    // NULL.
    static const QString empty(0, QChar());
    // Only null string values are replaced; null dates and numbers pass through unchanged.
    for (QVariant& v : values)
        if (v.typeId() == QMetaType::QString && static_cast<const QString*>(v.constData())->isNull())
            v = empty;
    return values;
}

double roundKurus(double x)
{
    // Halves round away from zero: 0.125 becomes 12.5, then 13, then 0.13.
    return std::round(x * 100.0) / 100.0;
}

QString fail(QSqlQuery& q, const QString& what)
{
    return what + QStringLiteral(": ") + q.lastError().text();
}

}  // namespace

QVariant isoDate(const QSqlDatabase& db, const QDate& d)
{
    // An invalid date gives NULL. On SQLite the NULL is untyped; elsewhere it is a null of type
    // QDate, with the same meta type RowInserter::bind sees for valid dates of that column.
    if (!d.isValid())
        return isSqlite(db) ? QVariant() : QVariant(QMetaType::fromType<QDate>());
    // SQLite gets ISO text such as yyyy-MM-dd, and other drivers get the QDate itself.
    if (isSqlite(db))
        return d.toString(Qt::ISODate);
    return d;
}

void Booking::price()
{
    // Example: HAVAI_ADET 1 at 7500 and Y_V_ADET1 4 at 450, with the other counts and EKSUSTUTAR
    // zero, gives YERTOPLAM 9300.
    YERTOPLAM = HAVAI_ADET * HAVAI_TUTAR + Y_V_ADET1 * Y_V_TUTAR1 + Y_V_ADET2 * Y_V_TUTAR2
                + Y_V_ADET3 * Y_V_TUTAR3 + EKSUSTUTAR;
    KISI = KISI1 + KISI2 + KISI3 + KISI4;
    // SALON pricing ignores menus and EKINDIRIM, and its percentage applies only to the hall and
    // music fees.
    if (HESAPLA == QLatin1String("SALON")) {
        INDIRIMTUTAR = roundKurus((SALONUCRET + MUZIKUCRET) * INDIRIMYUZDE / 100.0);
        TOPLAM = SALONUCRET + YERTOPLAM + MUZIKUCRET + EKUCRET - INDIRIMTUTAR;
    } else if (HESAPLA == QLatin1String("KISI") && KISI >= 0) {
        TOP_MENU = KISI1 * FIYAT1 + KISI2 * FIYAT2 + KISI3 * FIYAT3 + KISI4 * FIYAT4;
        INDIRIMTUTAR = roundKurus((TOP_MENU + MUZIKUCRET + SALONUCRET) * INDIRIMYUZDE / 100.0);
        TOPLAM = TOP_MENU + SALONUCRET + MUZIKUCRET + EKUCRET + YERTOPLAM - (INDIRIMTUTAR + EKINDIRIM);
    }
    // BAKIYE is recomputed in every case, from whatever TOPLAM now holds.
    BAKIYE = TOPLAM - ALINAN;
}

void Booking::receive(double amount)
{
    // Only the balance follows and TOPLAM is not recalculated, so price must run after any price
    // field changes.
    ALINAN = amount;
    BAKIYE = TOPLAM - ALINAN;
}

const QStringList& Booking::columns()
{
    // values returns the fields in exactly this order, and RowInserter binds them by position, so
    // the two lists change together.
    static const QStringList c = {
        "FISNO", "TARIH", "ISLEMTARIH", "OPSIYON", "MKODU", "BASSAAT", "BITSAAT", "ADISOYADI",
        "TEL", "CEPTEL", "ZAMAN", "MTIPI", "DEPARTMAN", "TIPI", "HESAPLA", "DURUM",
        "KISI1", "KISI2", "KISI3", "KISI4", "KISI", "MENU1", "MENU2", "MENU3", "MENU4",
        "FIYAT1", "FIYAT2", "FIYAT3", "FIYAT4", "EKUCRET", "MUZIKUCRET", "SALONUCRET", "TOPLAM",
        "ACIKLAMA", "SALONYERLES", "SUSLEME", "EKIPMAN", "YERTOPLAM", "HAVAI_ADET", "HAVAI_TUTAR",
        "Y_V_ADET1", "Y_V_ADET2", "Y_V_ADET3", "Y_V_TUTAR1", "Y_V_TUTAR2", "Y_V_TUTAR3",
        "EKSUSTUTAR", "INDIRIMTUTAR", "INDIRIMYUZDE", "HAVAI", "YERVOLKANI1", "YERVOLKANI2",
        "YERVOLKANI3", "TOP_MENU", "EKINDIRIM", "MACIKLAMA1", "MACIKLAMA2", "MACIKLAMA3",
        "MACIKLAMA4", "AYIR", "ALINAN", "BAKIYE", "KULLANICI", "ONAYLA", "MUZIK", "OZELSART1",
        "OZELSART2", "EKSUSLEME", "EKISIM", "ADRES", "KARTNO", "INDIRIMACIKLAMA", "NIKAH",
        "NIKAHACIKLA", "GELIN", "DAMAT", "TARIBIKISI", "SONKULLANICI", "SONTARIH"};
    return c;
}

QVariantList Booking::values(const QSqlDatabase& db) const
{
    // Each entry must stay at its column's position in columns(); the four date fields go through
    // isoDate for the driver.
    return emptyTexts({FISNO, isoDate(db, TARIH), isoDate(db, ISLEMTARIH), isoDate(db, OPSIYON), MKODU,
            BASSAAT, BITSAAT, ADISOYADI, TEL, CEPTEL, ZAMAN, MTIPI, DEPARTMAN, TIPI, HESAPLA,
            DURUM, KISI1, KISI2, KISI3, KISI4, KISI, MENU1, MENU2, MENU3, MENU4,
            FIYAT1, FIYAT2, FIYAT3, FIYAT4, EKUCRET, MUZIKUCRET, SALONUCRET, TOPLAM,
            ACIKLAMA, SALONYERLES, SUSLEME, EKIPMAN, YERTOPLAM, HAVAI_ADET, HAVAI_TUTAR,
            Y_V_ADET1, Y_V_ADET2, Y_V_ADET3, Y_V_TUTAR1, Y_V_TUTAR2, Y_V_TUTAR3,
            EKSUSTUTAR, INDIRIMTUTAR, INDIRIMYUZDE, HAVAI, YERVOLKANI1, YERVOLKANI2,
            YERVOLKANI3, TOP_MENU, EKINDIRIM, MACIKLAMA1, MACIKLAMA2, MACIKLAMA3,
            MACIKLAMA4, AYIR, ALINAN, BAKIYE, KULLANICI, ONAYLA, MUZIK, OZELSART1,
            OZELSART2, EKSUSLEME, EKISIM, ADRES, KARTNO, INDIRIMACIKLAMA, NIKAH,
            NIKAHACIKLA, GELIN, DAMAT, TARIBIKISI, SONKULLANICI, isoDate(db, SONTARIH)});
}

const QStringList& CustomerCard::columns()
{
    static const QStringList c = {
        "KODU", "UNVAN", "MUHKODU", "PBIRIM", "VADEGUN", "GRUP",
        "D_TAHSIL_TL", "D_TAHSIL_USD", "D_TAHSIL_EURO", "D_ODEME_TL", "D_ODEME_USD", "D_ODEME_EURO",
        "ADISOYADI", "ADRES", "ISTEL", "CEPTEL", "POSTA_KO", "TARIH", "ILILCE", "VERGIDAI",
        "VERGINO", "MAIL", "FAX", "WEBSITE", "KULLANICI"};
    return c;
}

QVariantList CustomerCard::values(const QSqlDatabase& db) const
{
    // Same rule as Booking: positions match columns(), and TARIH goes through isoDate.
    return emptyTexts({KODU, UNVAN, MUHKODU, PBIRIM, VADEGUN, GRUP,
            D_TAHSIL_TL, D_TAHSIL_USD, D_TAHSIL_EURO, D_ODEME_TL, D_ODEME_USD, D_ODEME_EURO,
            ADISOYADI, ADRES, ISTEL, CEPTEL, POSTA_KO, isoDate(db, TARIH), ILILCE, VERGIDAI,
            VERGINO, MAIL, FAX, WEBSITE, KULLANICI});
}

const QStringList& Collection::columns()
{
    static const QStringList c = {
        "TARIH", "KODU", "ACIKLAMA", "FISNO", "KUR_USD", "KUR_EURO", "UNVAN", "PBIRIM", "CPB",
        "AYIR", "GC", "EVRAK", "KASAKODU", "TAHSIL_TL", "TAHSIL_USD", "TAHSIL_EURO",
        "C_T_TL", "C_T_USD", "C_T_EURO", "Yazi", "SONTARIH", "OZELNO", "GRUP", "KULLANICI",
        "SONKULLANICI"};
    return c;
}

QVariantList Collection::values(const QSqlDatabase& db) const
{
    // Every voucher is a lira collection: PBIRIM TL, GC 'T', the amount in both TAHSIL_TL and
    // C_T_TL, and USD and EURO at zero. customerBalancesSql counts exactly these C_T_TL values of
    // GC 'T' rows. SONTARIH repeats TARIH, and SONKULLANICI becomes '' through emptyTexts.
    return emptyTexts({isoDate(db, TARIH), KODU, ACIKLAMA, FISNO, KUR_USD, KUR_EURO, UNVAN,
            QStringLiteral("TL"), 1, QStringLiteral("N"), QStringLiteral("T"),
            QStringLiteral("Gelir Cari"), KASAKODU, amount, 0.0, 0.0,
            amount, 0.0, 0.0, Yazi, isoDate(db, TARIH), OZELNO, GRUP, KULLANICI, QString()});
}

// The inserter owns its PlainQuery and deletes it when destroyed; the database handle is kept for
// insertReadingKey.
RowInserter::RowInserter(QSqlDatabase db) : m_db(db), m_q(new PlainQuery(db)) {}

RowInserter::~RowInserter()
{
    delete m_q;
}

QString RowInserter::insertSql(const QString& table, const QStringList& columns)
{
    QStringList marks;
    marks.reserve(columns.size());
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    // Example: table T with columns A and B gives INSERT INTO T (A,B) VALUES (?,?).
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
}

bool RowInserter::prepare(const QString& table, const QStringList& columns, QString* error)
{
    m_table = table;
    // With the remembered values cleared, the first bind after preparing binds every position.
    m_bound.clear();
    if (m_q->prepare(insertSql(table, columns)))
        return true;
    if (error)
        *error = fail(*m_q, table);
    return false;
}

void RowInserter::bind(const QVariantList& values)
{
    // fresh holds when the count differs from the last bind, as after prepare or a failed exec,
    // both of which empty m_bound.
    const bool fresh = m_bound.size() != values.size();
    for (qsizetype i = 0; i < values.size(); ++i) {
        const QVariant& v = values.at(i);
        // Equal values of another type or null-ness still need a bind (NULL versus '').
        if (fresh || v.metaType() != m_bound.at(i).metaType() || v.isNull() != m_bound.at(i).isNull()
            || v != m_bound.at(i))
            m_q->bindValue(int(i), v);
    }
    m_bound = values;
}

bool RowInserter::insert(const QVariantList& values, QString* error)
{
    bind(values);
    if (m_q->exec())
        return true;
    // After a failure the query's bindings are not trusted: the next insert binds every value
    // again.
    m_bound.clear();
    if (error)
        *error = fail(*m_q, m_table);
    return false;
}

bool RowInserter::insertReadingKey(const QVariantList& values, QVariant* key, QString* error)
{
    bind(values);
    QString why;
    // The dialect follows the driver, SQLite or SQL Server, and the new row's key is written to
    // key.
    if (ExecInsertReadingKey(m_db, isSqlite(m_db) ? Dialect::sqlite() : Dialect::sqlServer(), *m_q, key, &why))
        return true;
    m_bound.clear();
    if (error)
        *error = QStringLiteral("%1: %2").arg(m_table, why);
    return false;
}

// Per customer, BAKIYE_TL is the sum of C_T_TL over GC 'T' vouchers, plus D_TAHSIL_TL, minus the
// sum over GC 'O' vouchers, minus D_ODEME_TL, minus the TOPLAM of bookings whose MKODU is the
// customer. Example: T vouchers of 20000 and 30000 and one booking of 400000 give -350000.
// COALESCE turns absent rows and null openings into 0.
QString customerBalancesSql()
{
    // Bookings count in lira only, as in the account balance service.
    static const char* sql =
        "UPDATE B_CariKart SET "
        "BAKIYE_TL = COALESCE((SELECT SUM(C_T_TL) FROM B_Kasa WHERE B_Kasa.GC='T' AND B_Kasa.KODU=B_CariKart.KODU),0)"
        " + COALESCE(D_TAHSIL_TL,0)"
        " - COALESCE((SELECT SUM(C_T_TL) FROM B_Kasa WHERE B_Kasa.GC='O' AND B_Kasa.KODU=B_CariKart.KODU),0)"
        " - COALESCE(D_ODEME_TL,0)"
        " - COALESCE((SELECT SUM(TOPLAM) FROM B_Rez WHERE B_Rez.MKODU=B_CariKart.KODU),0), "
        "BAKIYE_USD = COALESCE((SELECT SUM(C_T_USD) FROM B_Kasa WHERE B_Kasa.GC='T' AND B_Kasa.KODU=B_CariKart.KODU),0)"
        " + COALESCE(D_TAHSIL_USD,0)"
        " - COALESCE((SELECT SUM(C_T_USD) FROM B_Kasa WHERE B_Kasa.GC='O' AND B_Kasa.KODU=B_CariKart.KODU),0)"
        " - COALESCE(D_ODEME_USD,0), "
        "BAKIYE_EURO = COALESCE((SELECT SUM(C_T_EURO) FROM B_Kasa WHERE B_Kasa.GC='T' AND B_Kasa.KODU=B_CariKart.KODU),0)"
        " + COALESCE(D_TAHSIL_EURO,0)"
        " - COALESCE((SELECT SUM(C_T_EURO) FROM B_Kasa WHERE B_Kasa.GC='O' AND B_Kasa.KODU=B_CariKart.KODU),0)"
        " - COALESCE(D_ODEME_EURO,0)";
    return QString::fromLatin1(sql);
}

bool updateCustomerBalances(QSqlDatabase db, QString* error)
{
    // A single statement updates every B_CariKart row at once.
    PlainQuery q(db);
    if (q.exec(customerBalancesSql()))
        return true;
    if (error)
        *error = fail(q, QStringLiteral("B_CariKart"));
    return false;
}

}  // namespace demo

namespace {

using demo::isoDate;

// Rolls the demo back unless everything went in.
class DemoTransaction {
public:
    // m_open records whether the transaction started; if it did not, the destructor rolls nothing
    // back.
    explicit DemoTransaction(QSqlDatabase db) : m_db(db), m_open(db.transaction()) {}
    ~DemoTransaction()
    {
        if (m_open)
            m_db.rollback();
    }
    bool commit()
    {
        // Cleared before committing, so a failed commit is not followed by a rollback in the
        // destructor.
        m_open = false;
        return m_db.commit();
    }

private:
    QSqlDatabase m_db;
    bool m_open;
};

// vevove and adisyon are written to the VEVOVE and ADISYON columns of DEPARTMAN.
struct Hall {
    QString kodu, adi;
    int vevove, adisyon;
};

struct Slot {
    QString kodu, bas, bit;
};

struct Menu {
    QString adi;
    double tutar;
    QString aciklama;
};

// Plan.hall indexes this list, and the plans use only the first four entries.
const QList<Hall>& halls()
{
    static const QList<Hall> h = {
        {QStringLiteral("KRISTAL"), QStringLiteral("KRİSTAL SALON"), 1, 0},
        {QStringLiteral("BALO"), QStringLiteral("BALO SALONU"), 1, 0},
        {QStringLiteral("BAHCE"), QStringLiteral("BAHÇE"), 1, 0},
        {QStringLiteral("TERAS"), QStringLiteral("TERAS"), 1, 0},
        // Not a banquet hall: the restaurant of the other modules.
        {QStringLiteral("RESTORAN"), QStringLiteral("RESTORAN"), 0, 1},
    };
    return h;
}

const QList<Slot>& timeSlots()
{
    static const QList<Slot> s = {
        {QStringLiteral("SABAH"), QStringLiteral("09:00"), QStringLiteral("12:00")},
        {QStringLiteral("ÖĞLE"), QStringLiteral("12:00"), QStringLiteral("16:00")},
        {QStringLiteral("AKŞAM"), QStringLiteral("19:00"), QStringLiteral("23:59")},
    };
    return s;
}

const QList<Menu>& menus()
{
    static const QList<Menu> m = {
        {QStringLiteral("KLASİK MENÜ"), 750,
         QStringLiteral("Mercimek çorbası\nMevsim salatası\nTavuk şiş, pirinç pilavı\n"
                        "Fıstıklı baklava\nMeşrubat")},
        {QStringLiteral("GÜMÜŞ MENÜ"), 1000,
         QStringLiteral("Ara sıcak: paçanga böreği\nDomates çorbası\nÇoban salata\n"
                        "Çökertme kebabı\nTrileçe\nMeşrubat, çay, kahve")},
        {QStringLiteral("ALTIN MENÜ"), 1350,
         QStringLiteral("Soğuk meze tabağı\nAra sıcak: içli köfte\nYayla çorbası\n"
                        "Kuzu tandır, iç pilav\nKabak tatlısı, dondurma\nMeşrubat, çay, kahve")},
    };
    return m;
}

// One demo booking: month relative to the current one, day of that month, hall and slot by
// index, who books and what they eat. optionDays is the option date relative to today
// (0: none, the booking is confirmed).
struct Plan {
    int month, day, hall, slot;
    QString tipi;
    int customer;
    QString name, gelin, damat, tel;
    int guests, menu, children;
    QString muzik;
    double muzikUcret;
    int optionDays;
};

demo::CustomerCard card(const QDate& today, const QString& kodu, const QString& unvan,
                        const QStringList& contact = {})
{
    // contact: mobile, work telephone, address, district, postcode, e-mail
    const auto at = [&](int i) { return i < contact.size() ? contact.at(i) : QString(); };
    demo::CustomerCard c;
    // The customer code doubles as MUHKODU, and ADISOYADI is filled only for cards that have
    // contact details.
    c.KODU = c.MUHKODU = kodu;
    c.UNVAN = unvan;
    if (!contact.isEmpty())
        c.ADISOYADI = unvan;
    c.CEPTEL = at(0);
    c.ISTEL = at(1);
    c.ADRES = at(2);
    c.ILILCE = at(3);
    c.POSTA_KO = at(4);
    c.MAIL = at(5);
    c.TARIH = today;
    return c;
}

// Plan.customer indexes this list: 0 is the walk-in account, and 1 and 2 are the cards with
// contact details.
QList<demo::CustomerCard> customers(const QDate& today)
{
    return {
        // The walk-in account that a new booking proposes.
        card(today, QStringLiteral("1"), QStringLiteral("MÜNFERİT MÜŞTERİLER")),
        card(today, QStringLiteral("120.01.001"), QStringLiteral("Ayşe Yılmaz"),
             {QStringLiteral("0532 418 27 65"), QString(), QStringLiteral("Bağdat Cad. No:214 D:6"),
              QStringLiteral("Kadıköy / İstanbul"), QStringLiteral("34728"),
              QStringLiteral("ayse.yilmaz@example.com")}),
        card(today, QStringLiteral("120.01.002"), QStringLiteral("Mehmet Demir"),
             {QStringLiteral("0544 203 91 18"), QStringLiteral("0312 468 22 10"),
              QStringLiteral("Atatürk Bulvarı No:87 K:3"), QStringLiteral("Çankaya / Ankara"),
              QStringLiteral("06680")}),
    };
}

// Months run from the previous one (-1) to the next (1). A nonzero optionDays makes a booking
// unconfirmed, with an option date already past when it is negative.
QList<Plan> plans()
{
    const QString dugun = QStringLiteral("DÜĞÜN"), nisan = QStringLiteral("NİŞAN"),
                  kina = QStringLiteral("KINA"), sunnet = QStringLiteral("SÜNNET");
    const QString dj = QStringLiteral("DJ"), orkestra = QStringLiteral("CANLI ORKESTRA"),
                  fasil = QStringLiteral("FASIL HEYETİ"), davul = QStringLiteral("DAVUL ZURNA");
    // hall: 0 KRISTAL, 1 BALO, 2 BAHCE, 3 TERAS; slot: 0 SABAH, 1 ÖĞLE, 2 AKŞAM;
    // menu: 0 KLASİK, 1 GÜMÜŞ, 2 ALTIN.
    return {
        {-1, 6, 0, 2, dugun, 0, QStringLiteral("Hasan Kaya"), QStringLiteral("Elif Şahin"),
         QStringLiteral("Burak Kaya"), QStringLiteral("0533 712 45 90"), 250, 2, 30, orkestra, 25000, 0},
        {-1, 13, 1, 1, nisan, 0, QStringLiteral("Zeynep Arslan"), QStringLiteral("Zeynep Arslan"),
         QStringLiteral("Kerem Aksoy"), QStringLiteral("0535 224 18 63"), 120, 0, 0, dj, 8000, 0},
        {-1, 20, 2, 2, kina, 0, QStringLiteral("Fatma Öztürk"), QStringLiteral("Gizem Öztürk"),
         QString(), QStringLiteral("0542 390 77 41"), 150, 1, 0, davul, 6000, 0},
        {-1, 27, 0, 1, sunnet, 0, QStringLiteral("İbrahim Çelik"), QString(), QString(),
         QStringLiteral("0505 617 33 28"), 180, 0, 40, fasil, 12000, 0},
        {0, 3, 1, 2, dugun, 2, QStringLiteral("Mehmet Demir"), QStringLiteral("Büşra Demir"),
         QStringLiteral("Emre Aydın"), QStringLiteral("0544 203 91 18"), 300, 1, 0, orkestra, 25000, 0},
        {0, 10, 0, 2, dugun, 0, QStringLiteral("Mustafa Yıldız"), QStringLiteral("İrem Güneş"),
         QStringLiteral("Onur Yıldız"), QStringLiteral("0532 905 61 14"), 220, 2, 0, dj, 8000, 0},
        {0, 17, 3, 0, nisan, 0, QStringLiteral("Seda Korkmaz"), QStringLiteral("Seda Korkmaz"),
         QStringLiteral("Tolga Ünal"), QStringLiteral("0543 118 09 72"), 80, 0, 0, QString(), 0, 0},
        {0, 24, 2, 1, dugun, 0, QStringLiteral("Ali Koç"), QStringLiteral("Ceren Bulut"),
         QStringLiteral("Arda Koç"), QStringLiteral("0538 446 52 07"), 200, 1, 25, dj, 8000, 0},
        {1, 5, 0, 2, dugun, 0, QStringLiteral("Osman Aslan"), QStringLiteral("Ebru Tekin"),
         QStringLiteral("Serkan Aslan"), QStringLiteral("0530 274 88 15"), 250, 1, 0, orkestra, 25000, -5},
        {1, 12, 1, 2, nisan, 0, QStringLiteral("Hatice Doğan"), QStringLiteral("Derya Doğan"),
         QStringLiteral("Uğur Kurt"), QStringLiteral("0546 531 20 49"), 150, 0, 0, dj, 8000, -2},
        {1, 19, 3, 2, kina, 0, QStringLiteral("Merve Kılıç"), QStringLiteral("Merve Kılıç"),
         QString(), QStringLiteral("0553 687 14 36"), 100, 0, 0, davul, 6000, 7},
        {1, 26, 0, 1, dugun, 1, QStringLiteral("Ayşe Yılmaz"), QStringLiteral("Ayşe Yılmaz"),
         QStringLiteral("Can Polat"), QStringLiteral("0532 418 27 65"), 180, 2, 20, fasil, 12000, 0},
    };
}

QDate dayOfMonth(const QDate& today, int monthOffset, int day)
{
    // The first of today's month is shifted before the day is added, and the day is clamped to the
    // month length. Example: day 31 in a 30-day month gives the 30th.
    const QDate first = QDate(today.year(), today.month(), 1).addMonths(monthOffset);
    return first.addDays(qMin(day, first.daysInMonth()) - 1);
}

demo::Booking makeBooking(const Plan& p, const QDate& today, const demo::CustomerCard& card, int n)
{
    const Slot& slot = timeSlots().at(p.slot);
    const Menu& menu = menus().at(p.menu);
    demo::Booking b;
    // Example: n 12 gives 0000012.
    b.FISNO = QStringLiteral("%1").arg(n, 7, 10, QLatin1Char('0'));
    b.TARIH = dayOfMonth(today, p.month, p.day);
    b.MKODU = card.KODU;
    b.BASSAAT = slot.bas;
    b.BITSAAT = slot.bit;
    b.ADISOYADI = p.name;
    b.CEPTEL = p.tel;
    b.ZAMAN = slot.kodu;
    b.DEPARTMAN = halls().at(p.hall).kodu;
    b.TIPI = p.tipi;
    b.KISI1 = p.guests;
    b.MENU1 = menu.adi;
    b.FIYAT1 = menu.tutar;
    b.MACIKLAMA1 = menu.aciklama;
    if (p.children > 0) {
        // Children eat the classic menu at half price.
        const Menu& kids = menus().at(0);
        b.KISI2 = p.children;
        b.MENU2 = kids.adi;
        // Example: the classic menu at 750 gives 375 per child.
        b.FIYAT2 = kids.tutar / 2;
        b.MACIKLAMA2 = QStringLiteral("Çocuk menüsü: ") + kids.aciklama;
    }
    b.MUZIK = p.muzik;
    b.MUZIKUCRET = p.muzikUcret;
    // 200 guests or more raise EKUCRET from 5000 to 10000.
    b.EKUCRET = p.guests >= 200 ? 10000 : 5000;
    b.SALONYERLES = QStringLiteral("YUVARLAK MASA");
    b.SUSLEME = p.tipi == QLatin1String("KINA") ? QStringLiteral("KIR DÜĞÜNÜ TEMASI")
                                                : QStringLiteral("KLASİK BEYAZ");
    b.EKIPMAN = QStringLiteral("SES SİSTEMİ");
    b.GELIN = p.gelin;
    b.DAMAT = p.damat;
    // TARIBIKISI counts adults and children together, for example 250 + 30 = 280.
    b.TARIBIKISI = p.guests + p.children;
    if (p.tipi == QLatin1String("DÜĞÜN")) {
        b.NIKAH = QStringLiteral("VAR");
        b.NIKAHACIKLA = QStringLiteral("Nikah salonda kıyılacak");
    }
    // A confirmed booking gets ISLEMTARIH as the earlier of 90 days before the event and today. An
    // event 30 days ahead gets today minus 60, and one 120 days ahead gets today.
    if (p.optionDays == 0) {
        b.ONAYLA = QStringLiteral("EVET");
        b.ISLEMTARIH = qMin(b.TARIH.addDays(-90), today);
    } else {
        b.ONAYLA = QStringLiteral("HAYIR");
        // Example: optionDays 7 gives OPSIYON today plus 7 and ISLEMTARIH today. optionDays -5
        // gives OPSIYON today minus 5 and ISLEMTARIH today minus 12.
        b.OPSIYON = today.addDays(p.optionDays);
        b.ISLEMTARIH = qMin(b.OPSIYON.addDays(-7), today);
        b.ACIKLAMA = QStringLiteral("Opsiyonlu kayıt, aile onayı bekleniyor.");
    }
    return b;
}

bool insertAll(QSqlDatabase db, const QString& table, const QStringList& columns,
               const QList<QVariantList>& rows, QString* error)
{
    // One prepared statement serves all rows; the first failing row stops the loop, with its
    // message left in error.
    demo::RowInserter ins(db);
    if (!ins.prepare(table, columns, error))
        return false;
    for (const QVariantList& r : rows)
        if (!ins.insert(r, error))
            return false;
    return true;
}

// The definition tables of the code-only family: ID, KODU, KULLANICI, TARIH.
bool insertCodes(QSqlDatabase db, const QString& table, const QStringList& codes,
                 const QDate& today, QString* error)
{
    QList<QVariantList> rows;
    for (const QString& c : codes)
        rows.append({c, demo::kSetupUser, isoDate(db, today)});
    return insertAll(db, table, {"KODU", "KULLANICI", "TARIH"}, rows, error);
}

bool insertDefinitions(QSqlDatabase db, const QDate& today, QString* error)
{
    const QVariant day = isoDate(db, today);
    // Halls get a KULLANICI stamp of the date and the setup user, while the other tables get the
    // bare user.
    const QString stamp = today.toString(QStringLiteral("dd.MM.yyyy")) + QLatin1Char(' ') + demo::kSetupUser;

    QList<QVariantList> rows;
    for (const Hall& h : halls())
        rows.append({h.kodu, h.adi, QString(), stamp, QStringLiteral("B"), 1, QString(), QString(),
                     0, 10, h.adisyon, h.vevove, 0, 0, QString(), 0});
    if (!insertAll(db, QStringLiteral("DEPARTMAN"),
                   {"KODU", "ADI", "MUHKODU", "KULLANICI", "TUR", "YI", "GRUBU", "GELIRGRUBU",
                    "ISLEMTURU", "KDV", "ADISYON", "VEVOVE", "Y1S", "Y2S", "SonTarihKullanici", "MODU"},
                   rows, error))
        return false;

    rows.clear();
    for (const Slot& s : timeSlots())
        rows.append({s.kodu, s.bas, s.bit, demo::kSetupUser, day});
    if (!insertAll(db, QStringLiteral("B_Zaman"), {"KODU", "BASSAAT", "BITSAAT", "KULLANICI", "TARIH"},
                   rows, error))
        return false;

    rows.clear();
    for (const Menu& m : menus())
        rows.append({m.adi, m.tutar, m.aciklama, demo::kSetupUser, day});
    if (!insertAll(db, QStringLiteral("B_Menu"), {"MENUADI", "TUTARI", "ACIKLAMA", "KULLANICI", "TARIH"},
                   rows, error))
        return false;

    rows = {{QStringLiteral("HAVAİ FİŞEK GÖSTERİSİ"), 7500.0, day, demo::kSetupUser},
            {QStringLiteral("YER VOLKANI GİRİŞ"), 450.0, day, demo::kSetupUser},
            {QStringLiteral("YER VOLKANI İLK DANS"), 450.0, day, demo::kSetupUser},
            {QStringLiteral("YER VOLKANI YAŞ PASTA"), 350.0, day, demo::kSetupUser}};
    if (!insertAll(db, QStringLiteral("B_Havai"), {"ACIKLAMA", "TUTARI", "TARIH", "KULLANICI"}, rows, error))
        return false;

    rows.clear();
    for (const QString& k : {QStringLiteral("YUVARLAK MASA"), QStringLiteral("UZUN MASA"),
                             QStringLiteral("TİYATRO DÜZENİ")})
        rows.append({k, demo::kSetupUser, day, QString(), 0});
    if (!insertAll(db, QStringLiteral("B_SalonDuzen"),
                   {"KODU", "KULLANICI", "TARIH", "SonTarihKullanici", "MODU"}, rows, error))
        return false;

    // The && chain stops at the first table that fails.
    return insertCodes(db, QStringLiteral("B_VevoveTipi"),
                       {QStringLiteral("DÜĞÜN"), QStringLiteral("NİŞAN"), QStringLiteral("KINA"),
                        QStringLiteral("SÜNNET")}, today, error)
           && insertCodes(db, QStringLiteral("B_MisafirTipi"),
                          {QStringLiteral("MÜNFERİT"), QStringLiteral("GRUP")}, today, error)
           && insertCodes(db, QStringLiteral("B_Susle"),
                          {QStringLiteral("KLASİK BEYAZ"), QStringLiteral("GÜL TEMASI"),
                           QStringLiteral("KIR DÜĞÜNÜ TEMASI")}, today, error)
           && insertCodes(db, QStringLiteral("B_Muzik"),
                          {QStringLiteral("DJ"), QStringLiteral("CANLI ORKESTRA"),
                           QStringLiteral("FASIL HEYETİ"), QStringLiteral("DAVUL ZURNA")}, today, error)
           && insertCodes(db, QStringLiteral("B_Ekip"),
                          {QStringLiteral("SES SİSTEMİ"), QStringLiteral("IŞIK SİSTEMİ"),
                           QStringLiteral("PROJEKSİYON"), QStringLiteral("SİS MAKİNESİ")}, today, error);
}

bool insertSpecialDays(QSqlDatabase db, const QDate& today, QString* error)
{
    struct Day {
        int month, day;
        QString text;
        int holiday;
    };
    static const QList<Day> days = {
        {1, 1, QStringLiteral("YILBAŞI"), 1},
        {2, 14, QStringLiteral("SEVGİLİLER GÜNÜ"), 0},
        {4, 23, QStringLiteral("23 NİSAN"), 1},
        {5, 1, QStringLiteral("EMEK VE DAYANIŞMA"), 1},
        {5, 19, QStringLiteral("19 MAYIS"), 1},
        {7, 15, QStringLiteral("15 TEMMUZ"), 1},
        {8, 30, QStringLiteral("ZAFER BAYRAMI"), 1},
        {10, 29, QStringLiteral("CUMHURİYET BAYRAMI"), 1},
    };
    QList<QVariantList> rows;
    // Each of the eight days is written for this year and the next, sixteen rows in all.
    for (int year : {today.year(), today.year() + 1})
        for (const Day& d : days)
            rows.append({d.text, isoDate(db, QDate(year, d.month, d.day)), d.holiday});
    return insertAll(db, QStringLiteral("B_OzelGunler"), {"ACIKLAMA", "BASLAMA", "TATIL"}, rows, error);
}

bool insertRates(QSqlDatabase db, const QDate& today, QString* error)
{
    return insertAll(db, QStringLiteral("B_Doviz"), {"TARIH", "DALIS", "DSATIS", "EALIS", "ESATIS"},
                     {{isoDate(db, today), 40.6215, 40.7947, 47.3108, 47.5004}}, error)
           && insertAll(db, QStringLiteral("b_vdoviz"), {"DALIS", "DSATIS", "EALIS", "ESATIS"},
                        {{40.5, 40.7, 47.2, 47.4}}, error);
}

bool insertBookings(QSqlDatabase db, const QDate& today, QString* error)
{
    // Cards go in first, so each booking's MKODU names a stored customer before
    // customerBalancesSql sums by it.
    const QList<demo::CustomerCard> cards = customers(today);
    QList<QVariantList> rows;
    for (const auto& c : cards)
        rows.append(c.values(db));
    if (!insertAll(db, QStringLiteral("B_CariKart"), demo::CustomerCard::columns(), rows, error))
        return false;

    // Both inserters stay prepared for the whole loop, and a booking and its vouchers are written
    // in turn.
    demo::RowInserter rez(db), kasa(db);
    if (!rez.prepare(QStringLiteral("B_Rez"), demo::Booking::columns(), error)
        || !kasa.prepare(QStringLiteral("B_Kasa"), demo::Collection::columns(), error))
        return false;

    // Deposits by booking number; each paying customer has one booking only, so the received
    // amount is the same whether it is summed per booking or per customer.
    struct Deposit {
        int booking;
        int fromEvent;  // voucher date: this many days before the event, at most today
        double amount;
        QString words, grup, kasaKodu;
    };
    const QList<Deposit> deposits = {
        {5, 90, 20000, QStringLiteral("yirmibin TL"), QStringLiteral("PEŞİNAT"), QStringLiteral("NAKİT")},
        {5, 30, 30000, QStringLiteral("otuzbin TL"), QStringLiteral("ARA ÖDEME"), QStringLiteral("KREDİKARTI")},
        {12, 90, 15000, QStringLiteral("onbeşbin TL"), QStringLiteral("PEŞİNAT"), QStringLiteral("NAKİT")},
    };

    const QList<Plan> all = plans();
    int voucherNo = 0;
    for (int i = 0; i < all.size(); ++i) {
        const Plan& p = all.at(i);
        // p.customer indexes cards, which keep the order of customers().
        const demo::CustomerCard& card = cards.at(p.customer);
        demo::Booking b = makeBooking(p, today, card, i + 1);
        if (i == 0) {
            // The big wedding has fireworks, an entrance volcano and a discount.
            b.HAVAI = QStringLiteral("HAVAİ FİŞEK GÖSTERİSİ");
            b.HAVAI_ADET = 1;
            b.HAVAI_TUTAR = 7500;
            b.YERVOLKANI1 = QStringLiteral("YER VOLKANI GİRİŞ");
            b.Y_V_ADET1 = 4;
            b.Y_V_TUTAR1 = 450;
            b.INDIRIMYUZDE = 5;
            b.INDIRIMACIKLAMA = QStringLiteral("Erken rezervasyon");
        } else if (i == 3) {
            b.EKINDIRIM = 2000;
        }
        // Deposits are summed before price runs, so BAKIYE comes out as TOPLAM less them: booking
        // 5 receives 20000 + 30000 = 50000, and booking 12 receives 15000.
        double received = 0;
        for (const Deposit& d : deposits)
            if (d.booking == i + 1)
                received += d.amount;
        b.ALINAN = received;
        // price runs after the extras set above, so YERTOPLAM and the discount include them.
        b.price();
        QVariant id;
        if (!rez.insertReadingKey(b.values(db), &id, error))
            return false;
        for (const Deposit& d : deposits) {
            if (d.booking != i + 1)
                continue;
            demo::Collection v;
            // The voucher is dated the earlier of the event minus fromEvent days and today. For an
            // event 40 days ahead, the 30-day deposit is dated today and the 90-day one 50 days
            // ago.
            v.TARIH = qMin(b.TARIH.addDays(-d.fromEvent), today);
            v.KODU = card.KODU;
            // voucherNo runs across all bookings, giving T_00000001, T_00000002 and so on.
            v.FISNO = QStringLiteral("T_%1").arg(++voucherNo, 8, 10, QLatin1Char('0'));
            v.KUR_USD = 40.7947;
            v.KUR_EURO = 47.5004;
            v.UNVAN = card.UNVAN;
            v.KASAKODU = d.kasaKodu;
            v.amount = d.amount;
            v.Yazi = d.words;
            // OZELNO ties the voucher to the booking key read back from its insert.
            v.OZELNO = id.toInt();
            v.GRUP = d.grup;
            if (!kasa.insert(v.values(db), error))
                return false;
        }
    }
    // Balances are computed only after every booking and voucher is in.
    return demo::updateCustomerBalances(db, error);
}

}  // namespace

bool InsertDemoData(QSqlDatabase companyDb, QString* error)
{
    PlainQuery q(companyDb);
    // A failed count query is reported as an error, not treated as an empty database.
    if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM DEPARTMAN")) || !q.next()) {
        if (error)
            *error = QStringLiteral("DEPARTMAN: ") + q.lastError().text();
        return false;
    }
    // When rows already exist it returns true and writes nothing, so a repeated call on the same
    // database changes nothing.
    if (q.value(0).toInt() > 0)
        return true;
    // The count's result is released before the transaction begins.
    q.finish();

    const QDate today = Clock::today();
    // Any false below returns with tx still open, and its destructor rolls every insert back.
    DemoTransaction tx(companyDb);
    if (!insertDefinitions(companyDb, today, error) || !insertSpecialDays(companyDb, today, error)
        || !insertRates(companyDb, today, error) || !insertBookings(companyDb, today, error))
        return false;
    if (tx.commit())
        return true;
    if (error)
        *error = companyDb.lastError().text();
    return false;
}
