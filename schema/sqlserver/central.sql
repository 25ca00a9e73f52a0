-- Central catalog: companies, users and their rights.
-- Safe to run again: every object is created only when missing.

IF OBJECT_ID(N'dbo.SIRKET', N'U') IS NULL CREATE TABLE SIRKET (
    YILI  CHAR(4)     NOT NULL,
    KODU  NVARCHAR(5)  NOT NULL PRIMARY KEY,
    ADI   NVARCHAR(15)
);

-- KODU is a number, and the login compares it with the typed text.
-- SIFRESI is wide enough for a salted hash as well as a plain password.
IF OBJECT_ID(N'dbo.[USER]', N'U') IS NULL CREATE TABLE [USER] (
    KODU      INT      NOT NULL PRIMARY KEY,
    ADI       NVARCHAR(50),
    SIFRESI   NVARCHAR(200),
    SYSADMIN  BIT      NOT NULL DEFAULT 0
);

IF OBJECT_ID(N'dbo.YETKI', N'U') IS NULL CREATE TABLE YETKI (
    ID      INT IDENTITY(1,1) PRIMARY KEY,
    MODUL   NVARCHAR(5),
    KODU    NVARCHAR(50),
    FORM    NVARCHAR(50),
    LISTE   BIT DEFAULT 0,
    EKLE    BIT DEFAULT 0,
    YENILE  BIT DEFAULT 0,
    SIL     BIT DEFAULT 0,
    SEC     BIT DEFAULT 0,
    COGALT  BIT DEFAULT 0,
    YAZDIR  BIT DEFAULT 0,
    DETAY   BIT DEFAULT 0,
    RAPOR   BIT DEFAULT 0
);

IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_YETKI_KODU' AND object_id = OBJECT_ID(N'dbo.YETKI'))
    CREATE INDEX IX_YETKI_KODU ON YETKI (KODU, FORM, MODUL);
