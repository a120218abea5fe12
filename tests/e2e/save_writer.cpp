// orvane-save-writer DIR: rewrites DIR/setup.res and DIR/settings.ovs over and over, each
// time whole and valid, until it is killed. The atomic-save test kills it at random moments.

#include "settings/SettingsFile.h"
#include "settings/SetupFile.h"

#include <QCoreApplication>
#include <QDir>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    SettingsFile::Values values{};
    for (int round = 0;; ++round) {
        const int v = round % 200;
        SetupFile::write(dir.filePath(QStringLiteral("setup.res")), {1, v, 220, v, 220});
        values.fill(v);
        SettingsFile::save(dir.filePath(QStringLiteral("settings.ovs")), values);
    }
}
