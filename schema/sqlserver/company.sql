-- Company catalog: bookings, definitions, cash, settings, audit and report definitions.
-- Safe to run again: every object is created only when missing.
-- Text columns are NVARCHAR for Turkish letters. Flags are BIT, amounts NUMERIC(18,4).
-- Create the catalog with a Turkish collation (Turkish_CI_AS) so that ORDER BY and case-free
-- comparisons follow the Turkish alphabet.

-- Settings: one row per section, module and key. No unique key on purpose: two workstations
-- may insert the same missing key at once, and the second insert must not fail.
IF OBJECT_ID(N'dbo.AYAR', N'U') IS NULL CREATE TABLE AYAR (
    Bolum  NVARCHAR(50),
    Modul  NVARCHAR(50),
    Ayar   NVARCHAR(100),
    Deger  NVARCHAR(255),
    ID     INT IDENTITY(1,1) PRIMARY KEY
);

IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_AYAR_KEY' AND object_id = OBJECT_ID(N'dbo.AYAR'))
    CREATE INDEX IX_AYAR_KEY ON AYAR (Modul, Bolum, Ayar);

IF OBJECT_ID(N'dbo.LOG', N'U') IS NULL CREATE TABLE [LOG] (
    LOGID       INT IDENTITY(1,1) PRIMARY KEY,
    TARIH       DATE,
    SAAT        NVARCHAR(15),
    KULLANICI   NVARCHAR(20),
    ISLEM       NVARCHAR(50),
    TABLO       NVARCHAR(100),
    KAYITNO     NVARCHAR(50),
    DEGISIKLIK  NVARCHAR(MAX)
);

IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_LOG_TARIH' AND object_id = OBJECT_ID(N'dbo.LOG'))
    CREATE INDEX IX_LOG_TARIH ON [LOG] (TARIH);

-- Report definitions. The ID is typed by the user and names the template file.
IF OBJECT_ID(N'dbo.RAPOR', N'U') IS NULL CREATE TABLE RAPOR (
    ID           INT NOT NULL PRIMARY KEY,
    RAPORADI     NVARCHAR(50),
    RAPORICERIK  NVARCHAR(50),
    AKTIF        BIT DEFAULT 1,
    SIRA         INT
);

IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_RAPOR_RAPORADI' AND object_id = OBJECT_ID(N'dbo.RAPOR'))
    CREATE INDEX IX_RAPOR_RAPORADI ON RAPOR (RAPORADI, SIRA);

