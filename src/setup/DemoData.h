#pragma once
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

class QSqlQuery;

// Fills a fresh company catalog with a small, plausible Turkish data set: halls, time slots,
// banquet and guest types, menus and the other definitions, three customer cards, special days,
// exchange rates, a dozen bookings around the current month and the deposits of two of them.
// Does nothing when DEPARTMAN already has rows. Everything is written in one transaction.
bool InsertDemoData(QSqlDatabase companyDb, QString* error);

// Pieces shared with the generator of test and benchmark data.
namespace demo {

// The label under which setup data is stamped (the default administrator's user label).
inline const QString kSetupUser = QStringLiteral("1: YÖNETİCİ:");

// A date as the catalog stores it: ISO text "yyyy-MM-dd" on SQLite, a date elsewhere.
// An invalid date gives NULL.
QVariant isoDate(const QSqlDatabase& db, const QDate& d);

// One B_Rez row as the reservation editor writes it: every column, texts empty and amounts 0
// unless set. Member names are the column names.
struct Booking {
    QString FISNO;
    QDate TARIH, ISLEMTARIH, OPSIYON;
    QString MKODU, BASSAAT, BITSAAT, ADISOYADI, TEL, CEPTEL, ZAMAN;
    QString MTIPI = QStringLiteral("MÜNFERİT");
    QString DEPARTMAN, TIPI;
    QString HESAPLA = QStringLiteral("KISI");
    QString DURUM = QStringLiteral("R");
    int KISI1 = 0, KISI2 = 0, KISI3 = 0, KISI4 = 0, KISI = 0;
    QString MENU1, MENU2, MENU3, MENU4;
    double FIYAT1 = 0, FIYAT2 = 0, FIYAT3 = 0, FIYAT4 = 0;
    double EKUCRET = 0, MUZIKUCRET = 0, SALONUCRET = 0, TOPLAM = 0;
    QString ACIKLAMA, SALONYERLES, SUSLEME, EKIPMAN;
    double YERTOPLAM = 0, HAVAI_ADET = 0, HAVAI_TUTAR = 0;
    double Y_V_ADET1 = 0, Y_V_ADET2 = 0, Y_V_ADET3 = 0;
    double Y_V_TUTAR1 = 0, Y_V_TUTAR2 = 0, Y_V_TUTAR3 = 0;
    double EKSUSTUTAR = 0, INDIRIMTUTAR = 0, INDIRIMYUZDE = 0;
    QString HAVAI, YERVOLKANI1, YERVOLKANI2, YERVOLKANI3;
    double TOP_MENU = 0, EKINDIRIM = 0;
    QString MACIKLAMA1, MACIKLAMA2, MACIKLAMA3, MACIKLAMA4;
    QString AYIR = QStringLiteral("DUGUN");
    double ALINAN = 0, BAKIYE = 0;
    QString KULLANICI = kSetupUser;
    QString ONAYLA = QStringLiteral("HAYIR");
    QString MUZIK, OZELSART1, OZELSART2, EKSUSLEME, EKISIM, ADRES, KARTNO, INDIRIMACIKLAMA;
    QString NIKAH = QStringLiteral("YOK");
    QString NIKAHACIKLA, GELIN, DAMAT;
    int TARIBIKISI = 0;
    QString SONKULLANICI;
    QDate SONTARIH;

    // The editor's price computation for "KISI" and "SALON": YERTOPLAM, KISI, TOP_MENU,
    // INDIRIMTUTAR (rounded to kuruş) and TOPLAM; then BAKIYE = TOPLAM - ALINAN.
    void price();
    // Sets the amount received and the balance that follows from it.
    void receive(double amount);

    static const QStringList& columns();  // every column but ID, in table order
    QVariantList values(const QSqlDatabase& db) const;
};

// One B_CariKart row. Balances are left to updateCustomerBalances().
struct CustomerCard {
    QString KODU, UNVAN, MUHKODU;
    QString PBIRIM = QStringLiteral("TL");
    double VADEGUN = 0;
    QString GRUP = QStringLiteral("MÜNFERİT");
    double D_TAHSIL_TL = 0, D_TAHSIL_USD = 0, D_TAHSIL_EURO = 0;
    double D_ODEME_TL = 0, D_ODEME_USD = 0, D_ODEME_EURO = 0;
    QString ADISOYADI, ADRES, ISTEL, CEPTEL, POSTA_KO;
    QDate TARIH;
    QString ILILCE, VERGIDAI, VERGINO, MAIL, FAX, WEBSITE;
    QString KULLANICI = kSetupUser;

    static const QStringList& columns();
    QVariantList values(const QSqlDatabase& db) const;
};

// A lira collection ("T", "Gelir Cari") from a TL customer for a booking, as the cash voucher
// window stores it: the amount in TAHSIL_TL and C_T_TL, the payment columns left NULL.
struct Collection {
    QDate TARIH;
    QString KODU, ACIKLAMA = QStringLiteral("KASA GİRDİ NO:"), FISNO;
    double KUR_USD = 0, KUR_EURO = 0;
    QString UNVAN;
    QString KASAKODU = QStringLiteral("NAKİT");
    double amount = 0;
    QString Yazi;  // the amount in words; may stay empty
    int OZELNO = 0;
    QString GRUP = QStringLiteral("PEŞİNAT");
    QString KULLANICI = kSetupUser;

    static const QStringList& columns();
    QVariantList values(const QSqlDatabase& db) const;
};

// A prepared INSERT of one table, reused for many rows. A value equal to the one of the row
// before is not bound again (bound values stay between executions), which makes long runs of
// rows several times faster.
class RowInserter {
public:
    explicit RowInserter(QSqlDatabase db);
    ~RowInserter();
    RowInserter(const RowInserter&) = delete;
    RowInserter& operator=(const RowInserter&) = delete;

    // Prepares insertSql(table, columns).
    bool prepare(const QString& table, const QStringList& columns, QString* error);
    // "INSERT INTO table (columns) VALUES (?, ...)".
    static QString insertSql(const QString& table, const QStringList& columns);
    // Binds the values in column order and executes the insert.
    bool insert(const QVariantList& values, QString* error);
    // The same for a row whose key is needed: *key is the new row's (ExecInsertReadingKey).
    bool insertReadingKey(const QVariantList& values, QVariant* key, QString* error);

private:
    void bind(const QVariantList& values);
    QSqlDatabase m_db;
    QSqlQuery* m_q;
    QVariantList m_bound;
    QString m_table;
};

// Recomputes BAKIYE_TL, BAKIYE_USD and BAKIYE_EURO of every card the way the account balance
// service does: collections and opening debits less payments, opening credits and bookings.
bool updateCustomerBalances(QSqlDatabase db, QString* error);
QString customerBalancesSql();

}  // namespace demo
