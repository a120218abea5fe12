// Settings files: Save's 40 lines, Open's upload to the board, its refusal of a bad file before
// anything changes, the failures of both, and a round trip through both.

#include "FileMenu.h"
#include "FullFilesystem.h"
#include "MenuClick.h"
#include "SessionBench.h"
#include "WindowBench.h"
#include "link/Command.h"
#include "mainwindow/OpenProgress.h"
#include "mainwindow/PirGrid.h"
#include "mainwindow/SpeedInput.h"
#include "mainwindow/StatusPanels.h"
#include "mainwindow/TopBar.h"
#include "map/GlyphLabel.h"
#include "map/LimitStrip.h"
#include "map/MapWidget.h"
#include "settings/SettingsFile.h"
#include "settings/SetupFile.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Tests how the window's settings are written to a file and how such a file is read back and sent
// to the board. Files are built as text by the helpers or written by Save, and go through FileMenu
// on a bench whose port, clock, dialogs and host record what happened. Most checks then compare
// three things: the commands on the wire, the messages shown to the operator, and the state of the
// window and configuration. Reading comes before sending, so a refused file must leave the wire
// empty, while a lost board or a cancel can stop an upload halfway. The last test joins both
// directions by saving from one window and opening in a second.
QByteArray readAll(const QString& path) {
    QFile file(path);
    // A file that cannot be opened reads as empty, the same as an empty file, so tests that
    // compare contents before and after first make sure there was something to compare.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Opening for writing truncates, so a name used again by the next data row holds just the new
// content. Without the Text flag the line ends reach the disk as given.
void writeFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// Reads numbers leniently for checking: "6\r\n" splits into "6\r" and an empty tail; the tail is
// skipped and trimming takes the "\r", giving 6. Text that is no number would count as 0.
QList<int> linesOf(const QByteArray& content) {
    QList<int> values;
    for (const QByteArray& line : content.split('\n')) {
        if (!line.isEmpty())
            values << line.trimmed().toInt();
    }
    return values;
}

// A file with every node on its own place, pan 10 + 10n and tilt 20 + n.
QByteArray settingsText(int mode, int panSpeed, int dwell, int mask, int count, int tiltSpeed,
                        std::array<int, 4> limits = {220, 30, 210, 40}) {
    SettingsFile::Values values{};
    const std::array<int, 6> head{mode, panSpeed, dwell, mask, count, tiltSpeed};
    std::copy(head.begin(), head.end(), values.begin());
    for (int n = 0; n < SettingsFile::kNodes; ++n) {
        values[6 + 2 * n] = 10 + 10 * n;
        values[7 + 2 * n] = 20 + n;
    }
    // In the file a maximum comes before its minimum: pan max, pan min, tilt max, tilt min.
    // ServoLimits is written the other way round, so 220, 30, 210, 40 here is {30, 220, 40, 210}
    // in the checks.
    std::copy(limits.begin(), limits.end(), values.begin() + 36);
    return SettingsFile::format(values);
}

} // namespace

using namespace std::chrono_literals;

class TestSettingsFiles : public QObject {
    Q_OBJECT

private:
    // Each test function has its own bench but shares this folder, hence the different file names;
    // it is deleted with the test object.
    QTemporaryDir m_dir;
    QString path(const char* name) const { return m_dir.filePath(QLatin1StringView(name)); }

private slots:
    void saveWritesTheWorkedExample() {
        WindowBench bench;
        // The settings first: Stepping Action takes them from the operator's hand.
        bench.parts.fmeTopBar().dwell()->box()->setText(QStringLiteral("10"));
        // Response box 0 is bit 0 of the mask, which gives the 1 on the fourth line.
        bench.parts.fmePIRs().responseBox(0)->setChecked(true);
        bench.parts.fmeTopBar().modeList()->setCurrentIndex(1);
        bench.configuration.setNodeCount(8);
        for (int n = 0; n < SettingsFile::kNodes; ++n)
            bench.configuration.setNode(n, {n * 17, 255 - n * 17});
        // Replaces the (0, 255) the loop gave node 0. Node 1 keeps (17, 238), so the two nodes
        // checked below differ in both axes.
        bench.configuration.setNode(0, {100, 40});
        FileMenu::save(bench.window, bench.dialogs, path("example.ovs"));
        const QByteArray content = readAll(path("example.ovs"));
        // Mode 1, pan speed 127, dwell 10, mask 1, count 8, tilt speed 127, then nodes 0 and 1.
        // Both speeds are the untouched values of a new window.
        QVERIFY(
            content.startsWith("1\r\n127\r\n10\r\n1\r\n8\r\n127\r\n100\r\n40\r\n17\r\n238\r\n"));
        QVERIFY(content.endsWith("\r\n220\r\n30\r\n220\r\n30\r\n"));
        QCOMPARE(content.count("\r\n"), 40);
        // The same count as for "\r\n" means that no line ends in a bare line feed.
        QCOMPARE(content.count('\n'), 40);
        QVERIFY(bench.dialogs.messages.isEmpty());
    }

