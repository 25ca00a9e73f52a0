/*
 * Lists B_MasaRez rows in a picker of earlier table reservations: first the rows whose ADI equals
 * the given name, oldest first, and on request all rows. The window owns its dataset and reloads
 * it through load, which replaces the statement and the bindings. Picking a row passes its name,
 * phones and mail to the callback, and the window closes only when the callback reports that it
 * took them.
 */
#include "reservations/forms/MasaIsim.h"
#include "core/DataModule.h"
#include "core/SqlDataset.h"
#include "core/forms/ListWindowParts.h"
#include "core/ui/DataGrid.h"
#include "reservations/TableReservation.h"
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TFMasaIsim::TFMasaIsim(const QString& name, std::function<bool(const QVariantMap&)> take, QWidget* parent)
    : QDialog(parent), m_take(std::move(take))
{
    setObjectName(QStringLiteral("FMasaIsim"));
    setWindowTitle(QStringLiteral("Masa Rezervasyon İsim Listesi"));

    QMasaRez = new SqlDataset(QStringLiteral("QMasaRez"), &DMSTOK->Conn(), QString(), this);
    // RESID is the key of both the dataset and the grid.
    QMasaRez->setKeyFields({QStringLiteral("RESID")});
    // Its own columns and no layout file.
    stok = createListGrid(this,
                          {QStringLiteral("stok"),
                           {"TARIH", "SAAT", "DEPT", "ADI", "KISI", "ACIKLAMA", "MASANO", "GKODU", "ISTEL", "CEPTEL", "KULLANICI",
                            "ISLEMTARIH", "MAIL", "DURUM", "GRUP", "COCUK", "TOPLAM", "EK1", "ONAY", "RESID"},
                           QStringLiteral("RESID"), QStringLiteral("TARIH"), QString(), false, tableReservationKind},
                          QMasaRez);
    // The footer totals the adults, the children and the amount of the rows shown.
    stok->setFooterSums({QStringLiteral("KISI"), QStringLiteral("COCUK"), QStringLiteral("TOPLAM")});
    // A double click or Enter on a row picks it.
    connect(stok, &DataGrid::rowDoubleClicked, this, [this] { btn_aktarClick(); });
    connect(stok, &DataGrid::enterPressed, this, [this] { btn_aktarClick(); });

    btn_aktar = createButton(this, QStringLiteral("btn_aktar"), QStringLiteral("Aktar"), [this] { btn_aktarClick(); });
    btn_TumListe = createButton(this, QStringLiteral("btn_TumListe"), QStringLiteral("Tüm liste"), [this] { btn_TumListeClick(); });
    btn_kapat = createButton(this, QStringLiteral("btn_kapat"), QStringLiteral("Kapat"), [this] { close(); });
    auto* bar = new QHBoxLayout;
    bar->addWidget(btn_aktar);
    bar->addWidget(btn_TumListe);
    bar->addStretch(1);
    bar->addWidget(btn_kapat);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(stok, 1);
    layout->addLayout(bar);
    resize(900, 480);

    // An exact match on ADI, so a name typed any other way finds nothing.
    load(QStringLiteral("SELECT * FROM B_MasaRez WHERE (ADI=:adi) order by TARIH ASC"), {{QStringLiteral(":adi"), name}});
}

// The dataset is a child of the window; closing it here ends the query before the window goes.
TFMasaIsim::~TFMasaIsim() { QMasaRez->close(); }

void TFMasaIsim::load(const QString& sql, const QVariantMap& binds)
{
    QMasaRez->close();
    QMasaRez->setSql(sql);
    for (auto it = binds.cbegin(); it != binds.cend(); ++it)
        QMasaRez->bindValue(it.key(), it.value());
    // On a failed open the error is shown and the grid stays empty, but the window remains open.
    if (!QMasaRez->open())
        DMSTOK->ShowDbError(QMasaRez->lastError());
}

void TFMasaIsim::btn_aktarClick()
{
    // Without the SEC right, or with an empty list, nothing is handed over.
    if (!DMSTOK->HasRightOrWarn(QStringLiteral("Masa"), QStringLiteral("SEC")) || stok->isEmpty())
        return;
    QVariantMap row;
    for (const QString& c : {QStringLiteral("ADI"), QStringLiteral("ISTEL"), QStringLiteral("CEPTEL"), QStringLiteral("MAIL")})
        row.insert(c, stok->currentValue(c));
    // A missing callback, or one that returns false, leaves the picker open.
    if (m_take && m_take(row))
        close();
}

// The same query without the name condition, so it needs no binding.
void TFMasaIsim::btn_TumListeClick() { load(QStringLiteral("SELECT * FROM B_MasaRez order by TARIH ASC")); }