-- Bookings. Columns in the order the editor writes them.
IF OBJECT_ID(N'dbo.B_Rez', N'U') IS NULL CREATE TABLE B_Rez (
    ID               INT IDENTITY(1,1) PRIMARY KEY,
    FISNO            NVARCHAR(20),
    TARIH            DATE,
    ISLEMTARIH       DATE,
    OPSIYON          DATE,
    MKODU            NVARCHAR(20),
    BASSAAT          NVARCHAR(8),
    BITSAAT          NVARCHAR(8),
    ADISOYADI        NVARCHAR(50),
    TEL              NVARCHAR(50),
    CEPTEL           NVARCHAR(50),
    ZAMAN            NVARCHAR(50),
    MTIPI            NVARCHAR(50),
    DEPARTMAN        NVARCHAR(50),
    TIPI             NVARCHAR(50),
    HESAPLA          NVARCHAR(50),
    DURUM            NVARCHAR(50),
    KISI1            INT DEFAULT 0,
    KISI2            INT DEFAULT 0,
    KISI3            INT DEFAULT 0,
    KISI4            INT DEFAULT 0,
    KISI             INT DEFAULT 0,
    MENU1            NVARCHAR(100),
    MENU2            NVARCHAR(100),
    MENU3            NVARCHAR(100),
    MENU4            NVARCHAR(100),
    FIYAT1           NUMERIC(18,4) DEFAULT 0,
    FIYAT2           NUMERIC(18,4) DEFAULT 0,
    FIYAT3           NUMERIC(18,4) DEFAULT 0,
    FIYAT4           NUMERIC(18,4) DEFAULT 0,
    EKUCRET          NUMERIC(18,4) DEFAULT 0,
    MUZIKUCRET       NUMERIC(18,4) DEFAULT 0,
    SALONUCRET       NUMERIC(18,4) DEFAULT 0,
    TOPLAM           NUMERIC(18,4) DEFAULT 0,
    ACIKLAMA         NVARCHAR(MAX),
    SALONYERLES      NVARCHAR(150),
    SUSLEME          NVARCHAR(150),
    EKIPMAN          NVARCHAR(150),
    YERTOPLAM        NUMERIC(18,4) DEFAULT 0,
    HAVAI_ADET       NUMERIC(18,4) DEFAULT 0,
    HAVAI_TUTAR      NUMERIC(18,4) DEFAULT 0,
    Y_V_ADET1        NUMERIC(18,4) DEFAULT 0,
    Y_V_ADET2        NUMERIC(18,4) DEFAULT 0,
    Y_V_ADET3        NUMERIC(18,4) DEFAULT 0,
    Y_V_TUTAR1       NUMERIC(18,4) DEFAULT 0,
    Y_V_TUTAR2       NUMERIC(18,4) DEFAULT 0,
    Y_V_TUTAR3       NUMERIC(18,4) DEFAULT 0,
    EKSUSTUTAR       NUMERIC(18,4) DEFAULT 0,
    INDIRIMTUTAR     NUMERIC(18,4) DEFAULT 0,
    INDIRIMYUZDE     NUMERIC(18,4) DEFAULT 0,
    HAVAI            NVARCHAR(150),
    YERVOLKANI1      NVARCHAR(150),
    YERVOLKANI2      NVARCHAR(150),
    YERVOLKANI3      NVARCHAR(150),
    TOP_MENU         NUMERIC(18,4) DEFAULT 0,
    EKINDIRIM        NUMERIC(18,4) DEFAULT 0,
    MACIKLAMA1       NVARCHAR(MAX),
    MACIKLAMA2       NVARCHAR(MAX),
    MACIKLAMA3       NVARCHAR(MAX),
    MACIKLAMA4       NVARCHAR(MAX),
    AYIR             NVARCHAR(50),
    ALINAN           NUMERIC(18,4) DEFAULT 0,
    BAKIYE           NUMERIC(18,4) DEFAULT 0,
    KULLANICI        NVARCHAR(20),
    ONAYLA           NVARCHAR(5),
    MUZIK            NVARCHAR(150),
    OZELSART1        NVARCHAR(150),
    OZELSART2        NVARCHAR(150),
    EKSUSLEME        NVARCHAR(150),
    EKISIM           NVARCHAR(50),
    ADRES            NVARCHAR(150),
    KARTNO           NVARCHAR(20),
    INDIRIMACIKLAMA  NVARCHAR(50),
    NIKAH            NVARCHAR(5),
    NIKAHACIKLA      NVARCHAR(50),
    GELIN            NVARCHAR(50),
    DAMAT            NVARCHAR(50),
    TARIBIKISI       INT DEFAULT 0,
    SONKULLANICI     NVARCHAR(20),
    SONTARIH         DATE
);

IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_B_Rez_TARIH' AND object_id = OBJECT_ID(N'dbo.B_Rez'))
    CREATE INDEX IX_B_Rez_TARIH ON B_Rez (TARIH);

IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_B_Rez_SALON' AND object_id = OBJECT_ID(N'dbo.B_Rez'))
    CREATE INDEX IX_B_Rez_SALON ON B_Rez (DEPARTMAN, TARIH, ZAMAN);

IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_B_Rez_FISNO' AND object_id = OBJECT_ID(N'dbo.B_Rez'))
    CREATE INDEX IX_B_Rez_FISNO ON B_Rez (FISNO);

-- The balance recompute sums a customer's bookings from the index alone. Older catalogs have
-- IX_B_Rez_MKODU on MKODU only: it gives way to the covering index.
IF EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_B_Rez_MKODU' AND object_id = OBJECT_ID(N'dbo.B_Rez'))
    DROP INDEX IX_B_Rez_MKODU ON B_Rez;

IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_B_Rez_MKODU_TOPLAM' AND object_id = OBJECT_ID(N'dbo.B_Rez'))
    CREATE INDEX IX_B_Rez_MKODU_TOPLAM ON B_Rez (MKODU) INCLUDE (TOPLAM);

IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_B_Rez_ONAYLA' AND object_id = OBJECT_ID(N'dbo.B_Rez'))
    CREATE INDEX IX_B_Rez_ONAYLA ON B_Rez (ONAYLA, OPSIYON);

IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_B_Rez_OPSIYON' AND object_id = OBJECT_ID(N'dbo.B_Rez'))
    CREATE INDEX IX_B_Rez_OPSIYON ON B_Rez (OPSIYON);

IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_B_Rez_ISLEMTARIH' AND object_id = OBJECT_ID(N'dbo.B_Rez'))
    CREATE INDEX IX_B_Rez_ISLEMTARIH ON B_Rez (ISLEMTARIH);

-- Cancelled bookings moved out of B_Rez: its columns up to SONKULLANICI, the old ID as a plain
-- number (several rows may carry it), the two notes of the move and a key of its own.
IF OBJECT_ID(N'dbo.B_Iptal', N'U') IS NULL CREATE TABLE B_Iptal (
    ID               INT,
    FISNO            NVARCHAR(20),
    TARIH            DATE,
    ISLEMTARIH       DATE,
    OPSIYON          DATE,
    MKODU            NVARCHAR(20),
    BASSAAT          NVARCHAR(8),
    BITSAAT          NVARCHAR(8),
    ADISOYADI        NVARCHAR(50),
    TEL              NVARCHAR(50),
    CEPTEL           NVARCHAR(50),
    ZAMAN            NVARCHAR(50),
    MTIPI            NVARCHAR(50),
    DEPARTMAN        NVARCHAR(50),
    TIPI             NVARCHAR(50),
    HESAPLA          NVARCHAR(50),
    DURUM            NVARCHAR(50),
    KISI1            INT DEFAULT 0,
    KISI2            INT DEFAULT 0,
    KISI3            INT DEFAULT 0,
    KISI4            INT DEFAULT 0,
    KISI             INT DEFAULT 0,
    MENU1            NVARCHAR(100),
    MENU2            NVARCHAR(100),
    MENU3            NVARCHAR(100),
    MENU4            NVARCHAR(100),
    FIYAT1           NUMERIC(18,4) DEFAULT 0,
    FIYAT2           NUMERIC(18,4) DEFAULT 0,
    FIYAT3           NUMERIC(18,4) DEFAULT 0,
    FIYAT4           NUMERIC(18,4) DEFAULT 0,
    EKUCRET          NUMERIC(18,4) DEFAULT 0,
    MUZIKUCRET       NUMERIC(18,4) DEFAULT 0,
    SALONUCRET       NUMERIC(18,4) DEFAULT 0,
    TOPLAM           NUMERIC(18,4) DEFAULT 0,
    ACIKLAMA         NVARCHAR(MAX),
    SALONYERLES      NVARCHAR(150),
    SUSLEME          NVARCHAR(150),
    EKIPMAN          NVARCHAR(150),
    YERTOPLAM        NUMERIC(18,4) DEFAULT 0,
    HAVAI_ADET       NUMERIC(18,4) DEFAULT 0,
    HAVAI_TUTAR      NUMERIC(18,4) DEFAULT 0,
    Y_V_ADET1        NUMERIC(18,4) DEFAULT 0,
    Y_V_ADET2        NUMERIC(18,4) DEFAULT 0,
    Y_V_ADET3        NUMERIC(18,4) DEFAULT 0,
    Y_V_TUTAR1       NUMERIC(18,4) DEFAULT 0,
    Y_V_TUTAR2       NUMERIC(18,4) DEFAULT 0,
    Y_V_TUTAR3       NUMERIC(18,4) DEFAULT 0,
    EKSUSTUTAR       NUMERIC(18,4) DEFAULT 0,
    INDIRIMTUTAR     NUMERIC(18,4) DEFAULT 0,
    INDIRIMYUZDE     NUMERIC(18,4) DEFAULT 0,
    HAVAI            NVARCHAR(150),
    YERVOLKANI1      NVARCHAR(150),
    YERVOLKANI2      NVARCHAR(150),
    YERVOLKANI3      NVARCHAR(150),
    TOP_MENU         NUMERIC(18,4) DEFAULT 0,
    EKINDIRIM        NUMERIC(18,4) DEFAULT 0,
    MACIKLAMA1       NVARCHAR(MAX),
    MACIKLAMA2       NVARCHAR(MAX),
    MACIKLAMA3       NVARCHAR(MAX),
    MACIKLAMA4       NVARCHAR(MAX),
    AYIR             NVARCHAR(50),
    ALINAN           NUMERIC(18,4) DEFAULT 0,
    BAKIYE           NUMERIC(18,4) DEFAULT 0,
    KULLANICI        NVARCHAR(20),
    ONAYLA           NVARCHAR(5),
    MUZIK            NVARCHAR(150),
    OZELSART1        NVARCHAR(150),
    OZELSART2        NVARCHAR(150),
    EKSUSLEME        NVARCHAR(150),
    EKISIM           NVARCHAR(50),
    ADRES            NVARCHAR(150),
    KARTNO           NVARCHAR(20),
    INDIRIMACIKLAMA  NVARCHAR(50),
    NIKAH            NVARCHAR(5),
    NIKAHACIKLA      NVARCHAR(50),
    GELIN            NVARCHAR(50),
    DAMAT            NVARCHAR(50),
    TARIBIKISI       INT DEFAULT 0,
    SONKULLANICI     NVARCHAR(20),
    IPTALNEDENI      NVARCHAR(50),
    IPTALEDEN        NVARCHAR(20),
    REZID            INT IDENTITY(1,1) PRIMARY KEY
);

IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_B_Iptal_TARIH' AND object_id = OBJECT_ID(N'dbo.B_Iptal'))
    CREATE INDEX IX_B_Iptal_TARIH ON B_Iptal (TARIH);

IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_B_Iptal_ID' AND object_id = OBJECT_ID(N'dbo.B_Iptal'))
    CREATE INDEX IX_B_Iptal_ID ON B_Iptal (ID);

-- Table reservations: DURUM is the approval, ONAY the status (the reverse of B_Rez).
IF OBJECT_ID(N'dbo.B_MasaRez', N'U') IS NULL CREATE TABLE B_MasaRez (
    RESID       INT IDENTITY(1,1) PRIMARY KEY,
    TARIH       DATE,
    SAAT        NVARCHAR(5),
    DEPT        NVARCHAR(20),
    ADI         NVARCHAR(50),
    KISI        INT DEFAULT 0,
    ACIKLAMA    NVARCHAR(150),
    MASANO      NVARCHAR(20),
    GKODU       NVARCHAR(5),
    ISTEL       NVARCHAR(20),
    CEPTEL      NVARCHAR(20),
    KULLANICI   NVARCHAR(20),
    ISLEMTARIH  DATE,
    MAIL        NVARCHAR(50),
    DURUM       NVARCHAR(5),
    GRUP        NVARCHAR(20),
    COCUK       INT DEFAULT 0,
    TOPLAM      NUMERIC(18,4) DEFAULT 0,
    BASSAAT     INT,
    BITSAAT     INT,
    EK1         NVARCHAR(20),
    ONAY        NVARCHAR(50)
);

IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_B_MasaRez_TARIH' AND object_id = OBJECT_ID(N'dbo.B_MasaRez'))
    CREATE INDEX IX_B_MasaRez_TARIH ON B_MasaRez (TARIH);

IF OBJECT_ID(N'dbo.B_MasaGrup', N'U') IS NULL CREATE TABLE B_MasaGrup (
    ID    INT IDENTITY(1,1) PRIMARY KEY,
    GRUP  NVARCHAR(20)
);

-- Definition tables that bookings name by their text.
IF OBJECT_ID(N'dbo.B_Susle', N'U') IS NULL CREATE TABLE B_Susle (
    ID         INT IDENTITY(1,1) PRIMARY KEY,
    KODU       NVARCHAR(150),
    KULLANICI  NVARCHAR(20),
    TARIH      DATE
);

IF OBJECT_ID(N'dbo.B_Muzik', N'U') IS NULL CREATE TABLE B_Muzik (
    ID         INT IDENTITY(1,1) PRIMARY KEY,
    KODU       NVARCHAR(150),
    KULLANICI  NVARCHAR(20),
    TARIH      DATE
);

IF OBJECT_ID(N'dbo.B_Ekip', N'U') IS NULL CREATE TABLE B_Ekip (
    ID         INT IDENTITY(1,1) PRIMARY KEY,
    KODU       NVARCHAR(150),
    KULLANICI  NVARCHAR(20),
    TARIH      DATE
);