    void saveBeforeAnyChoiceWritesMinusOneAndZero() {
        WindowBench bench;
        FileMenu::save(bench.window, bench.dialogs, path("fresh.ovs"));
        const QList<int> lines = linesOf(readAll(path("fresh.ovs")));
        QCOMPARE(lines.size(), 40);
        // With no mode chosen the list's index is -1, and that is written as it is; Open accepts
        // it again and sends no mode for it.
        QCOMPARE(lines[0], -1);
        QCOMPARE(lines[4], 0);
    }

    // A speed or dwell box emptied by the operator holds no number: the Save fails with the
    // message of a value that is not a whole number, and an earlier file keeps what it held.
    void saveWithAnEmptiedBoxFailsAndKeepsTheEarlierFile() {
        WindowBench bench;
        FileMenu::save(bench.window, bench.dialogs, path("emptied.ovs"));
        const QByteArray before = readAll(path("emptied.ovs"));
        // Guards the comparison further down: had the first Save failed, two empty readings would
        // match and prove nothing.
        QVERIFY(!before.isEmpty());
        QLineEdit* tilt = bench.parts.fmeTopBar().tilt()->box();
        tilt->setFocus();
        tilt->selectAll();
        QTest::keyClicks(tilt, QStringLiteral("12.5"));
        tilt->selectAll();
        // The box has to be emptied by keys, as the operator would do it, because that is the case
        // under test; setText takes another way in.
        QTest::keyClick(tilt, Qt::Key_Backspace);
        QVERIFY(tilt->text().isEmpty());
        FileMenu::save(bench.window, bench.dialogs, path("emptied.ovs"));
        QCOMPARE(bench.dialogs.messages.size(), 1);
        QCOMPARE(bench.dialogs.messages[0].text,
                 QStringLiteral("Error 13 in saving file: Type mismatch: a value is not a whole "
                                "number"));
        QCOMPARE(readAll(path("emptied.ovs")), before);
        // A number typed again: the Save goes through.
        QTest::keyClicks(tilt, QStringLiteral("30"));
        FileMenu::save(bench.window, bench.dialogs, path("emptied.ovs"));
        // Messages pile up in the list, so a size still at 1 means that this Save added none.
        QCOMPARE(bench.dialogs.messages.size(), 1);
        // Value 5, the sixth line, is the tilt speed.
        QCOMPARE(linesOf(readAll(path("emptied.ovs")))[5], 30);
    }

    void failedSaveLeavesTheEarlierFileUntouched() {
        FullFilesystem full;
        // Mounting a small filesystem may not be possible on this machine; the reason comes back
        // as text and the test is skipped, not failed.
        if (const QString why = full.mount(); !why.isEmpty())
            QSKIP(qPrintable(why));
        const QString kept = full.filePath(QStringLiteral("kept.ovs"));
        // The earlier file must be in place before the filesystem is filled, since afterwards
        // there is no room to write it.
        writeFile(kept, "earlier content\r\n");
        QVERIFY(full.fill());
        WindowBench bench;
        FileMenu::save(bench.window, bench.dialogs, kept);
        QCOMPARE(readAll(kept), QByteArray("earlier content\r\n"));
        QCOMPARE(bench.dialogs.messages.size(), 1);
        QVERIFY(bench.dialogs.messages[0].text.startsWith(QStringLiteral("Error ")));
        QCOMPARE(bench.dialogs.messages[0].icon, UserDialogs::Icon::None);
        QCOMPARE(bench.dialogs.messages[0].title, QStringLiteral("Orvane Controller"));

        FileMenu::save(bench.window, bench.dialogs,
                       m_dir.filePath(QStringLiteral("no/folder/x.ovs")));
        // The message of the full filesystem is still first in the list, so the new one is read
        // from the end.
        QCOMPARE(bench.dialogs.messages.last().text,
                 QStringLiteral("Error 76 in saving file: Path not found"));
    }

