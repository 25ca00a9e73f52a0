/*
 * Shows the active report definitions of one group as radio buttons and previews the chosen one.
 * PrintThroughReportChoice tests the print right, reads the group's rows into the shared
 * DMSTOK->QCIKTI, fills the dialog through loadDefinitions and runs it modally; QCIKTI must be
 * open before loadDefinitions runs, and is closed again after the run. The preview finds the
 * chosen row again by the ID written into its button text, loads that ID's template and gives the
 * report the data module's datasets together with the caller's own. While the dialog runs, FCIKTI
 * points at it.
 */
#include "CIKTI.h"
#include "RaporDuzenle.h"
#include "core/DataModule.h"
#include "core/Prompter.h"
#include "core/report/TfrReport.h"
#include "core/ui/DataGrid.h"
#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

// Set and cleared only by PrintThroughReportChoice, around its modal run.
TFCIKTI* FCIKTI = nullptr;

TFCIKTI::TFCIKTI(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FCIKTI"));
    setWindowTitle(QStringLiteral("Çıktı Seçimi"));
    auto* top = new QWidget(this);
    top->setObjectName(QStringLiteral("P_BASLIK_PANEL"));
    top->setFixedHeight(47);
    P_BASLIK = new QLabel(top);
    P_BASLIK->setObjectName(QStringLiteral("P_BASLIK"));
    P_BASLIK->setStyleSheet(QStringLiteral("font-weight:bold;"));
    btn_yazdir = new QPushButton(QStringLiteral("Ö&n İzleme"), top);
    btn_yazdir->setObjectName(QStringLiteral("btn_yazdir"));
    btn_yeni = new QPushButton(QStringLiteral("Tasarım Yap"), top);
    btn_yeni->setObjectName(QStringLiteral("btn_yeni"));
    btn_kapat = new QPushButton(QStringLiteral("Kapat"), top);
    btn_kapat->setObjectName(QStringLiteral("btn_kapat"));
    // Without auto-default, Enter in the dialog does not press whichever of these buttons last had
    // the focus.
    for (QPushButton* b : {btn_yazdir, btn_yeni, btn_kapat})
        b->setAutoDefault(false);
    auto* bar = new QHBoxLayout(top);
    bar->addWidget(P_BASLIK, 1);
    bar->addWidget(btn_yazdir);
    bar->addWidget(btn_yeni);
    bar->addWidget(btn_kapat);

    rapor_GRUP = new QGroupBox(QStringLiteral("Rapor Seçenekleri"), this);
    rapor_GRUP->setObjectName(QStringLiteral("rapor_GRUP"));
    m_items = new QVBoxLayout(rapor_GRUP);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(top);
    layout->addWidget(rapor_GRUP, 1);

    connect(btn_yazdir, &QPushButton::clicked, this, &TFCIKTI::btn_yazdirClick);
    connect(btn_yeni, &QPushButton::clicked, this, &TFCIKTI::btn_yeniClick);
    connect(btn_kapat, &QPushButton::clicked, this, &TFCIKTI::btn_kapatClick); // Escape rejects too
}

void TFCIKTI::loadDefinitions(int layout)
{
    // Buttons from an earlier call are deleted first, so a second call does not leave the old
    // choices in the group.
    qDeleteAll(m_buttons);
    m_buttons.clear();
    SqlDataset* QCIKTI = DMSTOK->QCIKTI;
    const int n = QCIKTI->rowCount();
    // Any layout other than 50 takes the 45 sizes: with 4 definitions at 45 the group is at least
    // 180 high and the design height is 261; at 50 they are 200 and 300.
    const int per = layout == 50 ? 50 : 45;
    const int extra = layout == 50 ? 100 : 81;
    rapor_GRUP->setMinimumHeight(n * per);
    m_designHeight = n * per + extra;
    resize(qMax(width(), 420), m_designHeight);
    for (int r = 0; r < n; ++r) {
        // The text "ID: RAPORICERIK" is also where btn_yazdirClick reads the ID back from.
        auto* b = new QRadioButton(QStringLiteral("%1: %2").arg(QCIKTI->value(r, QStringLiteral("ID")).toString(),
                                                              QCIKTI->value(r, QStringLiteral("RAPORICERIK")).toString()),
                                   rapor_GRUP);
        b->setObjectName(QStringLiteral("rapor_GRUP_%1").arg(r));
        m_items->addWidget(b);
        m_buttons << b;
    }
    // The first definition starts chosen, so chosenIndex gives -1 only when the group has none.
    if (!m_buttons.isEmpty())
        m_buttons.first()->setChecked(true);
    adjustSize();
}

