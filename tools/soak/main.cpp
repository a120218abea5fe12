// orvane-soak: random operator actions on the whole program against orvane-board-sim for N
// minutes, then a table of figures (memory, CPU, event-loop delays, saves). Exit code 0 when
// the window never got stuck and every save was whole, 1 otherwise, 2 on a usage mistake.

#include "SoakRun.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDateTime>
#include <cstdio>

namespace {

// The headless platform says, for every window raised, that it cannot raise it: noise in an
// hour's log.
void dropPlatformNoise(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtWarningMsg && text.startsWith(u"This plugin does not support"))
        return;
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
}

} // namespace

int main(int argc, char** argv) {
    qInstallMessageHandler(dropPlatformNoise);
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Soak the controller against the simulator."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("minutes"),
                                 QStringLiteral("how long (may be a fraction)"));
    const QCommandLineOption seedOption(QStringLiteral("seed"), QStringLiteral("random seed"),
                                        QStringLiteral("n"));
    parser.addOption(seedOption);
    parser.process(app);
    bool ok = false;
    const double minutes = parser.positionalArguments().value(0).toDouble(&ok);
    if (parser.positionalArguments().size() != 1 || !ok || minutes <= 0) {
        std::fprintf(stderr, "usage: orvane-soak MINUTES [--seed N]\n");
        return 2;
    }
    const unsigned seed = parser.isSet(seedOption)
                              ? parser.value(seedOption).toUInt()
                              : static_cast<unsigned>(QDateTime::currentMSecsSinceEpoch());
    SoakRun run(std::chrono::seconds(static_cast<long long>(minutes * 60)), seed);
    if (!run.start()) {
        std::fprintf(stderr, "orvane-soak: the simulated board could not be reached\n");
        return 1;
    }
    QObject::connect(&run, &SoakRun::finished, &app, &QCoreApplication::quit);
    app.exec();
    std::printf("%s\n", qPrintable(run.figures()));
    return run.passed() ? 0 : 1;
}
