// The upload of a settings file's configuration: every step is a send; what the session's
// configuration takes is the display's to show. A stop asked for ends it before the next
// command.

#include "SessionBoard.h"
#include "settings/ConfigurationUpload.h"

#include <QtTest>

class TestConfigurationUpload : public QObject {
    Q_OBJECT

private slots:
    void stepsSendWithoutWritingTheModel() {
        SessionBoard bench;
        BoardSession& session = bench.session;
        BoardModel& board = bench.board;
        // A board running a sweep: no operator's hand could set these now.
        session.configuration().setMode(2);
        BoardConfiguration file;
        file.mode = 1;
        file.nodeCount = 4;
        file.responseMask = 0x21;
        const HeadConfiguration::Setting pan = HeadConfiguration::Setting::PanSpeed;
        file.panSpeed = 20;
        ConfigurationUpload::Progress unwatched;

        const ConfigurationUpload::Result result =
            ConfigurationUpload::run(session.link(), session.commands(), file, unwatched);

        QVERIFY(!result.boardLost);
        const QList<QByteArray> wire = board.receivedLines();
        for (const QByteArray line : {"S20", "M1", "N4", "R33", "G0"})
            QVERIFY2(wire.contains(line), line.constData());
        const HeadConfiguration& model = session.configuration();
        QCOMPARE(model.nodeCount(), 0);
        QCOMPARE(model.mode(), 2);
        QCOMPARE(model.responseMask(), 0);
        QCOMPARE(model.setting(pan), HeadConfiguration::kStartSpeed);
    }

    void aStopEndsTheUploadBeforeTheNextCommand() {
        SessionBoard bench;
        BoardSession& session = bench.session;
        BoardModel& board = bench.board;
        // Stops once the file's first six values (mode to tilt speed) are on the board.
        struct StopAfterTheHead final : ConfigurationUpload::Progress {
            void reached(int values) override { stop = values >= 6; }
            bool stopRequested() override { return stop; }
            bool stop = false;
        } progress;
        BoardConfiguration file;
        file.nodeCount = 4;

        const ConfigurationUpload::Result result =
            ConfigurationUpload::run(session.link(), session.commands(), file, progress);

        QVERIFY(result.stopped);
        QVERIFY(!result.boardLost);
        // The head's values went out, no node's.
        const QList<QByteArray> wire = board.receivedLines();
        QCOMPARE(wire.last(), QByteArray("R0"));
        QVERIFY(wire.contains("N4"));
        for (const QByteArray& line : wire)
            QVERIFY2(!line.startsWith('A') && !line.startsWith('P'), line.constData());
    }
};

QTEST_GUILESS_MAIN(TestConfigurationUpload)
#include "tst_configurationupload.moc"
