// A booking save on one workstation while another has the reservation list open on every booking
// (fetched only as far as its first screen), beside the same save with no list open, in one run.
// The two should stay within 2x of each other: an open list must not hold a save.
//   bench_concurrency [bookings]   (default 100000)
#include "BenchCommon.h"
#include "common/BookingGenerator.h"
#include "common/ScriptedPrompter.h"
#include "common/SecondWorkstation.h"
#include "common/TestCatalog.h"
#include "core/SqlDataset.h"
#include "reservations/BookingListQueries.h"
#include "reservations/BookingSave.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>
#include <algorithm>
#include <cstdio>

namespace {

QTextStream out(stdout);

QVariantMap booking(int n)
{
    QVariantMap v;
    v[QStringLiteral("FISNO")] = QStringLiteral("BENCH-%1").arg(n);
    v[QStringLiteral("TARIH")] = QDate(2031, 1, 1).addDays(n);
    v[QStringLiteral("ISLEMTARIH")] = QDate(2030, 12, 1);
    v[QStringLiteral("MKODU")] = QStringLiteral("C1");
    v[QStringLiteral("ADISOYADI")] = QStringLiteral("Ölçüm Müşterisi");
    v[QStringLiteral("ZAMAN")] = QStringLiteral("AKSAM");
    v[QStringLiteral("BASSAAT")] = QStringLiteral("19:00");
    v[QStringLiteral("BITSAAT")] = QStringLiteral("23:30");
    v[QStringLiteral("DEPARTMAN")] = QStringLiteral("S1");
    v[QStringLiteral("MTIPI")] = QStringLiteral("MÜNFERİT");
    v[QStringLiteral("TIPI")] = QStringLiteral("DÜĞÜN");
    v[QStringLiteral("HESAPLA")] = QStringLiteral("KISI");
    v[QStringLiteral("DURUM")] = QStringLiteral("Rez");
    v[QStringLiteral("TOPLAM")] = QStringLiteral("1.000,00");
    v[QStringLiteral("KULLANICI")] = QStringLiteral("1: YÖNETİCİ:");
    v[QStringLiteral("ONAYLA")] = QStringLiteral("HAYIR");
    return v;
}

// The median of a few saves, in milliseconds; -1 when one was not saved.
double medianSaveMs(int* next, int rounds = 7)
{
    QList<double> times;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer t;
        t.start();
        const BookingSaveResult r = SaveBooking(BookingSaveRequest{booking((*next)++), QStringLiteral("Salon"), 2});
        times << double(t.nsecsElapsed()) / 1e6;
        if (r.status != BookingSaveResult::Status::Saved)
            return -1;
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    TestCatalog cat(TestCatalog::Options{true, true, QString()});
    int count = 0;
    if (!FillBenchCatalog(cat, argc, argv, &count))
        return 1;
    ScriptedPrompter prompter; // a refusal or an error would show as an unexpected prompt
    SecondWorkstation other;
    if (!other.open(cat)) {
        std::fprintf(stderr, "second workstation: %s\n", qPrintable(other.conn.errorText()));
        return 1;
    }
    int n = 0;
    const double alone = medianSaveMs(&n);

    // The other workstation opens "Tümü" of the reservation list, and so does this one.
    SqlDataset otherList(QStringLiteral("QRezListe2"), &other.conn, allBookingsSql());
    SqlDataset ownList(QStringLiteral("QRezListe"), &cat.Conn(), allBookingsSql());
    if (!otherList.open() || !ownList.open()) {
        std::fprintf(stderr, "list: %s%s\n", qPrintable(otherList.lastError()), qPrintable(ownList.lastError()));
        return 1;
    }
    const double withLists = medianSaveMs(&n);
    // The lists scroll on after the saves.
    otherList.value(otherList.rowCount() - 1, QStringLiteral("ID"));
    ownList.value(ownList.rowCount() - 1, QStringLiteral("ID"));

    out << QStringLiteral("%1 bookings; median of 7 saves\n").arg(cat.scalar(QStringLiteral("SELECT COUNT(*) FROM B_Rez")).toInt());
    out << QStringLiteral("  save alone:                                   %1 ms\n").arg(alone, 0, 'f', 2);
    out << QStringLiteral("  save while both workstations have the list open: %1 ms (%2x)\n")
               .arg(withLists, 0, 'f', 2)
               .arg(alone > 0 ? withLists / alone : 0, 0, 'f', 2);
    if (alone < 0 || withLists < 0 || !prompter.unexpected().isEmpty()) {
        out << "a save failed: " << prompter.unexpected().join(QStringLiteral(" | ")) << "\n";
        return 1;
    }
    out.flush();
    return 0;
}
