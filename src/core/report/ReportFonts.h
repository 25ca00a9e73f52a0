#pragma once
#include <QFont>
#include <QString>
#include <QStringList>

struct ReportPageSetup;

// Fonts of the prints. A template names its font ("Arial" by default); a machine that lacks it
// would otherwise get whatever its font configuration offers, and the same report would break its
// lines and pages differently from machine to machine. In its place the report asks for a font the
// install script installs: Liberation (drawn to Arial's, Times New Roman's and Courier New's
// widths), else DejaVu, of the same kind (sans serif, serif or fixed width).

// The family to ask for, given the families installed (matched ignoring case); the named family
// itself when it is installed or when none of the stand-ins is.
QString ReportFontFamilyAmong(const QString& family, const QStringList& installed);
// The same for this machine's fonts.
QString ReportFontFamily(const QString& family);
// The default font of a template's pages.
QFont ReportDefaultFont(const ReportPageSetup& page);
