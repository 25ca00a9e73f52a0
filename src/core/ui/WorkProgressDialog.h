#pragma once
#include "core/Progress.h"
#include <QProgressDialog>

// The progress window of a long print or export: "Hazırlanıyor… n / N sayfa" with "Vazgeç".
class WorkProgressDialog : public QProgressDialog, public WorkProgress {
    Q_OBJECT
public:
    explicit WorkProgressDialog(const QString& unit, QWidget* parent = nullptr);
    bool step(int done, int total) override;

private:
    QString m_unit;
};
