#pragma once
// What every benchmark program starts from: a timer, and a catalog with generated bookings.
#include "common/BookingGenerator.h"
#include "common/TestCatalog.h"
#include <QElapsedTimer>
#include <QString>
#include <cstdio>
#include <functional>

inline double timeMs(const std::function<void()>& f)
{
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e6;
}

// Demo definitions and as many bookings as argv[1] asks for (100,000 when not given), into *count
// and the time taken into *genMs. False, with the reason on stderr, when the catalog cannot be made.
inline bool FillBenchCatalog(TestCatalog& cat, int argc, char** argv, int* count, double* genMs = nullptr)
{
    *count = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 100000;
    if (!cat.ok()) {
        std::fprintf(stderr, "catalog: %s\n", qPrintable(cat.error()));
        return false;
    }
    QString error;
    bool made = false;
    const double ms = timeMs([&] { made = GenerateBookings(cat.Conn().db(), *count, &error, 1); });
    if (!made) {
        std::fprintf(stderr, "bookings: %s\n", qPrintable(error));
        return false;
    }
    if (genMs)
        *genMs = ms;
    return true;
}
