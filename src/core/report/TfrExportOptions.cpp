/*
 * Builds a modal dialog that shows a ReportExportOptions value in widgets and reads a new one back
 * from them. The constructor fills each combo box from ReportImageDpis, DotMatrixWidths and
 * PrinterCodePages, storing each entry's value as item data. It then selects the entry whose data
 * matches the incoming option. options() reads the same item data back rather than the captions.
 * The dialog writes nothing anywhere itself; a caller reads options() after the dialog is
 * accepted.
 */
#include "TfrExportOptions.h"
#include "DotMatrixText.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Sets an object name on the new box, by which findChild can look it up.
QComboBox* combo(QWidget* parent, const char* name)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

// Selects the item whose data equals the value. A value missing from a filled list, say a dpi the
// list lacks, falls back to the first item rather than keeping the old selection.
void choose(QComboBox* box, const QVariant& value)
{
    const int at = box->findData(value);
    box->setCurrentIndex(at >= 0 ? at : 0);
}

} // namespace

TfrExportOptions::TfrExportOptions(const ReportExportOptions& o, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TfrExportOptions"));
    setWindowTitle(QStringLiteral("Dışa Aktarma Ayarları"));

    auto* pictures = new QGroupBox(QStringLiteral("Resimler (JPEG, PNG, TIFF, GIF, BMP)"), this);
    cmbCozunurluk = combo(pictures, "cmbCozunurluk");
    for (int dpi : ReportImageDpis())
        cmbCozunurluk->addItem(QStringLiteral("%1 dpi").arg(dpi), dpi);
    choose(cmbCozunurluk, o.imageDpi);
    chkTiffTekDosya = new QCheckBox(QStringLiteral("TIFF: bütün sayfalar tek dosyada"), pictures);
    chkTiffTekDosya->setObjectName(QStringLiteral("chkTiffTekDosya"));
    chkTiffTekDosya->setToolTip(QStringLiteral("İşaretli değilse her sayfa ayrı bir TIFF dosyasına yazılır."));
    chkTiffTekDosya->setChecked(o.tiffOneFile);
    auto* pictureForm = new QFormLayout(pictures);
    pictureForm->addRow(QStringLiteral("Çözünürlük:"), cmbCozunurluk);
    pictureForm->addRow(chkTiffTekDosya);

    auto* printer = new QGroupBox(QStringLiteral("Nokta vuruşlu yazıcı metni"), this);
    cmbSutun = combo(printer, "cmbSutun");
    for (int columns : DotMatrixWidths())
        cmbSutun->addItem(QStringLiteral("%1 sütun").arg(columns), columns);
    choose(cmbSutun, o.dotMatrixColumns);
    cmbKodSayfasi = combo(printer, "cmbKodSayfasi");
    // Each code page shows its caption but stores its id, and choose matches on that id, so
    // o.codePage must hold an id, not a caption.
    for (const PrinterCodePage& p : PrinterCodePages())
        cmbKodSayfasi->addItem(p.caption, p.id);
    choose(cmbKodSayfasi, o.codePage);
    auto* printerForm = new QFormLayout(printer);
    printerForm->addRow(QStringLiteral("Satır genişliği:"), cmbSutun);
    printerForm->addRow(QStringLiteral("Kod sayfası:"), cmbKodSayfasi);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("Tamam"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnTamam"));
    QPushButton* cancel = buttons->addButton(QStringLiteral("Vazgeç"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("btnVazgec"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pictures);
    layout->addWidget(printer);
    layout->addWidget(buttons);
}

// Only the selected items' data is read. A box with no item yields an invalid QVariant, which
// converts to 0 or to an empty string.
ReportExportOptions TfrExportOptions::options() const
{
    ReportExportOptions o;
    o.imageDpi = cmbCozunurluk->currentData().toInt();
    o.tiffOneFile = chkTiffTekDosya->isChecked();
    o.dotMatrixColumns = cmbSutun->currentData().toInt();
    o.codePage = cmbKodSayfasi->currentData().toString();
    return o;
}
