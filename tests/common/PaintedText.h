#pragma once
#include <QList>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QString>
#include <QTransform>

class ReportPages;

// The text a page paints, run by run, with where each run stands (layout units from the top):
// what a reader of the printed page sees, whatever the layout decided about blocks and rows.
class TextPainted : public QPaintDevice {
public:
    struct Run {
        QString text;
        double y = 0;
    };
    QList<Run> runs;
    QPaintEngine* paintEngine() const override { return &m_engine; }

protected:
    int metric(PaintDeviceMetric m) const override;

private:
    class Engine : public QPaintEngine {
    public:
        explicit Engine(QList<Run>* runs) : QPaintEngine(AllFeatures), m_runs(runs) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        Type type() const override { return User; }
        void updateState(const QPaintEngineState& s) override;
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPath(const QPainterPath&) override {}
        void drawTextItem(const QPointF& p, const QTextItem& item) override;

    private:
        QList<Run>* m_runs;
        QTransform m_transform;
    };
    mutable Engine m_engine{&runs};
};

// The runs one page of a report paints.
QList<TextPainted::Run> paintedRuns(const ReportPages& pages, int page);
