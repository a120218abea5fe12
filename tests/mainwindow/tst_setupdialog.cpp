// The setup dialog: its built-in state, filling it from setup.res, the box tests, committing,
// that only Done leaves it, and that its frames look as Fusion draws them.

#include "mainwindow/FusionFrameStyle.h"
#include "mainwindow/PortDevicesDialog.h"
#include "mainwindow/SetupDialog.h"
#include "platform/ComPortChoices.h"
#include "session/HeadConfiguration.h"
#include "settings/SetupFile.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

// QtTest carries table columns through Qt's meta-type system, so this lets
// commitRefusesLimitsThatCannotBeUsed_data use ServoLimits as a column type. The macro has to
// stand at global scope, outside the unnamed namespace below.
Q_DECLARE_METATYPE(ServoLimits)

namespace {

// Opening with WriteOnly truncates, so a second call within a test replaces the earlier content.
// The bytes reach the disk when the local QFile is destroyed on return, so call this before
// constructing the SetupDialog that is to read them.
void writeSetup(const QByteArray& line) {
    QFile file(SetupFile::fileName());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(line);
}

// The order is pan minimum, pan maximum, tilt minimum, tilt maximum. The tables' box columns and
// the ServoLimits initialisers use the same order, so a change here has to be made there too.
QStringList boxTexts(const SetupDialog& dialog) {
    return {dialog.panMinimumBox()->text(), dialog.panMaximumBox()->text(),
            dialog.tiltMinimumBox()->text(), dialog.tiltMaximumBox()->text()};
}

} // namespace

// QtTest runs each private slot as a test, once per row where a slot of the same name ending in
// _data supplies a table, with init and cleanup around every run. The tests declare SetupValues
// and HeadConfiguration before the dialog, so the dialog, which goes on using both after
// construction, is destroyed first.
class TestSetupDialog : public QObject {
    Q_OBJECT

private:
    // One directory serves the whole run, not one per test, so files made by a test stay for the
    // later ones unless init removes them.
    QTemporaryDir m_dir;
    QString m_previousDir;

private slots:
    // Runs before every test and every table row. Removing the setup file keeps one row's content
    // from becoming the next row's starting state; when there is no such file, remove merely
    // returns false, which is fine here.
    void init() {
        m_previousDir = QDir::currentPath();
        QDir::setCurrent(m_dir.path());
        QFile::remove(SetupFile::fileName());
    }
    void cleanup() { QDir::setCurrent(m_previousDir); }

    void opensWithBuiltInStateWithoutAFile() {
        SetupValues shared;
        HeadConfiguration configuration;
        SetupDialog dialog(shared, configuration);
        // Zero means that no port button is checked. Selected ports count from 1, while portButton
        // counts from 0.
        QCOMPARE(dialog.selectedPort(), 0);
        QCOMPARE(boxTexts(dialog), (QStringList{"30", "220", "30", "220"}));
        QCOMPARE(shared, SetupValues{});
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Orvane Setup"));
        QVERIFY(!(dialog.windowFlags() & Qt::WindowCloseButtonHint));
        QVERIFY(dialog.doneButton()->isDefault());
    }

