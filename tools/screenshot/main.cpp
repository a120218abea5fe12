// orvane-screenshot FILE.png: renders the main window as the operator sees it after pressing
// Done on COM 1 with the simulated board attached, and saves it. Runs headless.

#include "SessionBench.h"
#include "mainwindow/MainWindow.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QPixmap>
#include <cstdio>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: orvane-screenshot FILE.png\n");
        return 2;
    }
    const QString output = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    SessionBench bench;
    bench.done(1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    MainWindow* window = bench.session.mainWindow();
    if (window == nullptr) {
        std::fprintf(stderr, "orvane-screenshot: the main window did not open\n");
        return 1;
    }
    window->show();
    QCoreApplication::processEvents();
    if (!window->grab().save(output)) {
        std::fprintf(stderr, "orvane-screenshot: cannot write %s\n", qPrintable(output));
        return 1;
    }
    std::printf("%s\n", qPrintable(output));
    return 0;
}
