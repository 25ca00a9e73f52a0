/*
 * Chooses the font family a report asks for: the template's own when installed, otherwise the
 * first installed of two substitute families of the kind guessed from the name. ReportFontFamily
 * answers for this machine and keeps each answer in a process-wide cache behind a mutex;
 * ReportDefaultFont builds a page's font from it.
 */
#include "ReportFonts.h"
#include "ReportTemplate.h"
#include <QFontDatabase>
#include <QHash>
#include <QMutex>

namespace {

enum class Kind { Sans, Serif, Fixed };

// Order matters: fixed words come first so "DejaVu Sans Mono" is fixed, and "sans" before the
// serif words so "Microsoft Sans Serif" is sans. A name with none of the words, such as "Arial",
// counts as sans.
Kind kindOf(const QString& family)
{
    const QString f = family.toLower();
    for (const char* fixed : {"courier", "mono", "consol", "lucida console", "fixedsys", "typewriter"})
        if (f.contains(QLatin1String(fixed)))
            return Kind::Fixed;
    if (f.contains(QLatin1String("sans")))
        return Kind::Sans;
    for (const char* serif : {"times", "serif", "roman", "georgia", "garamond", "cambria", "palatino", "book antiqua", "bookman"})
        if (f.contains(QLatin1String(serif)))
            return Kind::Serif;
    return Kind::Sans;
}

QStringList standIns(Kind kind)
{
    switch (kind) {
    case Kind::Fixed:
        return {QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono")};
    case Kind::Serif:
        return {QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif")};
    case Kind::Sans:
        break;
    }
    return {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")};
}

} // namespace

QString ReportFontFamilyAmong(const QString& family, const QStringList& installed)
{
    auto find = [&](const QString& name) {
        for (const QString& f : installed)
            if (f.compare(name, Qt::CaseInsensitive) == 0)
                return f;
        return QString();
    };
    // A blank family skips its own lookup; a match returns the installed spelling, so "arial"
    // yields "Arial".
    if (!family.trimmed().isEmpty())
        if (const QString own = find(family.trimmed()); !own.isEmpty())
            return own;
    for (const QString& standIn : standIns(kindOf(family)))
        if (const QString found = find(standIn); !found.isEmpty())
            return found;
    // Unchanged, even when blank, when neither substitute is installed.
    return family;
}

QString ReportFontFamily(const QString& family)
{
    // Asked once per family: every page of a print asks again.
    static QMutex lock;
    static QHash<QString, QString> chosen;
    // The cache is never cleared, so a font installed while the program runs is not seen until
    // restart.
    const QMutexLocker hold(&lock);
    auto it = chosen.constFind(family);
    if (it == chosen.cend())
        it = chosen.insert(family, ReportFontFamilyAmong(family, QFontDatabase::families()));
    return *it;
}

QFont ReportDefaultFont(const ReportPageSetup& page)
{
    QFont font(ReportFontFamily(page.fontFamily));
    font.setPointSizeF(page.fontPointSize);
    return font;
}