IF OBJECT_ID(N'dbo.B_VevoveTipi', N'U') IS NULL CREATE TABLE B_VevoveTipi (
    ID         INT IDENTITY(1,1) PRIMARY KEY,
    KODU       NVARCHAR(50),
    KULLANICI  NVARCHAR(20),
    TARIH      DATE
);

IF OBJECT_ID(N'dbo.B_MisafirTipi', N'U') IS NULL CREATE TABLE B_MisafirTipi (
    ID         INT IDENTITY(1,1) PRIMARY KEY,
    KODU       NVARCHAR(20),
    KULLANICI  NVARCHAR(20),
    TARIH      DATE
);

IF OBJECT_ID(N'dbo.B_Havai', N'U') IS NULL CREATE TABLE B_Havai (
    ID         INT IDENTITY(1,1) PRIMARY KEY,
    ACIKLAMA   NVARCHAR(150),
    TUTARI     NUMERIC(18,4) DEFAULT 0,
    TARIH      DATE,
    KULLANICI  NVARCHAR(20)
);

IF OBJECT_ID(N'dbo.B_SalonDuzen', N'U') IS NULL CREATE TABLE B_SalonDuzen (
    ID                 INT IDENTITY(1,1) PRIMARY KEY,
    KODU               NVARCHAR(150),
    KULLANICI          NVARCHAR(20),
    TARIH              DATE,
    SonTarihKullanici  NVARCHAR(70),
    MODU               INT DEFAULT 0
);

IF OBJECT_ID(N'dbo.B_Menu', N'U') IS NULL CREATE TABLE B_Menu (
    ID         INT IDENTITY(1,1) PRIMARY KEY,
    MENUADI    NVARCHAR(100),
    TUTARI     NUMERIC(18,4) DEFAULT 0,
    ACIKLAMA   NVARCHAR(MAX),
    KULLANICI  NVARCHAR(20),
    TARIH      DATE
);

IF OBJECT_ID(N'dbo.B_Zaman', N'U') IS NULL CREATE TABLE B_Zaman (
    ID         INT IDENTITY(1,1) PRIMARY KEY,
    KODU       NVARCHAR(20),
    BASSAAT    NVARCHAR(8),
    BITSAAT    NVARCHAR(8),
    KULLANICI  NVARCHAR(20),
    TARIH      DATE
);

-- Departments, shared with other modules. Banquet halls have VEVOVE set.
-- TARIH and Y1D belong to those modules.
IF OBJECT_ID(N'dbo.DEPARTMAN', N'U') IS NULL CREATE TABLE DEPARTMAN (
    ID                 INT IDENTITY(1,1) PRIMARY KEY,
    KODU               NVARCHAR(20),
    ADI                NVARCHAR(50),
    MUHKODU            NVARCHAR(50),
    KULLANICI          NVARCHAR(70),
    TUR                NVARCHAR(1),
    YI                 BIT DEFAULT 0,
    GRUBU              NVARCHAR(10),
    GELIRGRUBU         NVARCHAR(20),
    ISLEMTURU          INT DEFAULT 0,
    KDV                NUMERIC(18,0) DEFAULT 0,
    ADISYON            BIT DEFAULT 0,
    VEVOVE             BIT DEFAULT 0,
    Y1S                INT DEFAULT 0,
    Y2S                INT DEFAULT 0,
    SonTarihKullanici  NVARCHAR(70),
    MODU               INT DEFAULT 0,
    TARIH              DATE,
    Y1D                INT
);

IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_DEPARTMAN_KODU' AND object_id = OBJECT_ID(N'dbo.DEPARTMAN'))
    CREATE INDEX IX_DEPARTMAN_KODU ON DEPARTMAN (KODU);

-- Tables of other modules, as far as the hall in-use test counts their rows.
IF OBJECT_ID(N'dbo.URUNHAR', N'U') IS NULL CREATE TABLE URUNHAR (
    ID       INT IDENTITY(1,1) PRIMARY KEY,
    CDEPART  NVARCHAR(20),
    sDEPART  NVARCHAR(20)
);

IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_URUNHAR_CDEPART' AND object_id = OBJECT_ID(N'dbo.URUNHAR'))
    CREATE INDEX IX_URUNHAR_CDEPART ON URUNHAR (CDEPART);

IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_URUNHAR_sDEPART' AND object_id = OBJECT_ID(N'dbo.URUNHAR'))
    CREATE INDEX IX_URUNHAR_sDEPART ON URUNHAR (sDEPART);

