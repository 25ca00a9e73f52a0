-- Company catalog: bookings, definitions, cash, settings, audit and report definitions.
-- Safe to run again: every object is created only when missing.
-- Dates are ISO text 'YYYY-MM-DD'. Flags are 0/1. Amounts are REAL.

-- Settings: one row per section, module and key. No unique key on purpose: two workstations
-- may insert the same missing key at once, and the second insert must not fail.
CREATE TABLE IF NOT EXISTS AYAR (
    Bolum  VARCHAR(50),
    Modul  VARCHAR(50),
    Ayar   VARCHAR(100),
    Deger  VARCHAR(255),
    ID     INTEGER PRIMARY KEY AUTOINCREMENT
);

CREATE INDEX IF NOT EXISTS IX_AYAR_KEY ON AYAR (Modul, Bolum, Ayar);

CREATE TABLE IF NOT EXISTS LOG (
    LOGID       INTEGER PRIMARY KEY AUTOINCREMENT,
    TARIH       DATE,
    SAAT        VARCHAR(15),
    KULLANICI   VARCHAR(20),
    ISLEM       VARCHAR(50),
    TABLO       VARCHAR(100),
    KAYITNO     VARCHAR(50),
    DEGISIKLIK  TEXT
);

CREATE INDEX IF NOT EXISTS IX_LOG_TARIH ON LOG (TARIH);

-- Report definitions. An ID left out on insert is generated.
CREATE TABLE IF NOT EXISTS RAPOR (
    ID           INTEGER PRIMARY KEY,
    RAPORADI     VARCHAR(50),
    RAPORICERIK  VARCHAR(50),
    AKTIF        BOOLEAN DEFAULT 1,
    SIRA         INTEGER
);

CREATE INDEX IF NOT EXISTS IX_RAPOR_RAPORADI ON RAPOR (RAPORADI, SIRA);

-- Bookings. Columns in the order the editor writes them.
CREATE TABLE IF NOT EXISTS B_Rez (
    ID               INTEGER PRIMARY KEY AUTOINCREMENT,
    FISNO            VARCHAR(20),
    TARIH            DATE,
    ISLEMTARIH       DATE,
    OPSIYON          DATE,
    MKODU            VARCHAR(20),
    BASSAAT          VARCHAR(8),
    BITSAAT          VARCHAR(8),
    ADISOYADI        VARCHAR(50),
    TEL              VARCHAR(50),
    CEPTEL           VARCHAR(50),
    ZAMAN            VARCHAR(50),
    MTIPI            VARCHAR(50),
    DEPARTMAN        VARCHAR(50),
    TIPI             VARCHAR(50),
    HESAPLA          VARCHAR(50),
    DURUM            VARCHAR(50),
    KISI1            INTEGER DEFAULT 0,
    KISI2            INTEGER DEFAULT 0,
    KISI3            INTEGER DEFAULT 0,
    KISI4            INTEGER DEFAULT 0,
    KISI             INTEGER DEFAULT 0,
    MENU1            VARCHAR(100),
    MENU2            VARCHAR(100),
    MENU3            VARCHAR(100),
    MENU4            VARCHAR(100),
    FIYAT1           REAL DEFAULT 0,
    FIYAT2           REAL DEFAULT 0,
    FIYAT3           REAL DEFAULT 0,
    FIYAT4           REAL DEFAULT 0,
    EKUCRET          REAL DEFAULT 0,
    MUZIKUCRET       REAL DEFAULT 0,
    SALONUCRET       REAL DEFAULT 0,
    TOPLAM           REAL DEFAULT 0,
    ACIKLAMA         TEXT,
    SALONYERLES      VARCHAR(150),
    SUSLEME          VARCHAR(150),
    EKIPMAN          VARCHAR(150),
    YERTOPLAM        REAL DEFAULT 0,
    HAVAI_ADET       REAL DEFAULT 0,
    HAVAI_TUTAR      REAL DEFAULT 0,
    Y_V_ADET1        REAL DEFAULT 0,
    Y_V_ADET2        REAL DEFAULT 0,
    Y_V_ADET3        REAL DEFAULT 0,
    Y_V_TUTAR1       REAL DEFAULT 0,
    Y_V_TUTAR2       REAL DEFAULT 0,
    Y_V_TUTAR3       REAL DEFAULT 0,
    EKSUSTUTAR       REAL DEFAULT 0,
    INDIRIMTUTAR     REAL DEFAULT 0,
    INDIRIMYUZDE     REAL DEFAULT 0,
    HAVAI            VARCHAR(150),
    YERVOLKANI1      VARCHAR(150),
    YERVOLKANI2      VARCHAR(150),
    YERVOLKANI3      VARCHAR(150),
    TOP_MENU         REAL DEFAULT 0,
    EKINDIRIM        REAL DEFAULT 0,
    MACIKLAMA1       TEXT,
    MACIKLAMA2       TEXT,
    MACIKLAMA3       TEXT,
    MACIKLAMA4       TEXT,
    AYIR             VARCHAR(50),
    ALINAN           REAL DEFAULT 0,
    BAKIYE           REAL DEFAULT 0,
    KULLANICI        VARCHAR(20),
    ONAYLA           VARCHAR(5),
    MUZIK            VARCHAR(150),
    OZELSART1        VARCHAR(150),
    OZELSART2        VARCHAR(150),
    EKSUSLEME        VARCHAR(150),
    EKISIM           VARCHAR(50),
    ADRES            VARCHAR(150),
    KARTNO           VARCHAR(20),
    INDIRIMACIKLAMA  VARCHAR(50),
    NIKAH            VARCHAR(5),
    NIKAHACIKLA      VARCHAR(50),
    GELIN            VARCHAR(50),
    DAMAT            VARCHAR(50),
    TARIBIKISI       INTEGER DEFAULT 0,
    SONKULLANICI     VARCHAR(20),
    SONTARIH         DATE
);

