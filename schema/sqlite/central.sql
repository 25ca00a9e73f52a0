-- Central catalog: companies, users and their rights.
-- Safe to run again: every object is created only when missing.

CREATE TABLE IF NOT EXISTS SIRKET (
    YILI  CHAR(4)     NOT NULL,
    KODU  VARCHAR(5)  NOT NULL PRIMARY KEY,
    ADI   VARCHAR(15)
);

-- KODU is a number, and the login compares it with the typed text.
-- SIFRESI is wide enough for a salted hash as well as a plain password.
CREATE TABLE IF NOT EXISTS [USER] (
    KODU      INTEGER      NOT NULL PRIMARY KEY,
    ADI       VARCHAR(50),
    SIFRESI   VARCHAR(200),
    SYSADMIN  BOOLEAN      NOT NULL DEFAULT 0
);

CREATE TABLE IF NOT EXISTS YETKI (
    ID      INTEGER PRIMARY KEY AUTOINCREMENT,
    MODUL   VARCHAR(5),
    KODU    VARCHAR(50),
    FORM    VARCHAR(50),
    LISTE   BOOLEAN DEFAULT 0,
    EKLE    BOOLEAN DEFAULT 0,
    YENILE  BOOLEAN DEFAULT 0,
    SIL     BOOLEAN DEFAULT 0,
    SEC     BOOLEAN DEFAULT 0,
    COGALT  BOOLEAN DEFAULT 0,
    YAZDIR  BOOLEAN DEFAULT 0,
    DETAY   BOOLEAN DEFAULT 0,
    RAPOR   BOOLEAN DEFAULT 0
);

CREATE INDEX IF NOT EXISTS IX_YETKI_KODU ON YETKI (KODU, FORM, MODUL);