    // Each line holds the port, then the limits in the order of boxTexts. A value that cannot be
    // used on its own is replaced alone, while two usable values in the wrong order cost the whole
    // pair; the other axis is kept in both cases.
    void fillsButtonsAndBoxesFromTheFile_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QStringList>("boxes");
        QTest::newRow("COM 2") << QByteArray("2,10,200,40,180\r\n") << 2
                               << QStringList{"10", "200", "40", "180"};
        QTest::newRow("port 0 selects none")
            << QByteArray("0,30,220,30,220\r\n") << 0 << QStringList{"30", "220", "30", "220"};
        // A port without a button does not spoil the rest of the line: the limits 1, 2, 3, 4 are
        // still taken.
        QTest::newRow("port 7 selects none")
            << QByteArray("7,1,2,3,4\r\n") << 0 << QStringList{"1", "2", "3", "4"};
        QTest::newRow("300 alone replaced by its built-in")
            << QByteArray("1,10,300,40,180\r\n") << 1 << QStringList{"10", "220", "40", "180"};
        // 240 and 20 both lie within 0..255, so neither can be blamed alone, and the pair falls
        // back to 30 and 220. The tilt pair 40, 50 is in order and stays.
        QTest::newRow("pan min above pan max: the pan pair replaced")
            << QByteArray("1,240,20,40,50\r\n") << 1 << QStringList{"30", "220", "40", "50"};
        QTest::newRow("out of range pan limits replaced, tilt kept")
            << QByteArray("1,-1000,5000,40,50\r\n") << 1 << QStringList{"30", "220", "40", "50"};
        QTest::newRow("letters replaced alone")
            << QByteArray("1,10,x,40,50\r\n") << 1 << QStringList{"10", "220", "40", "50"};
        // A carriage return separates fields just as a comma does, so this reads as 2, 10, 200,
        // 40, 180.
        QTest::newRow("lone CR and a plus sign read")
            << QByteArray("+2\r10,200\r40,180") << 2 << QStringList{"10", "200", "40", "180"};
        // Only the port and the pan minimum are present. 11 is kept because it is in order with
        // the built-in maximum 220 that fills the next place.
        QTest::newRow("short file, built-ins for the rest")
            << QByteArray("4,11") << 4 << QStringList{"11", "220", "30", "220"};
        QTest::newRow("unreadable limits")
            << QByteArray("3,x") << 3 << QStringList{"30", "220", "30", "220"};
    }

    void fillsButtonsAndBoxesFromTheFile() {
        QFETCH(QByteArray, line);
        QFETCH(int, selected);
        QFETCH(QStringList, boxes);
        writeSetup(line);
        SetupValues shared;
        HeadConfiguration configuration;
        SetupDialog dialog(shared, configuration);
        QCOMPARE(dialog.selectedPort(), selected);
        QCOMPARE(boxTexts(dialog), boxes);
    }

    // Each row types one text into one box, starting from the given working limits. The edited box
    // is the one that gives way; its partner and the other axis keep their values.
    void boxTestsKeepLimitsInRangeAndOrder_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        const QStringList builtIn{"30", "220", "30", "220"};
        QTest::newRow("pan max 300") << "txtPanMax"
                                     << "300" << builtIn << QStringList{"30", "255", "30", "220"};
        QTest::newRow("tilt min -5") << "txtTiltMin"
                                     << "-5" << builtIn << QStringList{"30", "220", "0", "220"};
        // 50 is in range but below the pan minimum 100, so the maximum is raised to 100 instead of
        // the minimum being lowered.
        QTest::newRow("pan max below pan min") << "txtPanMax"
                                               << "50" << QStringList{"100", "220", "30", "220"}
                                               << QStringList{"100", "100", "30", "220"};
        // The reversed pan pair 200, 10 is there on purpose: testing a tilt box must not mend it.
        // The tilt minimum 150 is brought down to its maximum, 120.
        QTest::newRow("tilt min above tilt max, pan untouched")
            << "txtTiltMin"
            << "150" << QStringList{"200", "10", "30", "120"}
            << QStringList{"200", "10", "120", "120"};
        QTest::newRow("equal passes") << "txtPanMin"
                                      << "220" << builtIn << QStringList{"220", "220", "30", "220"};
        // A minimum is held to 0 below and to its partner above. 260 does not exceed the maximum
        // 300, so it stays although it is beyond 255; commitSetup is what refuses such limits.
        QTest::newRow("min has no upper bound of its own")
            << "txtPanMin"
            << "260" << QStringList{"30", "300", "30", "220"}
            << QStringList{"260", "300", "30", "220"};
        QTest::newRow("letters mended to built-in") << "txtTiltMax"
                                                    << "abc" << builtIn << builtIn;
        QTest::newRow("empty mended to built-in") << "txtPanMin"
                                                  << "" << builtIn << builtIn;
        QTest::newRow("within 16 bits held to 255")
            << "txtPanMax"
            << "30000" << builtIn << QStringList{"30", "255", "30", "220"};
        // Guards against narrowing before clamping: 99999 cut to a signed 16-bit number is -31073,
        // which would end at 0 instead of 255.
        QTest::newRow("beyond 16 bits held to 255")
            << "txtPanMax"
            << "99999" << builtIn << QStringList{"30", "255", "30", "220"};
        // The digits overflow a 64-bit integer, yet they must count as a number that is too large.
        // Treated like letters, they would give the built-in 220.
        QTest::newRow("far beyond 64 bits held to 255")
            << "txtTiltMax"
            << "123456789012345678901234567890" << builtIn << QStringList{"30", "220", "30", "255"};
        QTest::newRow("below -32768 held to 0")
            << "txtTiltMin"
            << "-99999" << builtIn << QStringList{"30", "220", "0", "220"};
    }

    void boxTestsKeepLimitsInRangeAndOrder() {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        SetupValues shared;
        HeadConfiguration configuration;
        SetupDialog dialog(shared, configuration);
        // Set after construction, because building the dialog loads limits into the configuration
        // itself. This path bypasses the box test, which is how a row can start from reversed or
        // oversized limits.
        configuration.setWorkingLimits(
            {before[0].toInt(), before[1].toInt(), before[2].toInt(), before[3].toInt()});
        auto* edited = dialog.findChild<QLineEdit*>(box);
        edited->setText(typed);
        // Calling the test directly needs no focus and no visible window; leavingABoxRunsItsTest
        // covers the link between losing focus and this call.
        dialog.testBox(edited);
        QCOMPARE(boxTexts(dialog), after);
    }

    void leavingABoxRunsItsTest() {
        SetupValues shared;
        HeadConfiguration configuration;
        SetupDialog dialog(shared, configuration);
        dialog.show();
        // Focus only moves between the boxes of a window that is really on screen, so the test
        // waits for it first. The final comparison retries because the focus change may arrive
        // later through the event loop.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.panMaximumBox()->setFocus();
        dialog.panMaximumBox()->setText(QStringLiteral("999"));
        dialog.tiltMinimumBox()->setFocus();
        QTRY_COMPARE(dialog.panMaximumBox()->text(), QStringLiteral("255"));
    }

    // The boxes follow the configuration's working limits; a box the operator typed over edits
    // them once it is left (its test has run), not keystroke by keystroke.
    void boxesShowAndEditTheWorkingLimits() {
        writeSetup("1,10,200,40,180\r\n");
        SetupValues shared;
        HeadConfiguration configuration;
        SetupDialog dialog(shared, configuration);
        QCOMPARE(configuration.workingLimits(), (ServoLimits{10, 200, 40, 180}));
        QCOMPARE(configuration.committedLimits(), (ServoLimits{10, 200, 40, 180}));
        // A change made in the configuration shows in the box at once, without any focus event.
        configuration.setWorkingLimit(ServoLimitField::TiltMax, 190);
        QCOMPARE(boxTexts(dialog), (QStringList{"10", "200", "40", "190"}));

        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QLineEdit* panMaximum = dialog.panMaximumBox();
        QTest::mouseClick(panMaximum, Qt::LeftButton);
        panMaximum->selectAll();
        QTest::keyClicks(panMaximum, QStringLiteral("999"));
        // 999 is in the box now, but the working maximum is still 200, since the box has not been
        // left.
        QCOMPARE(configuration.workingLimits(), (ServoLimits{10, 200, 40, 190}));
        QTest::mouseClick(dialog.tiltMinimumBox(), Qt::LeftButton);
        // Leaving the box first holds 999 to 255 and then passes 255 on, so the working limits
        // never receive the raw text. The committed limits checked below keep 200, because leaving
        // a box is not a commit.
        QTRY_COMPARE(configuration.workingLimits(), (ServoLimits{10, 255, 40, 190}));
        QCOMPARE(panMaximum->text(), QStringLiteral("255"));
        QCOMPARE(configuration.committedLimits(), (ServoLimits{10, 200, 40, 180}));
    }

    void unusableLimitsInTheFileAreExplained() {
        writeSetup("1,10,300,40,180\r\n");
        SetupValues shared;
        HeadConfiguration configuration;
        SetupDialog dialog(shared, configuration);
        QCOMPARE(shared.limits(), (ServoLimits{10, 220, 40, 180}));
        QCOMPARE(dialog.takeLoadNotice(),
                 QStringLiteral("Some servo limits in setup.res cannot be used:\n"
                                "pan maximum: 300 is outside 0..255; the built-in 220 is used "
                                "instead.\n"
                                "Check the limits and press Done."));
        // Taking the notice also clears it, so a second call returns an empty string and the same
        // message is not shown twice.
        QVERIFY(dialog.takeLoadNotice().isEmpty());
        writeSetup("1,30,200,30,220\r\n");
        SetupDialog good(shared, configuration);
        QVERIFY(good.takeLoadNotice().isEmpty());
    }

    void contextMenuOrLostActivationDoesNotRunTheBoxTest() {
        SetupValues shared;
        HeadConfiguration configuration;
        SetupDialog dialog(shared, configuration);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.panMaximumBox()->setFocus();
        // An empty box makes the test's effect visible: if it ran, the text would turn into 220.
        // The two focus reasons in the loop must leave it empty, and the Tab event afterwards
        // proves that the same box is mended when it is really left.
        dialog.panMaximumBox()->clear();
        for (const Qt::FocusReason reason : {Qt::PopupFocusReason, Qt::ActiveWindowFocusReason}) {
            QFocusEvent leaving(QEvent::FocusOut, reason);
            QApplication::sendEvent(dialog.panMaximumBox(), &leaving);
            QCOMPARE(dialog.panMaximumBox()->text(), QString());
        }
        QFocusEvent tabbedAway(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(dialog.panMaximumBox(), &tabbedAway);
        QCOMPARE(dialog.panMaximumBox()->text(), QStringLiteral("220"));
    }

    // A stand-in for /dev/serial/by-id with one adapter plugged in. The port buttons say which
    // device each port opens; Devices… maps COM 2 to the adapter by real key and mouse events,
    // OK keeps it, Cancel keeps nothing; a port the environment sets cannot be changed there.
    void devicesMapAPortToAnAdapterByName() {
        QDir dev(m_dir.path());
        QVERIFY(dev.mkpath(QStringLiteral("dev/serial/by-id")));
        // Opening for writing creates an ordinary file, which is enough to give the link below a
        // target.
        QFile tty(dev.filePath(QStringLiteral("dev/ttyUSB3")));
        QVERIFY(tty.open(QIODevice::WriteOnly));
        const QString byId = dev.filePath(QStringLiteral("dev/serial/by-id"));
        const QString adapter = byId + QStringLiteral("/usb-Maker_Adapter-if00-port0");
        // A relative link target is resolved from the folder holding the link, so from
        // dev/serial/by-id the two steps up lead to dev/ttyUSB3.
        QVERIFY(QFile::link(QStringLiteral("../../ttyUSB3"), adapter));
        // An ini file inside the temporary directory keeps the test away from the user's real
        // settings.
        QSettings settings(dev.filePath(QStringLiteral("prefs.ini")), QSettings::IniFormat);
        ComPortChoices choices(settings);
        qputenv("ORVANE_COM4", "/dev/pts/9");

        SetupValues shared;
        HeadConfiguration configuration;
        SetupDialog dialog(shared, configuration);
        dialog.setPortChoices(choices, byId);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.portButton(1)->toolTip(), QStringLiteral("COM 2: /dev/ttyS1"));

        // Opens the device dialog, presses one key in the list for COM 2 and clicks the named
        // button. List indexes count from 0, so index 3 is COM 4, the port fixed by the
        // environment. QVERIFY returns without a value on failure, so the lambda must return void.
        const auto pick = [&dialog](int key, const char* button) {
            QTest::mouseClick(dialog.portDevicesButton(), Qt::LeftButton);
            auto* devices = dialog.findChild<PortDevicesDialog*>();
            QVERIFY(devices && devices->isVisible());
            QVERIFY(!devices->deviceList(3)->isEnabled());
            QVERIFY(devices->deviceList(3)->currentText().contains(QStringLiteral("/dev/pts/9")));
            QComboBox* list = devices->deviceList(1);
            list->setFocus();
            QTest::keyClick(list, Qt::Key(key));
            QTest::mouseClick(devices->findChild<QPushButton*>(QLatin1StringView(button)),
                              Qt::LeftButton);
            // The dialog may be deleted only once events are processed. Waiting until it is gone
            // keeps the next call's findChild from picking up the old one.
            QTRY_VERIFY(!dialog.findChild<PortDevicesDialog*>());
        };
        pick(Qt::Key_Down, "cmdOK");
        qunsetenv("ORVANE_COM4");
        // ComPortChoices counts ports from 1, so 2 here is the port of portButton(1). The choice
        // is stored as the by-id link, not as the ttyUSB3 it currently leads to; only the tooltip
        // names both.
        QCOMPARE(choices.chosenDevice(2), adapter);
        QCOMPARE(choices.deviceFor(2), adapter);
        QCOMPARE(dialog.portButton(1)->toolTip(),
                 QStringLiteral("COM 2: usb-Maker_Adapter-if00-port0 (ttyUSB3)"));
        QCOMPARE(choices.chosenDevice(1), QString());

        qputenv("ORVANE_COM4", "/dev/pts/9");
        pick(Qt::Key_Up, "cmdCancel"); // the standard device, then Cancel: nothing changes
        qunsetenv("ORVANE_COM4");
        QCOMPARE(choices.chosenDevice(2), adapter);
    }

    void commitTakesButtonsAndBoxesAndWritesTheFile() {
        SetupValues shared;
        HeadConfiguration configuration;
        SetupDialog dialog(shared, configuration);
        dialog.portButton(2)->setChecked(true);
        configuration.setWorkingLimits({0, 255, 0, 255});
        // commitSetup returns the problem as text, so an empty string means success. Button index
        // 2 becomes port 3, and 0 and 255 are accepted because both ends of the range are
        // included.
        QVERIFY(dialog.commitSetup().isEmpty());
        QCOMPARE(shared, (SetupValues{3, 0, 255, 0, 255}));
        QFile file(SetupFile::fileName());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("3,0,255,0,255\r\n"));
    }

    void commitRefusesLimitsThatCannotBeUsed_data() {
        QTest::addColumn<ServoLimits>("limits");
        QTest::addColumn<QString>("problem");
        QTest::newRow("pan pair reversed") << ServoLimits{200, 100, 30, 220}
                                           << "The pan minimum 200 is above the pan maximum 100.";
        QTest::newRow("tilt pair reversed")
            << ServoLimits{30, 220, 31, 30} << "The tilt minimum 31 is above the tilt maximum 30.";
        QTest::newRow("tilt maximum 300")
            << ServoLimits{30, 220, 30, 300} << "The tilt maximum 300 is outside 0..255.";
        QTest::newRow("pan minimum -1")
            << ServoLimits{-1, 220, 30, 220} << "The pan minimum -1 is outside 0..255.";
    }

    // A refused commit must change nothing: the shared values, the committed limits and the file
    // are all compared with the starting state. Port 3 is checked beforehand to show that a valid
    // port is not taken either when the limits are refused.
    void commitRefusesLimitsThatCannotBeUsed() {
        QFETCH(ServoLimits, limits);
        QFETCH(QString, problem);
        writeSetup("2,10,200,40,180\r\n");
        SetupValues shared;
        HeadConfiguration configuration;
        SetupDialog dialog(shared, configuration);
        dialog.portButton(2)->setChecked(true);
        // The bad limits go straight into the configuration, since typing them and leaving the box
        // would mend most of them before the commit.
        configuration.setWorkingLimits(limits);
        QCOMPARE(dialog.commitSetup(), problem);
        QCOMPARE(shared, (SetupValues{2, 10, 200, 40, 180}));
        QCOMPARE(configuration.committedLimits(), (ServoLimits{10, 200, 40, 180}));
        QFile file(SetupFile::fileName());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("2,10,200,40,180\r\n"));
    }

    // With port 7 no button is checked and selectedPort gives 0. The commit must keep the 7 that
    // was read instead of storing that 0.
    void commitWithoutAButtonKeepsThePortNumber() {
        writeSetup("7,30,220,30,220\r\n");
        SetupValues shared;
        HeadConfiguration configuration;
        SetupDialog dialog(shared, configuration);
        QVERIFY(dialog.commitSetup().isEmpty());
        QCOMPARE(shared.comPortNo, 7);
    }

    void closingWithoutDoneTakesNothing_data() {
        QTest::addColumn<bool>("byEscape");
        QTest::newRow("Escape") << true;
        QTest::newRow("close request") << false;
    }

    void closingWithoutDoneTakesNothing() {
        QFETCH(bool, byEscape);
        SetupValues shared;
        HeadConfiguration configuration;
        SetupDialog dialog(shared, configuration);
        QSignalSpy done(&dialog, &SetupDialog::doneRequested);
        QSignalSpy closed(&dialog, &SetupDialog::closeRequested);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const ServoLimits before = configuration.workingLimits();
        QTest::mouseClick(dialog.panMaximumBox(), Qt::LeftButton);
        dialog.panMaximumBox()->selectAll();
        // 99 would be a valid pan maximum, so if it stays out of the working limits, the reason is
        // the way of closing and not the value.
        QTest::keyClicks(dialog.panMaximumBox(), QStringLiteral("99"));

        if (byEscape)
            QTest::keyClick(dialog.panMaximumBox(), Qt::Key_Escape);
        else
            QVERIFY(!dialog.close()); // the owner takes the dialog down

        QCOMPARE(closed.count(), 1);
        QCOMPARE(done.count(), 0);
        QCOMPARE(configuration.workingLimits(), before);
    }

    // The program draws Fusion's group box frames without reading Fusion's picture of them:
    // what it draws must look exactly as under Fusion itself, on a plain and a scaled screen.
    void framesLookAsFusionDrawsThem_data() {
        QTest::addColumn<QString>("widget");
        QTest::addColumn<qreal>("scale");
        for (const qreal scale : {1.0, 2.0}) {
            for (const char* widget : {"setup dialog", "box without title", "checkable box"})
                QTest::addRow("%s at %gx", widget, scale) << QString::fromLatin1(widget) << scale;
        }
    }

    void framesLookAsFusionDrawsThem() {
        QFETCH(QString, widget);
        QFETCH(qreal, scale);
        if (!FusionFrameStyle::matchesRunningQt())
            QSKIP("The program leaves this version's Fusion as it is.");
        SetupValues shared;
        HeadConfiguration configuration;
        SetupDialog dialog(shared, configuration);
        QGroupBox box;
        // The layout is declared after its parent box so that it is destroyed first and detaches
        // itself. The label belongs to the box once it is in the layout, so the box deletes it.
        QVBoxLayout layout(&box);
        layout.addWidget(new QLabel(QStringLiteral("Inside")));
        box.setCheckable(widget == u"checkable box");
        // The cast gives both branches a common type; SetupDialog and QGroupBox do not convert to
        // each other.
        QWidget& shown = widget == u"setup dialog" ? static_cast<QWidget&>(dialog) : box;
        QVERIFY(!dialog.findChildren<QGroupBox*>().isEmpty());
        // The image has scale times as many pixels each way, and its device pixel ratio makes the
        // widget paint at that density instead of filling one corner. The transparent fill gives
        // pixels that the widget leaves unpainted a defined value, so both images can be compared
        // exactly.
        const auto drawn = [&shown, scale] {
            QImage image(shown.size() * scale, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(scale);
            image.fill(Qt::transparent);
            shown.render(&image);
            return image;
        };
        // Sized once, before either picture, so both styles draw into the same geometry.
        shown.adjustSize();
        QApplication::setStyle(QStringLiteral("Fusion"));
        const QImage byFusion = drawn();
        // QApplication takes ownership of the style and deletes the one it replaces, so nothing is
        // freed here. Setting Fusion again afterwards, before the comparisons can end the test,
        // keeps this style out of later rows.
        QApplication::setStyle(new FusionFrameStyle);
        const QImage byProgram = drawn();
        QApplication::setStyle(QStringLiteral("Fusion"));
        QCOMPARE(byProgram.size(), byFusion.size());
        QVERIFY(byProgram == byFusion);
    }
};

// Supplies main with a QApplication, which the widgets need. The moc output is included below
// because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestSetupDialog)
#include "tst_setupdialog.moc"
