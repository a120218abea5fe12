/*
 * Runs a mosquitto broker as a child process and prepares what it reads in a temporary folder: a
 * password file, a configuration and, for TLS, a short-lived authority and server certificate made
 * with the openssl command. start() has to come first, since it chooses the port and writes
 * mosquitto.conf; launch() only reads that file, so restart() can end the process and bring it
 * back with the same port and credentials. Publishing runs a separate mosquitto_pub process for
 * each call. Failures come back as false, with no message.
 */
#include "MosquittoBroker.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#ifdef Q_OS_UNIX
#include <pwd.h>
#include <unistd.h>
#endif

namespace {

constexpr int kStartMs = 5000;

bool writeFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    // WriteOnly truncates an existing file, and the size comparison catches a short write. The
    // file is closed on return, before a program started next reads it.
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

bool openssl(const QString& folder, const QStringList& arguments) {
    QProcess process;
    // Callers pass bare names such as ca.key or server.csr, which resolve against this folder.
    process.setWorkingDirectory(folder);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("openssl"), arguments);
    // waitForFinished() is also false when the program could not start, so a missing openssl
    // counts as a failure.
    return process.waitForFinished(30000) && process.exitCode() == 0;
}

// A fragment of a req command, which callers put between the subcommand and its -subj and -out.
// With -nodes the key is stored unencrypted, so neither openssl nor the broker stops to ask for a
// passphrase.
QStringList newKey(const QString& keyFile) {
    return {QStringLiteral("-newkey"),
            QStringLiteral("ec"),
            QStringLiteral("-pkeyopt"),
            QStringLiteral("ec_paramgen_curve:prime256v1"),
            QStringLiteral("-nodes"),
            QStringLiteral("-keyout"),
            keyFile};
}

// A server certificate for 127.0.0.1 (name and address), signed by the authority in `folder`.
bool makeServerCertificate(const QString& folder) {
    // The order matters: signing reads san.ext, server.csr and the authority's ca.pem and ca.key,
    // so the authority must already be in the folder. The address is given through -extfile
    // because x509 -req does not copy extensions from the request by default.
    return writeFile(folder + QStringLiteral("/san.ext"), "subjectAltName=IP:127.0.0.1\n") &&
           openssl(folder, QStringList{QStringLiteral("req")} +
                               newKey(QStringLiteral("server.key")) +
                               QStringList{QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                                           QStringLiteral("-out"), QStringLiteral("server.csr")}) &&
           openssl(folder,
                   {QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
                    QStringLiteral("server.csr"), QStringLiteral("-CA"), QStringLiteral("ca.pem"),
                    QStringLiteral("-CAkey"), QStringLiteral("ca.key"),
                    QStringLiteral("-CAcreateserial"), QStringLiteral("-days"), QStringLiteral("2"),
                    QStringLiteral("-extfile"), QStringLiteral("san.ext"), QStringLiteral("-out"),
                    QStringLiteral("server.pem")});
}

} // namespace

bool MosquittoBroker::makeCertificateAuthority(const QString& folder) {
    // With -x509, req writes a self-signed certificate instead of a signing request.
    return openssl(folder, QStringList{QStringLiteral("req"), QStringLiteral("-x509")} +
                               newKey(QStringLiteral("ca.key")) +
                               QStringList{QStringLiteral("-subj"), QStringLiteral("/CN=Test CA"),
                                           QStringLiteral("-days"), QStringLiteral("2"),
                                           QStringLiteral("-out"), QStringLiteral("ca.pem")});
}

QString MosquittoBroker::caFile() const {
    // Only a path: start() creates the file for Transport::Tls alone.
    return m_dir.filePath(QStringLiteral("ca.pem"));
}

MosquittoBroker::~MosquittoBroker() {
    kill();
}

