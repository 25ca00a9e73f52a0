/*
 * Makes Turkish the default locale, then loads Qt's own qtbase Turkish catalogue from Qt's
 * translations folder and installs it, returning false when it cannot be loaded.
 */
#include "QtTurkish.h"
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

bool installQtTurkish()
{
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QLocale(QLocale::Turkish), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // The default locale set above stays Turkish even when the catalogue is missing.
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}