IF OBJECT_ID(N'dbo.ADISYON', N'U') IS NULL CREATE TABLE ADISYON (
    ID       INT IDENTITY(1,1) PRIMARY KEY,
    DEPKODU  NVARCHAR(20)
);

IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_ADISYON_DEPKODU' AND object_id = OBJECT_ID(N'dbo.ADISYON'))
    CREATE INDEX IX_ADISYON_DEPKODU ON ADISYON (DEPKODU);

IF OBJECT_ID(N'dbo.B_OzelGunler', N'U') IS NULL CREATE TABLE B_OzelGunler (
    ID        INT IDENTITY(1,1) PRIMARY KEY,
    ACIKLAMA  NVARCHAR(20),
    BASLAMA   DATE,
    BITIS     DATE,
    TATIL     BIT DEFAULT 0
);

IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_B_OzelGunler_BASLAMA' AND object_id = OBJECT_ID(N'dbo.B_OzelGunler'))
    CREATE INDEX IX_B_OzelGunler_BASLAMA ON B_OzelGunler (BASLAMA);

-- Customer accounts.
IF OBJECT_ID(N'dbo.B_CariKart', N'U') IS NULL CREATE TABLE B_CariKart (
    ID             INT IDENTITY(1,1) PRIMARY KEY,
    KODU           NVARCHAR(20),
    UNVAN          NVARCHAR(50),
    MUHKODU        NVARCHAR(20),
    PBIRIM         NVARCHAR(5),
    BAKIYE_TL      NUMERIC(18,4) DEFAULT 0,
    BAKIYE_USD     NUMERIC(18,4) DEFAULT 0,
    BAKIYE_EURO    NUMERIC(18,4) DEFAULT 0,
    VADEGUN        NUMERIC(18,4) DEFAULT 0,
    GRUP           NVARCHAR(50),
    D_TAHSIL_TL    NUMERIC(18,4) DEFAULT 0,
    D_TAHSIL_USD   NUMERIC(18,4) DEFAULT 0,
    D_TAHSIL_EURO  NUMERIC(18,4) DEFAULT 0,
    D_ODEME_TL     NUMERIC(18,4) DEFAULT 0,
    D_ODEME_USD    NUMERIC(18,4) DEFAULT 0,
    D_ODEME_EURO   NUMERIC(18,4) DEFAULT 0,
    ADISOYADI      NVARCHAR(50),
    ADRES          NVARCHAR(100),
    ISTEL          NVARCHAR(20),
    CEPTEL         NVARCHAR(20),
    POSTA_KO       NVARCHAR(5),
    TARIH          DATE,
    ILILCE         NVARCHAR(100),
    VERGIDAI       NVARCHAR(30),
    VERGINO        NVARCHAR(30),
    MAIL           NVARCHAR(50),
    FAX            NVARCHAR(20),
    WEBSITE        NVARCHAR(50),
    KULLANICI      NVARCHAR(20)
);

IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_B_CariKart_KODU' AND object_id = OBJECT_ID(N'dbo.B_CariKart'))
    CREATE INDEX IX_B_CariKart_KODU ON B_CariKart (KODU);

IF OBJECT_ID(N'dbo.B_CariIsl', N'U') IS NULL CREATE TABLE B_CariIsl (
    ID          INT IDENTITY(1,1) PRIMARY KEY,
    CARIID      NVARCHAR(20),
    TARIH       DATE,
    EVRAKNO     NVARCHAR(20),
    ACIKLAMA    NVARCHAR(50),
    TUR         NVARCHAR(15),
    TAHSIL_TL   NUMERIC(18,4),
    TAHSIL_USD  NUMERIC(18,4),
    TAHSIL_EURO NUMERIC(18,4),
    ODE_TL      NUMERIC(18,4),
    ODE_USD     NUMERIC(18,4),
    ODE_EURO    NUMERIC(18,4),
    VADE        DATE,
    KHESAP      NUMERIC(18,4),
    KULLANICI   NVARCHAR(20),
    PBIRIM      NVARCHAR(5),
    KUR         NUMERIC(18,4),
    ISLEMID     INT,
    AYIR        NVARCHAR(5),
    C_T_TL      NUMERIC(18,4) DEFAULT 0,
    C_T_USD     NUMERIC(18,4) DEFAULT 0,
    C_T_EURO    NUMERIC(18,4) DEFAULT 0,
    GRUP        NVARCHAR(20),
    OZELNO      INT
);

IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_B_CariIsl_CARIID' AND object_id = OBJECT_ID(N'dbo.B_CariIsl'))
    CREATE INDEX IX_B_CariIsl_CARIID ON B_CariIsl (CARIID);

-- Exchange rates: one row per day, and the default rates.
IF OBJECT_ID(N'dbo.B_Doviz', N'U') IS NULL CREATE TABLE B_Doviz (
    ID      INT IDENTITY(1,1) PRIMARY KEY,
    TARIH   DATETIME,
    DALIS   FLOAT,
    DSATIS  FLOAT,
    EALIS   FLOAT,
    ESATIS  FLOAT
);

IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_B_Doviz_TARIH' AND object_id = OBJECT_ID(N'dbo.B_Doviz'))
    CREATE INDEX IX_B_Doviz_TARIH ON B_Doviz (TARIH);

IF OBJECT_ID(N'dbo.b_vdoviz', N'U') IS NULL CREATE TABLE b_vdoviz (
    ID      INT IDENTITY(1,1) PRIMARY KEY,
    DALIS   NUMERIC(18,4),
    DSATIS  NUMERIC(18,4),
    EALIS   NUMERIC(18,4),
    ESATIS  NUMERIC(18,4)
);

-- Cash vouchers. Only the converted totals C_T_ feed balances and received amounts.
IF OBJECT_ID(N'dbo.B_Kasa', N'U') IS NULL CREATE TABLE B_Kasa (
    ID            INT IDENTITY(1,1) PRIMARY KEY,
    TARIH         DATE,
    KODU          NVARCHAR(20),
    ACIKLAMA      NVARCHAR(50),
    FISNO         NVARCHAR(20),
    KUR_USD       NUMERIC(18,4),
    KUR_EURO      NUMERIC(18,4),
    UNVAN         NVARCHAR(50),
    PBIRIM        NVARCHAR(5),
    CPB           BIT DEFAULT 0,
    AYIR          NVARCHAR(1),
    GC            NVARCHAR(1),
    EVRAK         NVARCHAR(15),
    KASAKODU      NVARCHAR(15),
    TAHSIL_TL     NUMERIC(18,4),
    TAHSIL_USD    NUMERIC(18,4),
    TAHSIL_EURO   NUMERIC(18,4),
    C_T_TL        NUMERIC(18,4) DEFAULT 0,
    C_T_USD       NUMERIC(18,4) DEFAULT 0,
    C_T_EURO      NUMERIC(18,4) DEFAULT 0,
    ODE_TL        NUMERIC(18,4),
    ODE_USD       NUMERIC(18,4),
    ODE_EURO      NUMERIC(18,4),
    Yazi          NVARCHAR(150),
    SONTARIH      DATE,
    VADE          DATE,
    OZELNO        INT,
    GRUP          NVARCHAR(20),
    KULLANICI     NVARCHAR(20),
    SONKULLANICI  NVARCHAR(20)
);

-- IX_B_Kasa_KODU on KODU only: it gives way to the index the balance recompute sums from.
IF EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_B_Kasa_KODU' AND object_id = OBJECT_ID(N'dbo.B_Kasa'))
    DROP INDEX IX_B_Kasa_KODU ON B_Kasa;

IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_B_Kasa_KODU_GC' AND object_id = OBJECT_ID(N'dbo.B_Kasa'))
    CREATE INDEX IX_B_Kasa_KODU_GC ON B_Kasa (KODU, GC) INCLUDE (C_T_TL, C_T_USD, C_T_EURO);

IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_B_Kasa_OZELNO' AND object_id = OBJECT_ID(N'dbo.B_Kasa'))
    CREATE INDEX IX_B_Kasa_OZELNO ON B_Kasa (OZELNO);

IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_B_Kasa_TARIH' AND object_id = OBJECT_ID(N'dbo.B_Kasa'))
    CREATE INDEX IX_B_Kasa_TARIH ON B_Kasa (TARIH);

-- No two vouchers share a number: the installer adds the unique index IX_B_Kasa_FISNO after this
-- script, and leaves it out of a catalog whose vouchers already do (it lists them).
