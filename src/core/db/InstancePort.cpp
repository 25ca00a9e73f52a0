/*
 * Finds the TCP port of a named SQL Server instance by asking the SQL Server Browser over UDP.
 * LookUpInstancePort resolves the host, sends the one-instance request and waits for an answer,
 * splitting one time budget over several tries. InstancePortFromAnswer then parses the text body
 * of the first datagram that starts with the answer byte.
 */
#include "InstancePort.h"
#include <QElapsedTimer>
#include <QHostInfo>
#include <QNetworkDatagram>
#include <QThread>
#include <QUdpSocket>

namespace {
// The browser's request for one instance (CLNT_UCAST_INST) and the first byte of its answer (SVR_RESP).
constexpr char AskOneInstance = 0x04;
constexpr char Answer = 0x05;
}

std::optional<int> InstancePortFromAnswer(const QByteArray& body, const QString& instance)
{
    // Records end in ";;"; inside one, names and values alternate.
    const QString text = QString::fromLatin1(body);
    for (const QString& record : text.split(QStringLiteral(";;"), Qt::SkipEmptyParts)) {
        const QStringList parts = record.split(QLatin1Char(';'));
        QString name;
        std::optional<int> port;
        for (int i = 0; i + 1 < parts.size(); i += 2) {
            const QString key = parts.at(i).trimmed();
            if (key.compare(QStringLiteral("InstanceName"), Qt::CaseInsensitive) == 0)
                name = parts.at(i + 1).trimmed();
            else if (key.compare(QStringLiteral("tcp"), Qt::CaseInsensitive) == 0) {
                bool ok = false;
                const int p = parts.at(i + 1).trimmed().toInt(&ok);
                // Only 1 to 65535 counts. A value that is not a number or is out of range leaves
                // port unset, so that record is passed over.
                if (ok && p > 0 && p < 65536)
                    port = p;
            }
        }
        if (port && name.compare(instance, Qt::CaseInsensitive) == 0)
            return port;
    }
    return std::nullopt;
}

std::optional<int> LookUpInstancePort(const QString& host, const QString& instance, int budgetMs, QString* error,
                                      quint16 browserPort, int tries)
{
    QElapsedTimer clock;
    clock.start();
    const QString where = QStringLiteral("\"%1\" sunucusundaki %2 örneğinin bağlantı noktası SQL Server Browser'dan (UDP %3) ")
                              .arg(host, instance)
                              .arg(browserPort);
    QHostAddress address(host);
    if (address.isNull()) {
        const QHostInfo info = QHostInfo::fromName(host);
        // The last IPv4 address wins. When there is none, the first address of any kind is kept,
        // because other addresses are taken only while address is still null.
        for (const QHostAddress& a : info.addresses())
            if (a.protocol() == QAbstractSocket::IPv4Protocol || address.isNull())
                address = a;
        if (address.isNull()) {
            *error = QStringLiteral("\"%1\" sunucu adı çözülemedi: %2").arg(host, info.errorString());
            return std::nullopt;
        }
    }
    QUdpSocket socket;
    const QByteArray request = AskOneInstance + instance.toLocal8Bit() + '\0';
    // Each try gets an equal share of the budget, at least 1 ms; 3000 ms over 3 tries allows up to
    // 1000 ms per try.
    const int perTry = qMax(1, budgetMs / qMax(1, tries));
    for (int attempt = 0; attempt < tries && clock.elapsed() < budgetMs; ++attempt) {
        socket.writeDatagram(request, address, browserPort);
        QElapsedTimer wait;
        wait.start();
        while (wait.elapsed() < perTry && clock.elapsed() < budgetMs) {
            // The wait is the smaller of the try's remaining time and the whole budget's remaining
            // time, so the last try cannot run past budgetMs.
            if (!socket.hasPendingDatagrams()
                && !socket.waitForReadyRead(int(qMin<qint64>(perTry - wait.elapsed(), budgetMs - clock.elapsed())))) {
                QThread::msleep(10); // a socket error ends the wait at once; it is not spun on
                continue;
            }
            while (socket.hasPendingDatagrams()) {
                const QByteArray answer = socket.receiveDatagram().data();
                // Datagrams that are too short or do not start with the answer byte are dropped,
                // and reading goes on.
                if (answer.size() < 3 || answer.at(0) != Answer)
                    continue;
                // The first well-formed answer decides. If it has no TCP port for the instance,
                // the lookup ends at once instead of trying again.
                if (const auto port = InstancePortFromAnswer(answer.mid(3), instance))
                    return port;
                *error = where + QStringLiteral("okunamadı: örnek TCP/IP ile dinlemiyor. Örnekte TCP/IP'yi açın veya "
                                                "Database.ini'de Server'ı SUNUCU,PORT olarak yazın.");
                return std::nullopt;
            }
        }
    }
    *error = where + QStringLiteral("%1 saniyede öğrenilemedi: SQL Server Browser hizmetini, örneğin adını ve UDP 1434 için "
                                    "güvenlik duvarını denetleyin ya da Database.ini'de Server'ı SUNUCU,PORT olarak yazın.")
                         .arg((budgetMs + 999) / 1000);
    // Tries or budget have run out. The seconds in the message round up, so 2500 ms reads as 3.
    return std::nullopt;
}