CREATE INDEX IF NOT EXISTS IX_B_Rez_TARIH ON B_Rez (TARIH);

CREATE INDEX IF NOT EXISTS IX_B_Rez_SALON ON B_Rez (DEPARTMAN, TARIH, ZAMAN);

CREATE INDEX IF NOT EXISTS IX_B_Rez_FISNO ON B_Rez (FISNO);

-- The balance recompute sums a customer's bookings from the index alone.
DROP INDEX IF EXISTS IX_B_Rez_MKODU;
CREATE INDEX IF NOT EXISTS IX_B_Rez_MKODU_TOPLAM ON B_Rez (MKODU, TOPLAM);

CREATE INDEX IF NOT EXISTS IX_B_Rez_ONAYLA ON B_Rez (ONAYLA, OPSIYON);
-- The warning offer and the lists' option-date and contract-date filters.
CREATE INDEX IF NOT EXISTS IX_B_Rez_OPSIYON ON B_Rez (OPSIYON);
CREATE INDEX IF NOT EXISTS IX_B_Rez_ISLEMTARIH ON B_Rez (ISLEMTARIH);

-- Cancelled bookings moved out of B_Rez: its columns up to SONKULLANICI, the old ID as a plain
-- number (several rows may carry it), the two notes of the move and a key of its own.
CREATE TABLE IF NOT EXISTS B_Iptal (
    ID               INTEGER,
    FISNO            VARCHAR(20),
    TARIH            DATE,
    ISLEMTARIH       DATE,
    OPSIYON          DATE,
    MKODU            VARCHAR(20),
    BASSAAT          VARCHAR(8),
    BITSAAT          VARCHAR(8),
    ADISOYADI        VARCHAR(50),
    TEL              VARCHAR(50),
    CEPTEL           VARCHAR(50),
    ZAMAN            VARCHAR(50),
    MTIPI            VARCHAR(50),
    DEPARTMAN        VARCHAR(50),
    TIPI             VARCHAR(50),
    HESAPLA          VARCHAR(50),
    DURUM            VARCHAR(50),
    KISI1            INTEGER DEFAULT 0,
    KISI2            INTEGER DEFAULT 0,
    KISI3            INTEGER DEFAULT 0,
    KISI4            INTEGER DEFAULT 0,
    KISI             INTEGER DEFAULT 0,
    MENU1            VARCHAR(100),
    MENU2            VARCHAR(100),
    MENU3            VARCHAR(100),
    MENU4            VARCHAR(100),
    FIYAT1           REAL DEFAULT 0,
    FIYAT2           REAL DEFAULT 0,
    FIYAT3           REAL DEFAULT 0,
    FIYAT4           REAL DEFAULT 0,
    EKUCRET          REAL DEFAULT 0,
    MUZIKUCRET       REAL DEFAULT 0,
    SALONUCRET       REAL DEFAULT 0,
    TOPLAM           REAL DEFAULT 0,
    ACIKLAMA         TEXT,
    SALONYERLES      VARCHAR(150),
    SUSLEME          VARCHAR(150),
    EKIPMAN          VARCHAR(150),
    YERTOPLAM        REAL DEFAULT 0,
    HAVAI_ADET       REAL DEFAULT 0,
    HAVAI_TUTAR      REAL DEFAULT 0,
    Y_V_ADET1        REAL DEFAULT 0,
    Y_V_ADET2        REAL DEFAULT 0,
    Y_V_ADET3        REAL DEFAULT 0,
    Y_V_TUTAR1       REAL DEFAULT 0,
    Y_V_TUTAR2       REAL DEFAULT 0,
    Y_V_TUTAR3       REAL DEFAULT 0,
    EKSUSTUTAR       REAL DEFAULT 0,
    INDIRIMTUTAR     REAL DEFAULT 0,
    INDIRIMYUZDE     REAL DEFAULT 0,
    HAVAI            VARCHAR(150),
    YERVOLKANI1      VARCHAR(150),
    YERVOLKANI2      VARCHAR(150),
    YERVOLKANI3      VARCHAR(150),
    TOP_MENU         REAL DEFAULT 0,
    EKINDIRIM        REAL DEFAULT 0,
    MACIKLAMA1       TEXT,
    MACIKLAMA2       TEXT,
    MACIKLAMA3       TEXT,
    MACIKLAMA4       TEXT,
    AYIR             VARCHAR(50),
    ALINAN           REAL DEFAULT 0,
    BAKIYE           REAL DEFAULT 0,
    KULLANICI        VARCHAR(20),
    ONAYLA           VARCHAR(5),
    MUZIK            VARCHAR(150),
    OZELSART1        VARCHAR(150),
    OZELSART2        VARCHAR(150),
    EKSUSLEME        VARCHAR(150),
    EKISIM           VARCHAR(50),
    ADRES            VARCHAR(150),
    KARTNO           VARCHAR(20),
    INDIRIMACIKLAMA  VARCHAR(50),
    NIKAH            VARCHAR(5),
    NIKAHACIKLA      VARCHAR(50),
    GELIN            VARCHAR(50),
    DAMAT            VARCHAR(50),
    TARIBIKISI       INTEGER DEFAULT 0,
    SONKULLANICI     VARCHAR(20),
    IPTALNEDENI      VARCHAR(50),
    IPTALEDEN        VARCHAR(20),
    REZID            INTEGER PRIMARY KEY AUTOINCREMENT
);