    // Failures any user meets, root included: the operator is told, and neither what stood in
    // the way nor the window's configuration is lost (a later save writes it whole).
    void saveThatCannotBeMadeTellsTheOperatorAndLosesNothing_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("message");
        QTest::newRow("folder's place taken by a file")
            << "in-the-way/x.ovs"
            << "Error 76 in saving file: Path not found";
        QTest::newRow("file's place taken by a folder")
            << "in-the-way"
            << "Error 75 in saving file: Path/File access error";
    }
    void saveThatCannotBeMadeTellsTheOperatorAndLosesNothing() {
        QFETCH(QString, target);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString inTheWay = dir.filePath(QStringLiteral("in-the-way"));
        // The target tells the row's case: "in-the-way/x.ovs" needs a folder where a file stands,
        // while plain "in-the-way" names a file where a folder stands.
        const bool folder = !target.contains(u'/');
        if (folder) {
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("in-the-way")));
            // A file inside shows that the folder keeps its content, not just its name.
            writeFile(inTheWay + QStringLiteral("/inside.ovs"), "earlier content\r\n");
        } else {
            writeFile(inTheWay, "earlier content\r\n");
        }
        WindowBench bench;
        bench.configuration.setNodeCount(6);

        FileMenu::save(bench.window, bench.dialogs, dir.filePath(target));

        QCOMPARE(bench.dialogs.messages.size(), 1);
        QCOMPARE(bench.dialogs.messages[0].text, message);
        QCOMPARE(bench.dialogs.messages[0].title, QStringLiteral("Orvane Controller"));
        QCOMPARE(QFileInfo(inTheWay).isDir(), folder);
        QCOMPARE(readAll(folder ? inTheWay + QStringLiteral("/inside.ovs") : inTheWay),
                 QByteArray("earlier content\r\n"));
        // The obstacle must be the only entry left, so a failed Save may not leave a partial or
        // temporary file beside it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList{QStringLiteral("in-the-way")});
        FileMenu::save(bench.window, bench.dialogs, dir.filePath(QStringLiteral("then.ovs")));
        QCOMPARE(bench.dialogs.messages.size(), 1);
        // The count of 6 was set before the failed Save and must still be in the configuration for
        // the next one.
        QCOMPARE(linesOf(readAll(dir.filePath(QStringLiteral("then.ovs"))))[4], 6);
    }

    // A name typed without a suffix is saved as a settings file Open offers again.
    void saveSuggestsTheSettingsSuffix() {
        WindowBench bench;
        FileMenu::save(bench.window, bench.dialogs, path("desk"));
        QCOMPARE(bench.dialogs.defaultSuffixes, QStringList{QStringLiteral("ovs")});
        // The name as typed must not exist as well: the suffix is added before the file is made,
        // not in a second copy.
        QVERIFY(!QFileInfo::exists(path("desk")));
        QCOMPARE(linesOf(readAll(path("desk.ovs"))).size(), SettingsFile::kLines);
    }

    void cancelledDialogsDoNothing() {
        // No path is queued for either dialog, which the bench answers as a cancel.
        WindowBench bench;
        MenuClick::pick(bench.window, QStringLiteral("mnuFile"), QStringLiteral("mnuFSave"));
        MenuClick::pick(bench.window, QStringLiteral("mnuFile"), QStringLiteral("mnuFOpen"));
        // Two recorded filters prove that both dialogs were really opened, so the empty wire below
        // comes from the cancel.
        QCOMPARE(bench.dialogs.filters,
                 (QStringList{"Orvane Settings files(*.ovs)", "Orvane Settings files(*.ovs)"}));
        QVERIFY(bench.dialogs.messages.isEmpty());
        QVERIFY(bench.wire().isEmpty());
    }

    // A PIR raised and cleared while Open sends the file: the upload's exchanges read its
    // reports, which are told at once and shown at the first poll after the Open.
    void alarmDuringOpenIsToldAtOnceAndShownAtTheNextPoll() {
        WindowBench bench;
        writeFile(path("upload.ovs"), settingsText(0, 40, 7, 5, 6, 50));
        int lines = 0;
        // The port calls this for each write, which makes the number of commands the test's
        // timetable: input 2 goes up at the 10th and down at the 30th, both while the upload is
        // running.
        bench.port.onWrite = [&](QByteArrayView) {
            ++lines;
            // The same comparison serves as the new level: true at write 10, false at write 30.
            if (lines == 10 || lines == 30)
                bench.board.setPirInput(2, lines == 10, bench.clock.now());
        };
        QList<std::pair<int, Clock::Instant>> told;
        // The time is noted with the input, since the test must tell an alarm reported during the
        // upload from one reported at its end.
        connect(&bench.poll, &AlarmPoll::alarmArrived, this, [&](int input) {
            told.append({input, bench.clock.now()});
        });
        QSignalSpy ended(&bench.poll, &AlarmPoll::displayEnded);
        const Clock::Instant openedAt = bench.clock.now();
        FileMenu::open(bench.window, bench.dialogs, path("upload.ovs"));
        const Clock::Instant openEnded = bench.clock.now();
        // Time here is the bench's clock, so the upload counts as more than ten seconds without
        // the test waiting that long.
        QVERIFY(openEnded - openedAt > 10s);
        QCOMPARE(told.size(), 1);
        QCOMPARE(told[0].first, 2);
        QVERIFY(told[0].second < openEnded - 3s);

        bench.clock.advance(500ms);
        bench.poll.poll();
        // The board's input went down again long ago, yet the alarm must be shown for one poll, or
        // the operator would never see it in the window.
        QVERIFY(!bench.state.isAlarmClear());
        QCOMPARE(bench.state.reportedInputs(), QList<int>{2});
        QCOMPARE(bench.parts.get<QLabel>("lblALARM(2)").palette().color(QPalette::WindowText),
                 QColor(Qt::red));
        bench.clock.advance(500ms);
        bench.poll.poll();
        QVERIFY(bench.state.isAlarmClear());
        // One raise gives one report and one end: the polls after the Open must not announce again
        // what was told during it.
        QCOMPARE(ended.size(), 1);
        QCOMPARE(told.size(), 1);
    }

    void openUploadsInItsOrder() {
        WindowBench bench;
        writeFile(path("upload.ovs"), settingsText(2, 40, 7, 5, 6, 50));
        // The busy pointer stands over the window while the file is sent, and goes with it.
        const Qt::CursorShape pointerBefore = bench.window.cursor().shape();
        std::optional<Qt::CursorShape> pointerDuringTheOpen;
        bench.port.onWrite = [&](QByteArrayView) {
            // Only the first write sets the value, so it is the pointer at the start of the upload
            // that is compared.
            if (!pointerDuringTheOpen)
                pointerDuringTheOpen = bench.window.cursor().shape();
        };
        FileMenu::open(bench.window, bench.dialogs, path("upload.ovs"));
        bench.port.onWrite = nullptr;
        QCOMPARE(pointerDuringTheOpen, std::optional<Qt::CursorShape>(Qt::BusyCursor));
        QCOMPARE(bench.window.cursor().shape(), pointerBefore);
        // Speeds, dwell and mode go out first, and some of them a second time. The mask of 5 is
        // built box by box: R1 for box 0, then R5 when box 2 adds 4.
        QList<QByteArray> expected{"S40", "U50", "W7",  "M2", "M2", "S40",
                                   "W7",  "N6",  "U50", "R1", "R5"};
        // Each node takes three commands: the pan counted from the other side, the tilt as it is,
        // then the store. Node 12 at (130, 32) is sent as A125 and B32.
        for (int n = 0; n < SettingsFile::kNodes; ++n) {
            expected << "A" + QByteArray::number(255 - (10 + 10 * n))
                     << "B" + QByteArray::number(20 + n) << *Command::storeNode(n);
        }
        // The head is sent to node 0 only after the last node is taught, since teaching moves it
        // from node to node.
        expected << "G0";
        QCOMPARE(bench.wire(), expected);
        QVERIFY(bench.dialogs.messages.isEmpty());
        // The busy pointer belongs to the window; an application-wide override would stay in force
        // if it were not taken back.
        QVERIFY(QApplication::overrideCursor() == nullptr);

        const MapWidget& map = bench.parts.fmeNodes();
        QCOMPARE(map.mapPointOfNode(12), QPoint(130, 32));
        QCOMPARE(map.alarmNumber(12)->twipsTopLeft(), map.nodeMarker(12)->twipsTopLeft());
        QCOMPARE(map.line(MapWidget::Line::Sweep), QLineF(map.nodeCentre(13), map.nodeCentre(14)));
        // Marker 15 has no values of its own in the file and stands on node 0.
        QCOMPARE(map.nodeMarker(15)->twipsTopLeft(), map.nodeMarker(0)->twipsTopLeft());
        // The status bar shows the pan as the board gets it, 255 - 10 = 245, while the map shows
        // the file's 10.
        QCOMPARE(bench.parts.stbStatus().panelText(1), QStringLiteral("Pan: 245"));
        QCOMPARE(bench.parts.stbStatus().panelText(2), QStringLiteral(" Tilt:20"));
        QCOMPARE(bench.parts.stbStatus().panelText(3), QStringLiteral("Nodes: 6"));
        QCOMPARE(bench.configuration.workingLimits(), (ServoLimits{30, 220, 40, 210}));
        // Limits loaded from a file are committed as well, not just used in the window.
        QCOMPARE(bench.configuration.committedLimits(), (ServoLimits{30, 220, 40, 210}));
        // A map unit is 22 twips, so the limit of 210 is drawn at 4620.
        QCOMPARE(map.line(MapWidget::Line::LimitTiltMax).y1(), 210.0 * 22);
        QCOMPARE(bench.parts.fmeTiltAlter().maxValue()->text(), QStringLiteral("210"));
    }

    void openSendsPanEdgesInvertedAndBoundsTheSpeed() {
        WindowBench bench;
        // Values not set below stay 0, among them both minimum limits, so with 255 as maximum the
        // limits span the whole range.
        SettingsFile::Values values{};
        const QList<int> head{0, 300, 7, 0, 4, 50};
        std::copy(head.begin(), head.end(), values.begin());
        values[6] = 0;   // home at the left edge
        values[8] = 255; // step node 1 at the right edge
        values[36] = 255;
        values[38] = 255;
        writeFile(path("edges.ovs"), SettingsFile::format(values));
        FileMenu::open(bench.window, bench.dialogs, path("edges.ovs"));
        const QList<QByteArray> wire = bench.wire();
        // The speed first goes out as the file has it, 300; the box then holds it to 255, and from
        // there on the bounded value is sent.
        QCOMPARE(wire.first(), QByteArray("S300"));
        QCOMPARE(wire.mid(5, 3), (QList<QByteArray>{"S255", "S255", "W7"}));
        QVERIFY(wire.contains("A255"));
        // Pan 255 becomes 0 on the wire. Only node 1 has that pan, while A255 comes from the nodes
        // at pan 0.
        QVERIFY(wire.contains("A0"));
        QCOMPARE(bench.parts.fmeTopBar().pan()->box()->text(), QStringLiteral("255"));
    }

    void openRefusesABadFileBeforeChangingOrSendingAnything_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        // A file Open accepts; several rows below spoil one line of it, so the refusal can only
        // come from that line.
        const QByteArray whole = settingsText(2, 40, 7, 5, 6, 50);
        const QString outOfRange = "Error 6 in opening file: Overflow: a value is out of range";
        // The last line is node-free: it is the tilt minimum, 40. Cutting there leaves 39 lines,
        // and the message names the line that was expected.
        QTest::newRow("last line missing")
            << whole.left(whole.lastIndexOf("40\r\n"))
            << "Error 62 in opening file: Input past end of file (line 40 of broken.ovs)";
        QTest::newRow("mode 3")
            << settingsText(3, 40, 7, 0, 6, 50)
            << "Error 380 in opening file: Invalid property value: there is no such mode "
               "(line 1 of broken.ovs)";
        QTest::newRow("letters") << QByteArray("0\r\n40\r\nfast\r\n")
                                 << "Error 13 in opening file: Type mismatch: a value is not a "
                                    "whole number (line 3 of broken.ovs)";
        QTest::newRow("beyond 16 bits")
            << QByteArray("0\r\n70000\r\n") << outOfRange + " (line 2 of broken.ovs)";
        // Digits too many for any integer type are still a number, so this is an overflow and not
        // a type mismatch.
        QTest::newRow("beyond 64 bits") << QByteArray("0\r\n99999999999999999999999\r\n")
                                        << outOfRange + " (line 2 of broken.ovs)";
        QByteArray homePan = whole;
        homePan.replace("\r\n10\r\n20\r\n", "\r\n-45\r\n20\r\n"); // node 0's pan
        QTest::newRow("node pan -45") << homePan << outOfRange + " (line 7 of broken.ovs)";
        QByteArray stepTilt = whole;
        stepTilt.replace("\r\n20\r\n21\r\n", "\r\n20\r\n300\r\n"); // node 1's tilt
        QTest::newRow("node tilt 300 on line 10")
            << stepTilt << outOfRange + " (line 10 of broken.ovs)";
        QTest::newRow("limit 5000") << settingsText(0, 40, 7, 0, 6, 50, {5000, 30, 210, 40})
                                    << outOfRange + " (line 37 of broken.ovs)";
        QTest::newRow("pan min above pan max on line 38")
            << settingsText(0, 40, 7, 0, 6, 50, {20, 240, 210, 40})
            << "Error 380 in opening file: Invalid property value: a minimum limit is above its "
               "maximum (line 38 of broken.ovs)";
        QTest::newRow("tilt limit -1") << settingsText(0, 40, 7, 0, 6, 50, {220, 30, 210, -1})
                                       << outOfRange + " (line 40 of broken.ovs)";
        // A mask names eight response boxes: one rule with the nodes, no silent wrap to R251.
        QTest::newRow("mask -5") << settingsText(0, 40, 7, -5, 6, 50)
                                 << outOfRange + " (line 4 of broken.ovs)";
        QTest::newRow("mask 256") << settingsText(0, 40, 7, 256, 6, 50)
                                  << outOfRange + " (line 4 of broken.ovs)";
    }

    // An editor that saves with a UTF-8 byte-order mark: the file is the same file.
    void openReadsAFileWithAByteOrderMark() {
        WindowBench bench;
        writeFile(path("marked.ovs"), "\xEF\xBB\xBF" + settingsText(0, 40, 7, 5, 6, 50));
        FileMenu::open(bench.window, bench.dialogs, path("marked.ovs"));
        // value(0) gives an empty message when the list is empty, where an index would be out of
        // range.
        QVERIFY2(bench.dialogs.messages.isEmpty(),
                 qPrintable(bench.dialogs.messages.value(0).text));
        QVERIFY(bench.wire().contains("R5"));
    }

    // The whole file is checked first: a bad line anywhere leaves the board and every control,
    // the limit boxes included, as they were.
    void openRefusesABadFileBeforeChangingOrSendingAnything() {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        WindowBench bench;
        const WindowParts& parts = bench.parts;
        writeFile(path("broken.ovs"), content);
        // Takes down as text what the operator sees, together with the mask and the nodes' places,
        // so that one comparison before and after covers them and a difference is readable in the
        // output.
        const auto shown = [&] {
            QStringList texts{QString::number(parts.fmeTopBar().modeList()->currentIndex()),
                              parts.fmeTopBar().pan()->box()->text(),
                              parts.fmeTopBar().tilt()->box()->text(),
                              parts.fmeTopBar().dwell()->box()->text(),
                              QString::number(bench.configuration.responseMask()),
                              parts.stbStatus().panelText(3)};
            for (int n = 0; n < SettingsFile::kNodes; ++n) {
                const QPoint point = parts.fmeNodes().mapPointOfNode(n);
                texts << QStringLiteral("%1,%2").arg(point.x()).arg(point.y());
            }
            return texts;
        };
        const QStringList before = shown();
        const QLineF tiltMax = parts.fmeNodes().line(MapWidget::Line::LimitTiltMax);

        FileMenu::open(bench.window, bench.dialogs, path("broken.ovs"));
        QCOMPARE(bench.dialogs.messages.size(), 1);
        QCOMPARE(bench.dialogs.messages[0].text, message);
        QCOMPARE(bench.dialogs.messages[0].icon, UserDialogs::Icon::None);
        QCOMPARE(bench.wire(), QList<QByteArray>{});
        QCOMPARE(shown(), before);
        // The limits a new window starts with. Several rows carry 220, 30, 210, 40, so limits
        // taken over too early would show here as 40 and 210 on the tilt.
        QCOMPARE(bench.configuration.workingLimits(), (ServoLimits{30, 220, 30, 220}));
        // The host was not asked to save the setup, so the refusal leaves the disk alone too.
        QCOMPARE(bench.host.commits, 0);
        QCOMPARE(parts.fmeNodes().line(MapWidget::Line::LimitTiltMax), tiltMax);
        QVERIFY(QApplication::overrideCursor() == nullptr);
    }

    // A refused file leaves no reversed limits behind for Done to commit or Save to write.
    void refusedOpenLeavesNothingReversedForDoneOrSave() {
        SessionBench bench;
        bench.done(1);
        MainWindow& window = *bench.session.mainWindow();
        // Pan maximum 20 below pan minimum 30: reversed, though both values are in range.
        writeFile(path("reversed.ovs"), settingsText(0, 40, 7, 0, 6, 50, {20, 30, 210, 40}));
        FileMenu::open(window, bench.dialogs, path("reversed.ovs"));
        QCOMPARE(bench.dialogs.messages.size(), 1);
        QVERIFY(bench.dialogs.messages[0].text.endsWith(u"(line 38 of reversed.ovs)"));

        FileMenu::setup(window);
        bench.done(1);
        // Done writes the working limits to the setup file, so limits taken from the refused file
        // would appear here as 20.
        QCOMPARE(readAll(SetupFile::fileName()), QByteArray("1,30,220,30,220\r\n"));
        FileMenu::save(window, bench.dialogs, path("after.ovs"));
        const SettingsFile::Reading saved = SettingsFile::read(path("after.ovs"));
        // Reading gives either a configuration or an error; the check must come before std::get,
        // which throws on the other one.
        QVERIFY(std::holds_alternative<BoardConfiguration>(saved));
        QCOMPARE(std::get<BoardConfiguration>(saved).limits, (ServoLimits{30, 220, 30, 220}));
        QCOMPARE(bench.dialogs.messages.size(), 1);
    }

    void openSendsOnlyAModeAndACountTheWindowCouldSet_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("count");
        QTest::addColumn<QByteArrayList>("present");
        QTest::addColumn<QByteArrayList>("absent");
        QTest::newRow("count 6 sent") << 2 << 6 << QByteArrayList{"M2", "N6"} << QByteArrayList{};
        // Such a count is no reason to refuse the file: it is shown in the window but not sent to
        // the board.
        QTest::newRow("count 0 not sent") << 2 << 0 << QByteArrayList{"M2"} << QByteArrayList{"N0"};
        QTest::newRow("count 12 not sent")
            << 2 << 12 << QByteArrayList{"M2"} << QByteArrayList{"N12"};
        QTest::newRow("count -3 not sent")
            << 2 << -3 << QByteArrayList{"M2"} << QByteArrayList{"N-3"};
        // M1 is in the list as well: the mode the window was already in must not be sent again on
        // behalf of the file.
        QTest::newRow("mode -1 sends no mode")
            << -1 << 4 << QByteArrayList{"N4"} << QByteArrayList{"M-1", "M0", "M1", "M2"};
    }

    void openSendsOnlyAModeAndACountTheWindowCouldSet() {
        QFETCH(int, mode);
        QFETCH(int, count);
        QFETCH(QByteArrayList, present);
        QFETCH(QByteArrayList, absent);
        WindowBench bench;
        bench.parts.fmeTopBar().modeList()->setCurrentIndex(1); // Stepping Action before
        // The choice above sends commands of its own, and an M1 left on the wire would spoil the
        // row that expects none.
        bench.settle();
        writeFile(path("counts.ovs"), settingsText(mode, 40, 7, 0, count, 50));
        FileMenu::open(bench.window, bench.dialogs, path("counts.ovs"));
        QVERIFY(bench.dialogs.messages.isEmpty());
        for (const QByteArray& line : present)
            QVERIFY2(bench.wire().contains(line), line.constData());
        for (const QByteArray& line : absent)
            QVERIFY2(!bench.wire().contains(line), line.constData());
        // A mode of -1 leaves the list on the Stepping Action chosen before; any other value in
        // the rows is taken over.
        QCOMPARE(bench.parts.fmeTopBar().modeList()->currentIndex(), mode == -1 ? 1 : mode);
        QVERIFY(bench.state.mode() != OperatingState::kDirectControl);
        QCOMPARE(bench.parts.stbStatus().panelText(3), QStringLiteral("Nodes: %1").arg(count));
    }

    void lineEndsAndSignsAreReadAsInSetupRes() {
        WindowBench bench;
        QByteArray text = settingsText(1, 40, 7, 0, 6, 50);
        text.replace("\r\n", "\r");
        text.replace("\r40\r", "\r+40\r");
        writeFile(path("cr.ovs"), text);
        FileMenu::open(bench.window, bench.dialogs, path("cr.ovs"));
        QVERIFY(bench.dialogs.messages.isEmpty());
        QCOMPARE(bench.parts.fmeTopBar().pan()->box()->text(), QStringLiteral("40"));
        QCOMPARE(bench.wire().last(), QByteArray("G0"));
    }

    void openNoticesALostBoardWithinOneReplyWait() {
        WindowBench bench;
        writeFile(path("lost.ovs"), settingsText(1, 40, 7, 0, 6, 50));
        int writes = 0;
        Clock::Instant lostAt{};
        bench.port.onWrite = [&](QByteArrayView) {
            if (++writes == 12) { // the cable is pulled while node 0 is taught
                // Hanging up from inside the write puts the loss in the middle of an exchange,
                // with the link already committed to a reply.
                bench.port.hangUp();
                lostAt = bench.clock.now();
            }
        };
        FileMenu::open(bench.window, bench.dialogs, path("lost.ovs"));
        // The "B" written into the dead port still ends on the rest of the reply to "A"; the
        // "E" after it is the first to wait, and the last.
        QVERIFY(bench.clock.now() - lostAt <
                DeviceLink::kReplyWait + DeviceLink::kCommandPause + 10ms);
        QVERIFY(bench.link.isDisconnected());
        // The window is never shown in this test, so isVisible() would be false whatever the
        // label's state; isVisibleTo() asks whether it would appear with the window.
        QVERIFY(bench.parts.get<QLabel>("lblDisCon").isVisibleTo(&bench.window));
        QCOMPARE(bench.dialogs.messages.size(), 1);
        QCOMPARE(bench.dialogs.messages[0].icon, UserDialogs::Icon::Error);
        QVERIFY2(bench.dialogs.messages[0].text.startsWith(
                     u"The Orvane Module stopped answering while the settings file was sent: "
                     u"7 commands were answered"),
                 qPrintable(bench.dialogs.messages[0].text));
        // After the loss the upload ends instead of trying the remaining nodes, each of which
        // would cost another wait.
        QCOMPARE(writes, 12);
        QVERIFY(QApplication::overrideCursor() == nullptr);
    }

    // Cancel in the progress dialog while node 0 is taught: the command in flight has its
    // answer, nothing more goes out, and the window keeps what was sent (as for a lost board);
    // meanwhile the operator's input reaches the progress dialog alone.
    void cancelDuringOpenStopsAfterTheCommandInFlight() {
        WindowBench bench;
        writeFile(path("long.ovs"), settingsText(1, 40, 7, 0, 6, 50));
        const QPoint node1Before = bench.parts.fmeNodes().mapPointOfNode(1);
        int writes = 0;
        // Stays at -1 if the handler never gets to the progress dialog, which the check after the
        // Open would show.
        int shownValues = -1;
        bench.port.onWrite = [&](QByteArrayView) {
            // The handler acts once, during the 12th write; the Open is then waiting inside the
            // link, so the clicks arrive in the middle of a command.
            if (++writes != 12)
                return;
            // What the link's wait hands the modal dialog: the operator's click on Cancel.
            auto* progress = bench.window.findChild<OpenProgress*>();
            QVERIFY(progress && progress->isVisible());
            // Read here because the dialog no longer exists when open() returns.
            shownValues = progress->valuesReached();
            // The operator's input goes to the progress alone: a relay toggle does nothing.
            QTest::mouseClick(bench.parts.fmeArrows().relayToggle(1), Qt::LeftButton);
            QTest::mouseClick(progress->cancelButton(), Qt::LeftButton);
        };

        FileMenu::open(bench.window, bench.dialogs, path("long.ovs"));

        QCOMPARE(writes, 12);
        // The six head values are done. Node 0 is still being taught, so its pan and tilt do not
        // count yet.
        QCOMPARE(shownValues, 6);
        QVERIFY(!bench.window.findChild<OpenProgress*>());
        QVERIFY(!bench.link.isDisconnected());
        QCOMPARE(bench.dialogs.messages.size(), 1);
        QCOMPARE(bench.dialogs.messages[0].icon, UserDialogs::Icon::Information);
        QCOMPARE(bench.dialogs.messages[0].text,
                 QStringLiteral("Opening the settings file was cancelled after 6 of 40 values: "
                                "8 commands were answered, the rest was not sent.\n"
                                "The window shows what the Orvane Module now holds."));
        QCOMPARE(bench.parts.fmeTopBar().pan()->box()->text(), QStringLiteral("40"));
        // Node 1 comes after the cancel, so its marker must stay where it was, while the pan speed
        // from the file is kept.
        QCOMPARE(bench.parts.fmeNodes().mapPointOfNode(1), node1Before);
        QVERIFY(!bench.parts.fmeArrows().relayToggle(1)->isChecked());
    }

    void failedCommitOfTheLoadedLimitsIsReportedAfterTheUpload() {
        WindowBench bench;
        // Makes the host's next commit fail with this text, without a real disk problem.
        bench.host.commitError = QStringLiteral("No space left on device");
        writeFile(path("commit.ovs"), settingsText(1, 40, 7, 0, 6, 50));
        FileMenu::open(bench.window, bench.dialogs, path("commit.ovs"));
        QCOMPARE(bench.host.errors,
                 QStringList{"The setup could not be saved in setup.res: No space left on device"});
        // G0 ends an upload, so the failed commit did not cut it short: the board has the settings
        // even though the setup file does not.
        QCOMPARE(bench.wire().last(), QByteArray("G0"));
    }

    void fileDialogsStartInTheWorkingDirectoryThenInTheLastFolder() {
        WindowBench bench;
        writeFile(path("there.ovs"), settingsText(1, 40, 7, 0, 6, 50));
        // Only Open gets a path. The Save after it is cancelled, but the folder it starts in is
        // recorded all the same.
        bench.dialogs.openPaths << path("there.ovs");
        MenuClick::pick(bench.window, QStringLiteral("mnuFile"), QStringLiteral("mnuFOpen"));
        MenuClick::pick(bench.window, QStringLiteral("mnuFile"), QStringLiteral("mnuFSave"));
        QCOMPARE(bench.dialogs.folders, (QStringList{QDir::currentPath(), m_dir.path()}));
    }

    void missingFileIsReported() {
        WindowBench bench;
        FileMenu::open(bench.window, bench.dialogs, path("nothing-here.ovs"));
        // The message carries the bare file name, without its folder.
        QCOMPARE(bench.dialogs.messages.value(0).text,
                 QStringLiteral("Error 53 in opening file: File not found (nothing-here.ovs)"));
        QVERIFY(bench.wire().isEmpty());
    }

    void openMakesNoPauseWhileDisconnected() {
        WindowBench bench;
        bench.link.setDisconnected(true);
        writeFile(path("quick.ovs"), settingsText(1, 40, 7, 255, 6, 50));
        const Clock::Instant start = bench.clock.now();
        FileMenu::open(bench.window, bench.dialogs, path("quick.ovs"));
        // Not one tick of the bench's clock may pass: with no board to answer, neither reply waits
        // nor pauses between commands are made. The commands are still written, down to the final
        // G0.
        QCOMPARE(bench.clock.now() - start, Clock::Duration(0));
        QCOMPARE(bench.wire().last(), QByteArray("G0"));
    }

    void savedAndOpenedGivesTheSameConfiguration_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("pan");
        QTest::addColumn<QString>("dwell");
        QTest::addColumn<int>("mask");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("tilt");
        QTest::newRow("direct, no responses") << 0 << "0"
                                              << "1" << 0 << "1"
                                              << "255";
        QTest::newRow("stepping, all responses") << 1 << "127"
                                                 << "10" << 255 << "8"
                                                 << "127";
        // The mask 0x5a is 64 + 16 + 8 + 2, boxes 1, 3, 4 and 6, so checked and unchecked boxes
        // are mixed.
        QTest::newRow("sweeping, some responses") << 2 << "255"
                                                  << "255" << 0x5a << "3"
                                                  << "0";
    }

    void savedAndOpenedGivesTheSameConfiguration() {
        QFETCH(int, mode);
        QFETCH(QString, pan);
        QFETCH(QString, dwell);
        QFETCH(int, mask);
        QFETCH(QString, count);
        QFETCH(QString, tilt);
        WindowBench first;
        const WindowParts& a = first.parts;
        // The settings first: a mode other than Direct Control takes them from the operator.
        a.fmeTopBar().pan()->box()->setText(pan);
        a.fmeTopBar().dwell()->box()->setText(dwell);
        a.fmeTopBar().tilt()->box()->setText(tilt);
        // Bit k of the mask is box k, here and in the check of the second window.
        for (int k = 0; k < PirGrid::kBoxes; ++k)
            a.fmePIRs().responseBox(k)->setChecked(mask & (1 << k));
        a.fmeTopBar().modeList()->setCurrentIndex(mode);
        first.configuration.setNodeCount(count.toInt());
        // The remainder keeps the points within 0 to 255 while the factors spread them. In the
        // sweeping row node 1 lies at (39, 143) and node 14 at (8, 64), so swapped axes or shifted
        // nodes would show.
        for (int n = 0; n < SettingsFile::kNodes; ++n)
            first.configuration.setNode(n, {(n * 37 + mode) % 256, (n * 53 + mask) % 256});
        // Four different numbers, in the order pan min, pan max, tilt min, tilt max, so a mix-up
        // with the file's order cannot go unnoticed.
        first.configuration.takeSetupLimits({5, 250, 15, 240});
        FileMenu::save(first.window, first.dialogs, path("trip.ovs"));

        // A new window with its own configuration: what matches the first one below can have come
        // only through the file.
        WindowBench second;
        const WindowParts& b = second.parts;
        FileMenu::open(second.window, second.dialogs, path("trip.ovs"));
        QVERIFY(second.dialogs.messages.isEmpty());
        QCOMPARE(b.fmeTopBar().modeList()->currentIndex(), mode);
        QCOMPARE(b.fmeTopBar().pan()->box()->text(), pan);
        QCOMPARE(b.fmeTopBar().dwell()->box()->text(), dwell);
        QCOMPARE(b.fmeTopBar().tilt()->box()->text(), tilt);
        QCOMPARE(second.configuration.responseMask(), mask);
        for (int k = 0; k < PirGrid::kBoxes; ++k)
            QCOMPARE(b.fmePIRs().isChecked(k), bool(mask & (1 << k)));
        QCOMPARE(b.stbStatus().nodeCountText(), count);
        for (int n = 0; n < SettingsFile::kNodes; ++n)
            QCOMPARE(b.fmeNodes().mapPointOfNode(n), a.fmeNodes().mapPointOfNode(n));
        QCOMPARE(second.configuration.workingLimits(), (ServoLimits{5, 250, 15, 240}));
    }
};

// Provides main() with a QApplication, which the widgets in these tests need, and runs the private
// slots; a slot ending in _data supplies the rows for its namesake.
QTEST_MAIN(TestSettingsFiles)
#include "tst_settingsfiles.moc"
