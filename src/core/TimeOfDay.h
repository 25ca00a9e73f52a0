#pragma once
#include <QString>
#include <QTime>

// A time of day as the program writes it ("19:30") and as people and stored texts write it:
// "19:30", "19.30", "1930", "930", "19", "19:30:00". An invalid QTime for anything else, an impossible
// hour ("25:00") or minute ("19:75") included.
QTime parseTimeOfDay(const QString& text);
// "HH:MM"; an empty text for an invalid time.
QString timeOfDayText(const QTime& time);