CREATE INDEX IF NOT EXISTS IX_B_Iptal_TARIH ON B_Iptal (TARIH);

CREATE INDEX IF NOT EXISTS IX_B_Iptal_ID ON B_Iptal (ID);

-- Table reservations: DURUM is the approval, ONAY the status (the reverse of B_Rez).
CREATE TABLE IF NOT EXISTS B_MasaRez (
    RESID       INTEGER PRIMARY KEY AUTOINCREMENT,
    TARIH       DATE,
    SAAT        VARCHAR(5),
    DEPT        VARCHAR(20),
    ADI         VARCHAR(50),
    KISI        INTEGER DEFAULT 0,
    ACIKLAMA    VARCHAR(150),
    MASANO      VARCHAR(20),
    GKODU       VARCHAR(5),
    ISTEL       VARCHAR(20),
    CEPTEL      VARCHAR(20),
    KULLANICI   VARCHAR(20),
    ISLEMTARIH  DATE,
    MAIL        VARCHAR(50),
    DURUM       VARCHAR(5),
    GRUP        VARCHAR(20),
    COCUK       INTEGER DEFAULT 0,
    TOPLAM      REAL DEFAULT 0,
    BASSAAT     INTEGER,
    BITSAAT     INTEGER,
    EK1         VARCHAR(20),
    ONAY        VARCHAR(50)
);

