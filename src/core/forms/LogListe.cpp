/*
 * Lists the rows of the LOG table in the shared DMSTOK->QLOGLISTE, with the current row's
 * DEGISIKLIK text shown read-only beside the grid. Three routes fill the dataset: each edit of the
 * four search boxes builds a condition from them and the grid's filter through LogFilterWhere, the
 * full-list button reads every row, and the date button binds its own statement and keeps the
 * range as code conditions of the grid. The first show only restores the grid's saved layout.
 * Because the dataset outlives the window, the destructor clears the grid's filter.
 */
#include "LogListe.h"
#include "ListWindowParts.h"
#include "core/Clock.h"
#include "core/DataModule.h"
#include "core/LogFilter.h"
#include "core/ui/DataGrid.h"
#include "core/ui/DateEdit.h"
#include "core/ui/WaitCursor.h"
#include <QGridLayout>
#include <QHeaderView>
#include <QTableView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

QLineEdit* searchBox(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    return e;
}

}

TFLogListe::TFLogListe(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FLogListe"));
    setWindowTitle(QStringLiteral("Log Listesi"));
    setWindowState(Qt::WindowMaximized);

    BtnGoster = createButton(this, QStringLiteral("BtnGoster"), QStringLiteral("Tüm &Liste"), [this] { oxButton2Click(); });
    oxButton1 = createButton(this, QStringLiteral("oxButton1"), QStringLiteral("Yazdır"), [this] { oxButton1Click(); });
    bkapat = createButton(this, QStringLiteral("bkapat"), QStringLiteral("Kapat"), [this] { bkapatClick(); });
    BTNEXCEL = createButton(this, QStringLiteral("BTNEXCEL"), QStringLiteral("Ecxel Aktar"), [this] { BTNEXCELClick(); });
    AdvGlowButton1 = createButton(this, QStringLiteral("AdvGlowButton1"), QStringLiteral("Tarih Aralığı"),
                                  [this] { AdvGlowButton1Click(); });
    DBAS = new DateEdit(this);
    DBAS->setObjectName(QStringLiteral("DBAS"));
    DSON = new DateEdit(this);
    DSON->setObjectName(QStringLiteral("DSON"));
    // The opener's part: both days on today.
    DBAS->setDate(Clock::today());
    DSON->setDate(Clock::today());

    ARA_ID = searchBox(this, "ARA_ID");
    ARA_AD = searchBox(this, "ARA_AD");
    ARA_ODANO = searchBox(this, "ARA_ODANO");
    Edit1 = searchBox(this, "Edit1");
    // Every text change in any of the four boxes reads the rows again.
    for (QLineEdit* box : {ARA_ID, ARA_AD, ARA_ODANO, Edit1})
        connect(box, &QLineEdit::textChanged, this, [this] { ApplyLogFilter(); });

    // In order: objectName, columns, key field, footer count field, layout name, no approval
    // icons, and the kinds, where TARIH is a date, LOGID a number and the rest text.
    Grid = createListGrid(this,
                          {QStringLiteral("Grid"),
                           {"LOGID", "TARIH", "SAAT", "TABLO", "KULLANICI", "ISLEM", "KAYITNO", "DEGISIKLIK"},
                           QStringLiteral("LOGID"), QStringLiteral("LOGID"), QStringLiteral("logListe"), false,
                           [](const QString& f) {
                               return f == QStringLiteral("TARIH") ? DataGrid::Kind::Date
                                      : f == QStringLiteral("LOGID") ? DataGrid::Kind::Number : DataGrid::Kind::Text;
                           }},
                          DMSTOK->QLOGLISTE);
    // Replaces the hint createListGrid set.
    Grid->setFilterHint(QStringLiteral("Arama için tıklayınız."));
    Grid->view()->verticalHeader()->setDefaultSectionSize(20);
    // The note follows the grid's current row.
    connect(Grid, &DataGrid::currentRowChanged, this, [this] { showChangeText(); });

    cxDBMemo1 = new QPlainTextEdit(this);
    cxDBMemo1->setObjectName(QStringLiteral("cxDBMemo1"));
    cxDBMemo1->setReadOnly(true);

    auto* menuBar = new QMenuBar(this);
    QMenu* help = menuBar->addMenu(QStringLiteral("Yardımcı İşlemler"));
    help->setObjectName(QStringLiteral("YardmcIlemler1"));
    addMenuItem(help, QStringLiteral("GridKaydet1"), QStringLiteral("Listeyi  Kaydet"), [this] { GridKaydet1Click(); });

    auto* top = new QHBoxLayout;
    top->addWidget(BtnGoster);
    top->addWidget(oxButton1);
    top->addWidget(bkapat);
    top->addWidget(BTNEXCEL);
    top->addSpacing(16);
    top->addWidget(DBAS);
    top->addWidget(DSON);
    top->addWidget(AdvGlowButton1);
    top->addStretch(1);

    auto* search = new QGridLayout;
    const QList<QPair<QString, QLineEdit*>> boxes = {{QStringLiteral("K.No"), ARA_ID},
                                                    {QStringLiteral("&Kullanıcı"), ARA_AD},
                                                    {QStringLiteral("İçinde Ara"), ARA_ODANO},
                                                    {QStringLiteral("Tablo"), Edit1}};
    for (int i = 0; i < boxes.size(); ++i) {
        auto* label = new QLabel(boxes[i].first, this);
        // The buddy lets the label's & letter move the focus into its box, as Alt+K does for the
        // user box.
        label->setBuddy(boxes[i].second);
        search->addWidget(label, 0, i);
        search->addWidget(boxes[i].second, 1, i);
    }

    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(Grid);
    split->addWidget(cxDBMemo1);
    // The grid takes three parts of the spare width for the note's one.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(menuBar);
    layout->addLayout(top);
    layout->addLayout(search);
    layout->addWidget(split, 1);

    // Esc closes the window from any widget inside it.
    addWindowKey(this, Qt::Key_Escape, [this] { bkapatClick(); });
}

