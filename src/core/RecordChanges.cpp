/*
 * One process-wide signal carries a topic and the object that caused the change. follow connects
 * with the view as context, so the reload stops once the view is destroyed.
 */
#include "RecordChanges.h"

RecordChanges& RecordChanges::instance()
{
    static RecordChanges r;
    return r;
}

void RecordChanges::notify(const QString& topic, const QObject* origin) { Q_EMIT instance().changed(topic, origin); }

void RecordChanges::follow(QObject* view, const QString& topic, std::function<void()> reload)
{
    connect(&instance(), &RecordChanges::changed, view, [view, topic, reload](const QString& t, const QObject* origin) {
        // The origin is skipped because it reloads itself.
        if (t == topic && origin != view)
            reload();
    });
}