CREATE INDEX IF NOT EXISTS IX_B_MasaRez_TARIH ON B_MasaRez (TARIH);

CREATE TABLE IF NOT EXISTS B_MasaGrup (
    ID    INTEGER PRIMARY KEY AUTOINCREMENT,
    GRUP  VARCHAR(20)
);

-- Definition tables that bookings name by their text.
CREATE TABLE IF NOT EXISTS B_Susle (
    ID         INTEGER PRIMARY KEY AUTOINCREMENT,
    KODU       VARCHAR(150),
    KULLANICI  VARCHAR(20),
    TARIH      DATE
);

CREATE TABLE IF NOT EXISTS B_Muzik (
    ID         INTEGER PRIMARY KEY AUTOINCREMENT,
    KODU       VARCHAR(150),
    KULLANICI  VARCHAR(20),
    TARIH      DATE
);

CREATE TABLE IF NOT EXISTS B_Ekip (
    ID         INTEGER PRIMARY KEY AUTOINCREMENT,
    KODU       VARCHAR(150),
    KULLANICI  VARCHAR(20),
    TARIH      DATE
);

CREATE TABLE IF NOT EXISTS B_VevoveTipi (
    ID         INTEGER PRIMARY KEY AUTOINCREMENT,
    KODU       VARCHAR(50),
    KULLANICI  VARCHAR(20),
    TARIH      DATE
);

CREATE TABLE IF NOT EXISTS B_MisafirTipi (
    ID         INTEGER PRIMARY KEY AUTOINCREMENT,
    KODU       VARCHAR(20),
    KULLANICI  VARCHAR(20),
    TARIH      DATE
);

CREATE TABLE IF NOT EXISTS B_Havai (
    ID         INTEGER PRIMARY KEY AUTOINCREMENT,
    ACIKLAMA   VARCHAR(150),
    TUTARI     REAL DEFAULT 0,
    TARIH      DATE,
    KULLANICI  VARCHAR(20)
);

CREATE TABLE IF NOT EXISTS B_SalonDuzen (
    ID                 INTEGER PRIMARY KEY AUTOINCREMENT,
    KODU               VARCHAR(150),
    KULLANICI          VARCHAR(20),
    TARIH              DATE,
    SonTarihKullanici  VARCHAR(70),
    MODU               INTEGER DEFAULT 0
);

CREATE TABLE IF NOT EXISTS B_Menu (
    ID         INTEGER PRIMARY KEY AUTOINCREMENT,
    MENUADI    VARCHAR(100),
    TUTARI     REAL DEFAULT 0,
    ACIKLAMA   TEXT,
    KULLANICI  VARCHAR(20),
    TARIH      DATE
);

CREATE TABLE IF NOT EXISTS B_Zaman (
    ID         INTEGER PRIMARY KEY AUTOINCREMENT,
    KODU       VARCHAR(20),
    BASSAAT    VARCHAR(8),
    BITSAAT    VARCHAR(8),
    KULLANICI  VARCHAR(20),
    TARIH      DATE
);

