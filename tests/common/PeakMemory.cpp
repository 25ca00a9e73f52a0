/*
 * Measures an operation's peak memory on Linux from /proc/self/status, after resetting the peak
 * through clear_refs.
 */
#include "PeakMemory.h"
#include <QByteArray>
#include <QFile>
#include <algorithm>

namespace {

// The number after key: "VmRSS:   5120 kB" gives 5120; 0 when the file cannot be read or has no
// such line.
long statusKb(const char* key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.startsWith(key))
            return l.mid(int(qstrlen(key))).trimmed().split(' ').first().toLong();
    return 0;
}

}

PeakMemory::PeakMemory()
{
    QFile reset(QStringLiteral("/proc/self/clear_refs"));
    if (reset.open(QIODevice::WriteOnly))
        reset.write("5");
    m_base = statusKb("VmRSS:");
}

double PeakMemory::mb() const { return double(std::max(0L, statusKb("VmHWM:") - m_base)) / 1024; }