QStringList TFCIKTI::items() const
{
    QStringList r;
    for (QRadioButton* b : m_buttons)
        r << b->text();
    return r;
}

int TFCIKTI::chosenIndex() const
{
    for (int i = 0; i < m_buttons.size(); ++i)
        if (m_buttons[i]->isChecked())
            return i;
    return -1;
}

void TFCIKTI::choose(int index)
{
    if (index >= 0 && index < m_buttons.size())
        m_buttons[index]->setChecked(true);
}

void TFCIKTI::btn_yazdirClick()
{
    const int i = chosenIndex();
    if (i < 0)
        return;
    const QString text = m_buttons[i]->text();
    // The ID is the text before the first colon, as loadDefinitions wrote it, e.g. "12" from "12:
    // ..."; locating it makes that definition QCIKTI's current row for the title read next.
    const QString id = text.left(text.indexOf(QLatin1Char(':')));
    DMSTOK->QCIKTI->locate(QStringLiteral("ID"), id);
    TfrReport frReport1;
    frReport1.setTitle(DMSTOK->QCIKTI->field(QStringLiteral("RAPORICERIK")).toString());
    if (!frReport1.loadFromFile(TfrReport::templatePath(id))) {
        DMSTOK->ShowWarning(frReport1.errorText());
        return;
    }
    ReportSources sources = DataModuleReportSources(*DMSTOK);
    // The caller's own datasets are added after the data module's.
    for (auto it = m_extra.cbegin(); it != m_extra.cend(); ++it)
        sources.insert(it.key(), it.value());
    frReport1.setDatasets(sources);
    // A missing template leads to the designer only for those who may design ("Tasarım Yap").
    frReport1.setDesignAllowed(DMSTOK->HasRight(QStringLiteral("Rapor"), QStringLiteral("LISTE")));
    // Emitted while frReport1 holds the loaded template and its datasets; the local report ends
    // when this method returns.
    Q_EMIT previewPrepared(id);
    frReport1.showPreview(this);
}

void TFCIKTI::btn_yeniClick()
{
    // Without the right the button does nothing and shows no message.
    if (!DMSTOK->HasRight(QStringLiteral("Rapor"), QStringLiteral("LISTE")))
        return;
    TFRaporDuzenle editor(this);
    // The editor starts on the group of QCIKTI's current row, or on no group when there is no
    // current row.
    editor.setGroup(DMSTOK->QCIKTI->currentRow() >= 0 ? DMSTOK->QCIKTI->field(QStringLiteral("RAPORADI")).toString() : QString());
    Prompter::instance().runModal(&editor);
}

void TFCIKTI::btn_kapatClick() { reject(); }

bool PrintThroughReportChoice(const PrintRequest& request)
{
    if (!DMSTOK->HasRightOrWarn(request.form, QStringLiteral("YAZDIR")))
        return false;
    // The dialog lives on this stack frame; FCIKTI is reset below on both the success and the
    // failure path.
    TFCIKTI window;
    FCIKTI = &window;
    window.P_BASLIK->setText(request.group);
    // The grid's dataset already holds exactly the rows the grid shows (its filter runs on the
    // server), so the print needs no filter of its own.
    SqlDataset* QCIKTI = DMSTOK->QCIKTI;
    // Closed before the statement changes and again after the run, so the shared dataset does not
    // stay open on this group.
    QCIKTI->close();
    QCIKTI->setSql(QStringLiteral("SELECT * FROM RAPOR where (RAPORADI=:GRUP) and (AKTIF=1) ORDER BY SIRA"));
    QCIKTI->bindValue(QStringLiteral(":GRUP"), request.group);
    bool ok = QCIKTI->open();
    if (!ok) {
        DMSTOK->ShowDbError(QCIKTI->lastError());
    } else {
        // The header row is marked open and gets the grid's filter text; without a grid that text
        // is empty.
        if (request.header) {
            DMSTOK->TBLBASLIK.open = true;
            DMSTOK->TBLBASLIK.secenek = request.grid ? request.grid->filterText() : QString();
        }
        window.setExtraSources(request.extraSources);
        window.loadDefinitions(request.layout);
        Prompter::instance().runModal(&window);
    }
    QCIKTI->close();
    FCIKTI = nullptr;
    // True whenever the definitions were read, whether or not anything was previewed.
    return ok;
}
