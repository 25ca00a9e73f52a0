#pragma once
#include <QMap>
#include <QString>
#include <QStringList>

// Reads back what the program's .xlsx export wrote (one sheet, cells written in constant memory).
// One entry of the zip file as text (the unzip tool reads it).
QString UnzipEntry(const QString& file, const QString& entry);

struct XlsxCell {
    QString text;     // inline string, or the stored number as written
    bool number = false;
    int style = 0;    // index of the cell's format (0: none)
};

// The first sheet's cells by reference ("A1", "C12").
QMap<QString, XlsxCell> XlsxCells(const QString& file);
// The texts of the first sheet's string cells, in order.
QStringList XlsxStrings(const QString& file);
// The number format code of each cell format, in format index order ("" for the general one).
QStringList XlsxFormatCodes(const QString& file);
