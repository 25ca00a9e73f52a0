#pragma once
#include <QObject>
#include <QString>
#include <functional>

// Windows that change rows tell the open views of those rows, so that no list stays stale after
// an editor's save or another list's move or delete. A topic names a family of tables
// ("bookings": B_Rez and B_Iptal).
class RecordChanges : public QObject {
    Q_OBJECT
public:
    static RecordChanges& instance();
    // Every follower of the topic but the origin (which reloads itself) reloads.
    static void notify(const QString& topic, const QObject* origin = nullptr);
    // Runs reload on each change of the topic made elsewhere, for as long as view lives.
    static void follow(QObject* view, const QString& topic, std::function<void()> reload);

Q_SIGNALS:
    void changed(const QString& topic, const QObject* origin);
};
