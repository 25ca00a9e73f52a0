#pragma once
#include "ReportTemplate.h"
#include "ReportValues.h"
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <vector>

// A token of a template's markup ([DS."F":money], [COUNT(DS)], [LINE] ...), read once: what it
// names and how it prints.
struct TemplateToken {
    enum class Kind { Field, Count, Sum, Line, Date, Time, Page, Pages };
    Kind kind = Kind::Field;
    QString dataset, field;   // Field, Count and Sum (no field: COUNT(DS))
    QString formatName, arg;  // as written after the colon
    ReportValueFormat format;
    QString written;          // the whole token as written
};

// Markup with its tokens found once: literal text and tokens in turn, so that filling it in is
// copying the text and each token's value.
struct CompiledMarkup {
    struct Piece {
        QString text;   // literal markup before the token
        int token = -1; // index into the token list, -1 after the last token
    };
    QList<Piece> pieces;
};

// What a token looks like: (1) COUNT or SUM with (2) its dataset and (3) field, or (4) a dataset
// with (5) its field, or (6) LINE, DATE, TIME, PAGE or PAGES; then (7) a format and (8) its argument.
const QRegularExpression& ReportTokenPattern();

// The datasets a template names (in its fields, totals, bands and conditions), as written.
QStringList ReportTemplateDatasets(const ReportTemplate& tpl);

// Finds the tokens of markup, appending them to *tokens.
CompiledMarkup CompileMarkup(const QString& markup, QList<TemplateToken>* tokens);

// The text of a table cell as a page shows it, from the cell's markup (text, entities and line
// breaks, no other tags): blanks folded as HTML folds them, each line break a '\n'. Built from
// literal markup and from values in turn, so that a cell is never written as markup to be read back.
class CellText {
public:
    // Literal markup read once: each character, run of blanks and line break of it.
    struct Units {
        QString chars;
        std::vector<char> kinds; // per unit: 'c' a character of chars, 'b' a blank, 'n' a line break
    };
    // False when the markup cannot be read on its own (a tag or an entity that ends in what follows).
    static bool unitsOf(QStringView markup, Units* out);

    void add(const Units& units);
    // A value as a field prints it: its line breaks break the line, its blanks fold.
    void addValue(QStringView value);
    // The same; a value that needs no folding at the start of a cell is kept as it is, not copied.
    void addValue(const QString& value);
    // Markup made at print time (a token other than a field); false when it holds a tag or an entity.
    bool addMarkup(QStringView markup);
    QString take();

private:
    void character(QChar c);
    QString m_out;
    bool m_blank = false;
};

// The text of a cell's markup as CellText builds it, read in one go.
QString CellTextOfMarkup(QStringView html);