-- Departments, shared with other modules. Banquet halls have VEVOVE set.
-- TARIH and Y1D belong to those modules.
CREATE TABLE IF NOT EXISTS DEPARTMAN (
    ID                 INTEGER PRIMARY KEY AUTOINCREMENT,
    KODU               VARCHAR(20),
    ADI                VARCHAR(50),
    MUHKODU            VARCHAR(50),
    KULLANICI          VARCHAR(70),
    TUR                VARCHAR(1),
    YI                 BOOLEAN DEFAULT 0,
    GRUBU              VARCHAR(10),
    GELIRGRUBU         VARCHAR(20),
    ISLEMTURU          INTEGER DEFAULT 0,
    KDV                INTEGER DEFAULT 0,
    ADISYON            BOOLEAN DEFAULT 0,
    VEVOVE             BOOLEAN DEFAULT 0,
    Y1S                INTEGER DEFAULT 0,
    Y2S                INTEGER DEFAULT 0,
    SonTarihKullanici  VARCHAR(70),
    MODU               INTEGER DEFAULT 0,
    TARIH              DATE,
    Y1D                INTEGER
);

CREATE INDEX IF NOT EXISTS IX_DEPARTMAN_KODU ON DEPARTMAN (KODU);

-- Tables of other modules, as far as the hall in-use test counts their rows.
CREATE TABLE IF NOT EXISTS URUNHAR (
    ID       INTEGER PRIMARY KEY AUTOINCREMENT,
    CDEPART  VARCHAR(20),
    sDEPART  VARCHAR(20)
);

CREATE INDEX IF NOT EXISTS IX_URUNHAR_CDEPART ON URUNHAR (CDEPART);

CREATE INDEX IF NOT EXISTS IX_URUNHAR_sDEPART ON URUNHAR (sDEPART);

CREATE TABLE IF NOT EXISTS ADISYON (
    ID       INTEGER PRIMARY KEY AUTOINCREMENT,
    DEPKODU  VARCHAR(20)
);

CREATE INDEX IF NOT EXISTS IX_ADISYON_DEPKODU ON ADISYON (DEPKODU);

CREATE TABLE IF NOT EXISTS B_OzelGunler (
    ID        INTEGER PRIMARY KEY AUTOINCREMENT,
    ACIKLAMA  VARCHAR(20),
    BASLAMA   DATE,
    BITIS     DATE,
    TATIL     BOOLEAN DEFAULT 0
);

CREATE INDEX IF NOT EXISTS IX_B_OzelGunler_BASLAMA ON B_OzelGunler (BASLAMA);

-- Customer accounts.
CREATE TABLE IF NOT EXISTS B_CariKart (
    ID             INTEGER PRIMARY KEY AUTOINCREMENT,
    KODU           VARCHAR(20),
    UNVAN          VARCHAR(50),
    MUHKODU        VARCHAR(20),
    PBIRIM         VARCHAR(5),
    BAKIYE_TL      REAL DEFAULT 0,
    BAKIYE_USD     REAL DEFAULT 0,
    BAKIYE_EURO    REAL DEFAULT 0,
    VADEGUN        REAL DEFAULT 0,
    GRUP           VARCHAR(50),
    D_TAHSIL_TL    REAL DEFAULT 0,
    D_TAHSIL_USD   REAL DEFAULT 0,
    D_TAHSIL_EURO  REAL DEFAULT 0,
    D_ODEME_TL     REAL DEFAULT 0,
    D_ODEME_USD    REAL DEFAULT 0,
    D_ODEME_EURO   REAL DEFAULT 0,
    ADISOYADI      VARCHAR(50),
    ADRES          VARCHAR(100),
    ISTEL          VARCHAR(20),
    CEPTEL         VARCHAR(20),
    POSTA_KO       VARCHAR(5),
    TARIH          DATE,
    ILILCE         VARCHAR(100),
    VERGIDAI       VARCHAR(30),
    VERGINO        VARCHAR(30),
    MAIL           VARCHAR(50),
    FAX            VARCHAR(20),
    WEBSITE        VARCHAR(50),
    KULLANICI      VARCHAR(20)
);

CREATE INDEX IF NOT EXISTS IX_B_CariKart_KODU ON B_CariKart (KODU);