bool MosquittoBroker::start(Transport transport) {
    QTcpServer probe;
    if (!m_dir.isValid() || !probe.listen(QHostAddress::LocalHost, 0))
        return false;
    // Listening on port 0 made the system pick a free port. The number is read before close(),
    // after which serverPort() would give 0, and the probe must be closed for the broker to bind
    // the port.
    m_port = probe.serverPort();
    probe.close();
    const QString passwords = m_dir.filePath(QStringLiteral("passwords"));
    // -c creates the file afresh and -b takes the password from the command line instead of
    // prompting. execute() returns a negative number when the program is missing or crashes, so
    // the test against 0 covers that too.
    if (QProcess::execute(QStringLiteral("mosquitto_passwd"),
                          {QStringLiteral("-b"), QStringLiteral("-c"), passwords,
                           QLatin1StringView(kUser), QLatin1StringView(kPassword)}) != 0)
        return false;
#ifdef Q_OS_UNIX
    // Started as root, the broker would become the user "mosquitto", who may not read our
    // temporary folder: it stays the user who runs the test.
    const passwd* user = ::getpwuid(::getuid());
    // getpwuid() returns null for a user id without a passwd entry.
    const QString userName = QString::fromLocal8Bit(user ? user->pw_name : "");
#else
    const QString userName = qEnvironmentVariable("USERNAME");
#endif
    QByteArray config = QStringLiteral("listener %1 127.0.0.1\n"
                                       "allow_anonymous false\n"
                                       "password_file %2\n"
                                       "persistence false\n"
                                       "user %3\n")
                            .arg(m_port)
                            .arg(passwords, userName)
                            .toUtf8();
    // These options belong to the listener named above them, so they are appended after its line.
    // The password is still required over TLS.
    if (transport == Transport::Tls) {
        if (!makeCertificateAuthority(m_dir.path()) || !makeServerCertificate(m_dir.path()))
            return false;
        config += QStringLiteral("cafile %1\ncertfile %2\nkeyfile %3\n")
                      .arg(caFile(), m_dir.filePath(QStringLiteral("server.pem")),
                           m_dir.filePath(QStringLiteral("server.key")))
                      .toUtf8();
    }
    return writeFile(m_dir.filePath(QStringLiteral("mosquitto.conf")), config) && launch();
}

bool MosquittoBroker::launch() {
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.start(QStringLiteral("mosquitto"),
                    {QStringLiteral("-c"), m_dir.filePath(QStringLiteral("mosquitto.conf"))});
    if (!m_process.waitForStarted(kStartMs))
        return false;
    // A started process is not yet a listening one, so success means that a connection was
    // accepted. On a timeout the process is left running until kill() or the destructor ends it.
    const QDeadlineTimer deadline(kStartMs);
    while (!deadline.hasExpired()) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, quint16(m_port));
        if (socket.waitForConnected(200))
            return true;
        if (m_process.state() == QProcess::NotRunning)
            return false;
        // A refused loopback connection fails at once; the pause keeps the loop from spinning.
        QThread::msleep(50);
    }
    return false;
}

void MosquittoBroker::kill() {
    // Makes a second call harmless, such as the destructor's after a test has killed the broker.
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.kill();
    // QProcess refuses to start while its previous process is still running, so restart() depends
    // on this wait.
    m_process.waitForFinished(kStartMs);
}

bool MosquittoBroker::restart() {
    kill();
    return launch();
}

QByteArray MosquittoBroker::bridgeConfig(const QString& head, const QString& password) const {
    // An empty password selects the right one, so a test of a refused login has to pass some other
    // non-empty text.
    return QStringLiteral("host = 127.0.0.1\nport = %1\nusername = %2\npassword = %3\n"
                          "head = %4\nposition_interval_ms = 0\n")
        .arg(m_port)
        .arg(QLatin1StringView(kUser), password.isEmpty() ? QLatin1StringView(kPassword) : password,
             head)
        .toUtf8();
}

bool MosquittoBroker::publish(const QString& topic, const QByteArray& payload, Publish how,
                              int qos) const {
    const bool perLine = how == Publish::PerLine;
    // A command line holds no more than about 128 kB an argument: larger payloads go through
    // standard input.
    constexpr qsizetype kLongestArgument = 32 * 1024;
    // A payload of 40000 bytes exceeds 32768 and goes through standard input, one of 100 bytes
    // goes on the command line, and PerLine uses the input whatever the size.
    const bool fromInput = perLine || payload.size() > kLongestArgument;
    QProcess client;
    QStringList arguments{QStringLiteral("-h"), QStringLiteral("127.0.0.1"),
                          QStringLiteral("-p"), QString::number(m_port),
                          QStringLiteral("-u"), QLatin1StringView(kUser),
                          QStringLiteral("-P"), QLatin1StringView(kPassword),
                          QStringLiteral("-t"), topic,
                          QStringLiteral("-q"), QString::number(qos)};
    if (how == Publish::Retained)
        arguments << QStringLiteral("-r");
    // PerLine is tested first, so an empty payload there publishes nothing, while in the other
    // modes -n sends one message of zero length.
    if (perLine)
        arguments << QStringLiteral("-l");
    else if (payload.isEmpty())
        arguments << QStringLiteral("-n");
    else if (fromInput)
        arguments << QStringLiteral("-s");
    else
        arguments << QStringLiteral("-m") << QString::fromUtf8(payload);
    client.start(QStringLiteral("mosquitto_pub"), arguments);
    if (fromInput) {
        client.write(payload);
        // The end of input tells mosquitto_pub that the message or the list of lines is complete;
        // without it the client would keep reading until the wait below ran out.
        client.closeWriteChannel();
    }
    return client.waitForFinished(30000) && client.exitCode() == 0;
}