TFLogListe::~TFLogListe()
{
    // QLOGLISTE outlives the window: it must not keep this window's filter.
    Grid->clearFilter(false);
}

void TFLogListe::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only the first show restores the layout.
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
}

void TFLogListe::FormShow() { Grid->restoreLayout(); }

void TFLogListe::ApplyLogFilter()
{
    // The box texts go in the order number, user, text within, table; the connection's dialect
    // shapes the SQL, and the binds go with the condition.
    const SqlCondition where = LogFilterWhere(Grid->filter(), {ARA_ID->text(), ARA_AD->text(), ARA_ODANO->text(), Edit1->text()},
                                              DMSTOK->Conn().dialect());
    // Ordered by LOGID, then by TARIH descending.
    DMSTOK->OpenTableQuery(DMSTOK->QLOGLISTE, QStringLiteral("LOG"), where.where, QStringLiteral("LOGID,TARIH DESC"), where.binds);
}

void TFLogListe::oxButton2Click()
{
    const WaitCursor wait;
    // The grid's filter is cleared first, so the full list is not shown under an old filter.
    Grid->clearFilter(false);
    // No condition: every LOG row, newest date first.
    DMSTOK->OpenTableQuery(DMSTOK->QLOGLISTE, QStringLiteral("LOG"), QString(), QStringLiteral("TARIH DESC"));
    Grid->setFocus();
}

void TFLogListe::AdvGlowButton1Click()
{
    const QDate from = DBAS->date(), to = DSON->date();
    // An unfinished date stops here, before the dataset is touched.
    if (!from.isValid() || !to.isValid()) {
        DMSTOK->ShowWarning(QStringLiteral("Lütfen iki tarihi de gün.ay.yıl biçiminde girin."));
        return;
    }
    const WaitCursor wait;
    SqlDataset* q = DMSTOK->QLOGLISTE;
    // Earlier filters are dropped before the statement changes.
    Grid->clearFilter(false);
    q->close();
    // BETWEEN takes both days in; a start after the end gives no rows.
    q->setSql(QStringLiteral("SELECT * FROM LOG WHERE (TARIH BETWEEN :DBAS AND :DSON) ORDER BY TARIH ASC"));
    q->bindValue(QStringLiteral(":DBAS"), from);
    q->bindValue(QStringLiteral(":DSON"), to);
    // The range also stands in the grid's filter, which later searches keep.
    const QString fmt = DateEdit::format();
    // Two conditions, from and to, under the name "tarih", each with its display text in
    // DateEdit's format.
    Grid->setCodeConditions(QStringLiteral("tarih"),
                            {GridCondition::make(QStringLiteral("TARIH"), GridCondition::Op::GreaterOrEqual, from, from.toString(fmt)),
                             GridCondition::make(QStringLiteral("TARIH"), GridCondition::Op::LessOrEqual, to, to.toString(fmt))});
    if (!q->open())
        DMSTOK->ShowDbError(q->lastError());
    // Focus goes to the grid whether or not the open succeeded.
    Grid->setFocus();
}

// Printed under the report group "Vevove:LogListe" with the "Tanim" form's print right and the
// grid's filter as the header.
void TFLogListe::oxButton1Click() { printList(Grid, QStringLiteral("Vevove:LogListe"), QStringLiteral("Tanim")); }

// Exports the shown rows; no right is tested here.
void TFLogListe::BTNEXCELClick() { Grid->exportToExcel(); }

void TFLogListe::GridKaydet1Click() { Grid->saveLayout(); }

void TFLogListe::bkapatClick() { close(); }

void TFLogListe::showChangeText()
{
    // The DEGISIKLIK value of the current row, as text.
    cxDBMemo1->setPlainText(Grid->currentValue(QStringLiteral("DEGISIKLIK")).toString());
}