CREATE TABLE IF NOT EXISTS B_CariIsl (
    ID          INTEGER PRIMARY KEY AUTOINCREMENT,
    CARIID      VARCHAR(20),
    TARIH       DATE,
    EVRAKNO     VARCHAR(20),
    ACIKLAMA    VARCHAR(50),
    TUR         VARCHAR(15),
    TAHSIL_TL   REAL,
    TAHSIL_USD  REAL,
    TAHSIL_EURO REAL,
    ODE_TL      REAL,
    ODE_USD     REAL,
    ODE_EURO    REAL,
    VADE        DATE,
    KHESAP      REAL,
    KULLANICI   VARCHAR(20),
    PBIRIM      VARCHAR(5),
    KUR         REAL,
    ISLEMID     INTEGER,
    AYIR        VARCHAR(5),
    C_T_TL      REAL DEFAULT 0,
    C_T_USD     REAL DEFAULT 0,
    C_T_EURO    REAL DEFAULT 0,
    GRUP        VARCHAR(20),
    OZELNO      INTEGER
);

CREATE INDEX IF NOT EXISTS IX_B_CariIsl_CARIID ON B_CariIsl (CARIID);

-- Exchange rates: one row per day, and the default rates.
CREATE TABLE IF NOT EXISTS B_Doviz (
    ID      INTEGER PRIMARY KEY AUTOINCREMENT,
    TARIH   DATETIME,
    DALIS   REAL,
    DSATIS  REAL,
    EALIS   REAL,
    ESATIS  REAL
);

CREATE INDEX IF NOT EXISTS IX_B_Doviz_TARIH ON B_Doviz (TARIH);

CREATE TABLE IF NOT EXISTS b_vdoviz (
    ID      INTEGER PRIMARY KEY AUTOINCREMENT,
    DALIS   REAL,
    DSATIS  REAL,
    EALIS   REAL,
    ESATIS  REAL
);

-- Cash vouchers. Only the converted totals C_T_ feed balances and received amounts.
CREATE TABLE IF NOT EXISTS B_Kasa (
    ID            INTEGER PRIMARY KEY AUTOINCREMENT,
    TARIH         DATE,
    KODU          VARCHAR(20),
    ACIKLAMA      VARCHAR(50),
    FISNO         VARCHAR(20),
    KUR_USD       REAL,
    KUR_EURO      REAL,
    UNVAN         VARCHAR(50),
    PBIRIM        VARCHAR(5),
    CPB           BOOLEAN DEFAULT 0,
    AYIR          VARCHAR(1),
    GC            VARCHAR(1),
    EVRAK         VARCHAR(15),
    KASAKODU      VARCHAR(15),
    TAHSIL_TL     REAL,
    TAHSIL_USD    REAL,
    TAHSIL_EURO   REAL,
    C_T_TL        REAL DEFAULT 0,
    C_T_USD       REAL DEFAULT 0,
    C_T_EURO      REAL DEFAULT 0,
    ODE_TL        REAL,
    ODE_USD       REAL,
    ODE_EURO      REAL,
    Yazi          VARCHAR(150),
    SONTARIH      DATE,
    VADE          DATE,
    OZELNO        INTEGER,
    GRUP          VARCHAR(20),
    KULLANICI     VARCHAR(20),
    SONKULLANICI  VARCHAR(20)
);

-- The balance recompute sums a customer's collections and payments from the index alone.
DROP INDEX IF EXISTS IX_B_Kasa_KODU;
CREATE INDEX IF NOT EXISTS IX_B_Kasa_KODU_GC ON B_Kasa (KODU, GC, C_T_TL, C_T_USD, C_T_EURO);

CREATE INDEX IF NOT EXISTS IX_B_Kasa_OZELNO ON B_Kasa (OZELNO);

CREATE INDEX IF NOT EXISTS IX_B_Kasa_TARIH ON B_Kasa (TARIH);

-- No two vouchers share a number. The installer leaves this out of a catalog whose vouchers
-- already do, and lists them.
CREATE UNIQUE INDEX IF NOT EXISTS IX_B_Kasa_FISNO ON B_Kasa (FISNO);
