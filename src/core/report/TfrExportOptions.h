#pragma once
#include "ReportExportOptions.h"
#include <QDialog>

class QCheckBox;
class QComboBox;

// "Dışa Aktarma Ayarları": the settings of the picture and dot-matrix exports, reached from the
// preview's "Araçlar". It only edits them; the preview keeps what "Tamam" leaves.
class TfrExportOptions : public QDialog {
    Q_OBJECT
public:
    explicit TfrExportOptions(const ReportExportOptions& options, QWidget* parent = nullptr);
    ReportExportOptions options() const;

private:
    QComboBox* cmbCozunurluk;
    QCheckBox* chkTiffTekDosya;
    QComboBox* cmbSutun;
    QComboBox* cmbKodSayfasi;
};
