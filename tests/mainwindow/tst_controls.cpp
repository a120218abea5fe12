// Operating the board from the main window: the mode list (by click, keys and wheel), the speed and
// dwell inputs, the Nodes panel, the PIR grid and the relay toggles.

#include "WindowBench.h"
#include "mainwindow/ArrowsPanel.h"
#include "mainwindow/PirGrid.h"
#include "mainwindow/StatusPanels.h"
#include "mainwindow/TopBar.h"
#include "mainwindow/UpDown.h"
#include "map/GlyphLabel.h"
#include "map/LimitStrip.h"
#include "map/MapWidget.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

using namespace std::chrono_literals;

// Drives the main window's controls and compares what reaches the board with the command lines
// expected. The tests build their own WindowBench, so no mode, text or connection state passes
// from one to the next. A control is set from code or by simulated mouse, keys and wheel;
// bench.wire() then gives the lines received, in order, and gathers them until they are cleared.
// Tests that first bring the window into some state therefore empty that list before the step they
// check. The declaration here registers std::optional<QString> as a meta type, for a data column
// in which "no answer" must differ from an empty text.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// A click on the spinner's up arrow (`delta` +1) or down arrow (-1). The window must be shown:
// the arrows are laid out, and so clickable, only then.
void clickSpinner(UpDown* spinner, int delta) {
    // Anything but a positive delta picks the down arrow. The buttons are told apart by their
    // arrow type, so the order of the spinner's children doesn't matter.
    const Qt::ArrowType arrow = delta > 0 ? Qt::UpArrow : Qt::DownArrow;
    for (QToolButton* button : spinner->findChildren<QToolButton*>()) {
        if (button->arrowType() == arrow)
            QTest::mouseClick(button, Qt::LeftButton);
    }
}

// A QVERIFY that fails in here marks the test as failed but returns from this helper only; the
// calling test runs on. Tests that depend on keyboard focus also activate the window afterwards,
// since being exposed doesn't make it the active one.
void show(WindowBench& bench) {
    bench.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bench.window));
}

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data only fills a table, and the slot
// of the same name without the ending runs once for each row, fetching the columns by name.
class TestControls : public QObject {
    Q_OBJECT

private slots:
    // Setting the index from code counts as choosing the mode: M1 goes out at once, with no Enter
    // as after the arrow keys or the wheel.
    void steppingActionLocksExactlyTheHeadControls() {
        WindowBench bench;
        MainWindow& w = bench.window;
        const WindowParts& parts = bench.parts;
        parts.fmeTopBar().modeList()->setCurrentIndex(1);
        QCOMPARE(bench.wire(), QList<QByteArray>{"M1"});
        // The boxes and spinners of the top bar are listed singly because the bar also holds the
        // mode list, which has to stay usable: it is the way back to mode 0 further down.
        const QList<QWidget*> locked{&parts.fmeNodes(),
                                     &parts.fmePIRs(),
                                     &parts.fmeArrows(),
                                     parts.fmeTopBar().pan()->box(),
                                     parts.fmeTopBar().pan()->spinner(),
                                     parts.fmeTopBar().tilt()->box(),
                                     parts.fmeTopBar().tilt()->spinner(),
                                     parts.fmeTopBar().dwell()->box(),
                                     parts.fmeTopBar().dwell()->spinner()};
        for (QWidget* control : locked)
            QVERIFY2(!control->isEnabled(), qPrintable(control->objectName()));
        for (int i = 0; i < NodeTable::kNodes; ++i)
            QVERIFY(!parts.fmeNodes().nodeMarker(i)->isEnabled());
        // The other half of "exactly": these must not be caught by the lock.
        const QList<QWidget*> free{parts.fmeTopBar().modeList(), &parts.fmePanAlter(),
                                   &parts.fmeTiltAlter(), &parts.stbStatus(), w.menuBar()};
        for (QWidget* control : free)
            QVERIFY2(control->isEnabled(), qPrintable(control->objectName()));

        // Without this the list would still begin with M1, and M0 could not be compared alone.
        bench.board.clearReceivedLines();
        parts.fmeTopBar().modeList()->setCurrentIndex(0);
        QCOMPARE(bench.wire(), QList<QByteArray>{"M0"});
        for (QWidget* control : locked)
            QVERIFY(control->isEnabled());
    }

    // "typed" holds the successive whole texts of the box, "sent" the complete traffic expected
    // for them in order. A value that is accepted goes out once; one that has to be corrected goes
    // out more than once, always in its corrected form.
    void speedInputsCheckAndSendWhatIsTyped_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<bool>("disconnected");
        QTest::addColumn<QString>("finalText");
        QTest::addColumn<QByteArrayList>("sent");
        // The empty text sends nothing. The three after it are valid numbers in themselves, so the
        // board gets S2 and S20 on the way to S200.
        QTest::newRow("200 key by key") << "pan" << QStringList{"", "2", "20", "200"} << false
                                        << "200" << QByteArrayList{"S2", "S20", "S200"};
        // The uncorrected value must not reach the board: there is no S300, only S255 twice.
        QTest::newRow("300 goes to 255, sent twice")
            << "pan" << QStringList{"300"} << false << "255" << QByteArrayList{"S255", "S255"};
        QTest::newRow("cleared box sends nothing")
            << "tilt" << QStringList{""} << false << "" << QByteArrayList{};
        QTest::newRow("-5 goes to 0, sent twice")
            << "tilt" << QStringList{"-5"} << false << "0" << QByteArrayList{"U0", "U0"};
        QTest::newRow("dwell 0 goes to 1")
            << "dwell" << QStringList{"0"} << false << "1" << QByteArrayList{"W1", "W1"};
        // Text that is no number costs one send more than a number out of range: three W1 here
        // against two for "0" above. The rows below use that difference to show how a text was
        // taken.
        QTest::newRow("letters in dwell end at 1, three times")
            << "dwell" << QStringList{"abc"} << false << "1" << QByteArrayList{"W1", "W1", "W1"};
        // A fraction within the bounds is neither rounded nor rewritten; the text itself follows
        // the command letter.
        QTest::newRow("fraction sent as typed")
            << "pan" << QStringList{"12.5"} << false << "12.5" << QByteArrayList{"S12.5"};
        // Losing the connection doesn't silence the inputs. The traffic matches the connected row
        // for 300, and only the pauses go.
        QTest::newRow("disconnected still sends")
            << "pan" << QStringList{"300"} << true << "255" << QByteArrayList{"S255", "S255"};
        // Digits are a number however many there are, past the range of a double too.
        QTest::newRow("100 digits go to 255") << "pan" << QStringList{QString(100, u'9')} << false
                                              << "255" << QByteArrayList{"S255", "S255"};
        // A double ends near 1.8e308, a number of 309 digits, so 400 digits can't be held in one.
        // The sign still has to decide: the result is the lower bound 0.
        QTest::newRow("minus 400 digits go to 0")
            << "tilt" << QStringList{u'-' + QString(400, u'7')} << false << "0"
            << QByteArrayList{"U0", "U0"};
        // The value is 1e-401, below the smallest double above zero (about 4.9e-324). Two sends
        // rather than three show that it is taken as a number below 1 and not as letters.
        QTest::newRow("a fraction of 400 places goes to 1 without passing 0")
            << "dwell" << QStringList{QStringLiteral("0.") + QString(400, u'0') + u'1'} << false
            << "1" << QByteArrayList{"W1", "W1"};
    }

    void speedInputsCheckAndSendWhatIsTyped() {
        QFETCH(QString, input);
        QFETCH(QStringList, typed);
        QFETCH(bool, disconnected);
        QFETCH(QString, finalText);
        QFETCH(QByteArrayList, sent);
        WindowBench bench;
        TopBar* bar = &bench.parts.fmeTopBar();
        // Any name other than "pan" and "tilt" selects the dwell box, so a misspelt row would test
        // dwell without notice.
        QLineEdit* box = input == u"pan"    ? bar->pan()->box()
                         : input == u"tilt" ? bar->tilt()->box()
                                            : bar->dwell()->box();
        bench.link.setDisconnected(disconnected);
        // Taken after the bench is built, so that only time spent on the inputs counts.
        const Clock::Instant start = bench.clock.now();
        for (const QString& text : typed)
            box->setText(text);
        QCOMPARE(box->text(), finalText);
        QCOMPARE(bench.wire(), QList<QByteArray>(sent));
        // Each send is followed by the pause unless disconnected (replies cost a millisecond).
        const Clock::Duration spent = bench.clock.now() - start;
        // "300" while connected makes two sends, so two pauses are due; "200" key by key makes
        // three. While disconnected the expected time is 0 whatever was sent.
        const Clock::Duration pauses =
            disconnected ? Clock::Duration(0)
                         : Clock::Duration(sent.size() * DeviceLink::kCommandPause);
        // The lower bound shows that no pause was left out. The upper one leaves 50 ms for replies
        // and fails if something else waits.
        QVERIFY(spent >= pauses && spent < pauses + 50ms);
    }

    // Goes through the clipboard and real key events instead of setText. Ctrl+A makes the paste
    // replace the old text, so the box changes once to 70 digits and the traffic is the same as
    // for "300".
    void longRunOfDigitsPastedIntoPanSpeedSends255() {
        WindowBench bench;
        show(bench);
        QLineEdit* box = bench.parts.fmeTopBar().pan()->box();
        QGuiApplication::clipboard()->setText(QString(70, u'4'));
        QTest::mouseClick(box, Qt::LeftButton);
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(box->text(), QStringLiteral("255"));
        QCOMPARE(bench.wire(), (QList<QByteArray>{"S255", "S255"}));
    }

    // A wheel notch goes to the widget under the pointer through Qt's event routing, which
    // also hands the focus to a widget that takes it by the wheel.
    void wheelOverTheModeListBringsUpAModeOnlyWithTheFocusAndSendsNone() {
        WindowBench bench;
        show(bench);
        bench.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&bench.window));
        QComboBox* modes = bench.parts.fmeTopBar().modeList();
        modes->setCurrentIndex(0);
        bench.settle();
        bench.board.clearReceivedLines();
        QLineEdit* pan = bench.parts.fmeTopBar().pan()->box();
        QTest::mouseClick(pan, Qt::LeftButton);
        QVERIFY(pan->hasFocus());
        // An angle delta of 120 is one notch of a common wheel; the negative sign turns it towards
        // the user, which moves a list one item down.
        const auto notchDown = [modes] {
            const QPointF at = QRectF(modes->rect()).center();
            QWheelEvent wheel(at, modes->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(modes, &wheel);
        };

        // The focus is in the pan box, so the notch may neither change the mode shown nor pull the
        // focus over to the list.
        notchDown();
        QCOMPARE(modes->currentIndex(), 0);
        QVERIFY(bench.wire().isEmpty());
        QVERIFY(pan->hasFocus());

        // Tabbed to, as the operator reaches it from the keyboard.
        for (int step = 0; step < 10 && !modes->hasFocus(); ++step)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // The loop above gives up after 10 Tabs, so a list that can't be reached fails here
        // instead of hanging the test.
        QVERIFY(modes->hasFocus());
        // The same notch now moves the list to index 1. That is display only: nothing is sent, and
        // the head controls stay unlocked until Return.
        notchDown();
        QCOMPARE(modes->currentIndex(), 1);
        QVERIFY(bench.wire().isEmpty());
        QVERIFY(pan->isEnabled()); // still Direct Control
        QTest::keyClick(modes, Qt::Key_Return);
        QCOMPARE(bench.wire(), QList<QByteArray>{"M1"});
        QVERIFY(!pan->isEnabled());
    }

    // Passing a mode on the way to another must not start the head stepping or sweeping: the
    // closed list's keys only bring a mode up, Enter sends it, once.
    void modeListByKeyboardSendsOnlyTheModeChosenWithEnter() {
        WindowBench bench;
        show(bench);
        bench.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&bench.window));
        QComboBox* modes = bench.parts.fmeTopBar().modeList();
        QLineEdit* pan = bench.parts.fmeTopBar().pan()->box();
        modes->setCurrentIndex(0);
        bench.settle();
        bench.board.clearReceivedLines();

        // The focus widget is looked up again for each key, so keys after a Tab go to the widget
        // that Tab moved to.
        const auto keys = [](std::initializer_list<Qt::Key> keys) {
            for (const Qt::Key key : keys)
                QTest::keyClick(QApplication::focusWidget(), key);
        };
        // Alt+M is sent to the window, not to the list: the shortcut itself has to bring the focus
        // there.
        QTest::keyClick(&bench.window, Qt::Key_M, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), modes);
        // From index 0 two steps pass mode 1 and stop at 2; neither M1 nor M2 may go out.
        keys({Qt::Key_Down, Qt::Key_Down});
        QCOMPARE(modes->currentText(), QStringLiteral("Sweeping Motion"));
        QVERIFY(bench.wire().isEmpty());
        QVERIFY(pan->isEnabled());
        // Brought up and abandoned: leaving the list shows the mode in force again.
        keys({Qt::Key_Tab});
        QVERIFY(!modes->hasFocus());
        QCOMPARE(modes->currentIndex(), 0);
        QVERIFY(bench.wire().isEmpty());

        // The same two steps, this time ended with Return: M2 alone arrives, without the M1 passed
        // on the way.
        QTest::keyClick(&bench.window, Qt::Key_M, Qt::AltModifier);
        keys({Qt::Key_Down, Qt::Key_Down, Qt::Key_Return});
        QCOMPARE(bench.wire(), QList<QByteArray>{"M2"});
        QVERIFY(!pan->isEnabled());
        // The keypad's Enter has a key code of its own, apart from Return. Mode 2 is already in
        // force, so the traffic stays at one M2.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(bench.wire(), QList<QByteArray>{"M2"}); // nothing new to choose

        // Home and a letter (the first item whose text starts with it) only bring a mode up;
        // Escape puts back the mode in force.
        keys({Qt::Key_Home});
        QCOMPARE(modes->currentIndex(), 0);
        // Escape returns to index 2, the mode sent last, not to the 0 the test began with.
        keys({Qt::Key_Escape});
        QCOMPARE(modes->currentIndex(), 2);
        keys({Qt::Key_D});
        QCOMPARE(modes->currentText(), QStringLiteral("Direct Control"));
        keys({Qt::Key_Escape});
        QCOMPARE(modes->currentIndex(), 2);
        QCOMPARE(bench.wire(), QList<QByteArray>{"M2"});
        QCOMPARE(bench.board.state().mode, 2);
    }

    // The list opens below itself wherever the current item is, and a click on an item sends
    // its mode once; the mode in force is not sent again.
    void modeListDropsDownBelowItselfAndSendsAClickedModeOnce_data() {
        // "sent" is empty just where "clicked" equals "inForce". What the closed list showed
        // before the click plays no part in that.
        QTest::addColumn<int>("inForce");
        QTest::addColumn<int>("broughtUp"); // by arrow keys before the list is opened
        QTest::addColumn<int>("clicked");
        QTest::addColumn<QList<QByteArray>>("sent");
        QTest::newRow("another mode") << 0 << 0 << 1 << QList<QByteArray>{"M1"};
        QTest::newRow("from the last item") << 2 << 2 << 0 << QList<QByteArray>{"M0"};
        // The list already shows 2 when 2 is clicked, so its index doesn't change, yet M2 has to
        // go out. Code that waited for an index change would miss this choice.
        QTest::newRow("the mode brought up") << 0 << 2 << 2 << QList<QByteArray>{"M2"};
        QTest::newRow("the mode in force") << 1 << 1 << 1 << QList<QByteArray>{};
        // Down shows 2 and the click goes back to 1, which the board already has: the index
        // changes but nothing is sent.
        QTest::newRow("in force, another brought up") << 1 << 2 << 1 << QList<QByteArray>{};
    }

    void modeListDropsDownBelowItselfAndSendsAClickedModeOnce() {
        QFETCH(int, inForce);
        QFETCH(int, broughtUp);
        QFETCH(int, clicked);
        QFETCH(QList<QByteArray>, sent);
        WindowBench bench;
        show(bench);
        bench.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&bench.window));
        QComboBox* modes = bench.parts.fmeTopBar().modeList();
        modes->setCurrentIndex(inForce);
        bench.settle();
        bench.board.clearReceivedLines();
        modes->setFocus(Qt::TabFocusReason);
        // Down only raises the index, so a row needs broughtUp to be at least inForce; with a
        // smaller one the loop would press nothing. From 0 to 2 it presses twice.
        while (modes->currentIndex() < broughtUp)
            QTest::keyClick(modes, Qt::Key_Down);

        // The pointer goes to the list and then to the item, as an operator's hand does: the
        // open list takes a release only after the pointer moved from where it was opened.
        QTest::mouseMove(modes);
        QTest::mouseClick(modes, Qt::LeftButton);
        QWidget* popup = QApplication::activePopupWidget();
        QVERIFY(popup != nullptr);
        // Both edges are in screen coordinates, since the popup is a window of its own. A popup
        // laid over the box, with the current item on top of it, would start higher and fail.
        const int comboBottom = modes->mapToGlobal(modes->rect().bottomLeft()).y();
        QVERIFY2(popup->geometry().top() >= comboBottom,
                 qPrintable(QStringLiteral("popup top %1, list bottom %2")
                                .arg(popup->geometry().top())
                                .arg(comboBottom)));
        // visualRect gives viewport coordinates, so the mouse events go to the viewport and not to
        // the view around it.
        QAbstractItemView* items = modes->view();
        const QPoint at = items->visualRect(items->model()->index(clicked, 0)).center();
        QTest::mouseMove(items->viewport(), at);
        QTest::mouseClick(items->viewport(), Qt::LeftButton, {}, at);
        QVERIFY(QApplication::activePopupWidget() == nullptr);
        QCOMPARE(modes->currentIndex(), clicked);
        QCOMPARE(bench.wire(), sent);
        // Holds for the rows that send nothing too: there the board must still be in the mode it
        // had.
        QCOMPARE(bench.board.state().mode, clicked);
    }

    // Dwell has 1 as its lower bound. A step down from there changes nothing and sends nothing,
    // and the step up sends its new value once.
    void spinnerStepsWithinTheBounds() {
        WindowBench bench;
        show(bench);
        SpeedInput* dwell = bench.parts.fmeTopBar().dwell();
        dwell->box()->setText(QStringLiteral("1"));
        bench.settle();
        clickSpinner(dwell->spinner(), -1);
        QCOMPARE(dwell->box()->text(), QStringLiteral("1"));
        QVERIFY(bench.wire().isEmpty());
        clickSpinner(dwell->spinner(), +1);
        QCOMPARE(bench.wire(), QList<QByteArray>{"W2"});
    }

    // A step goes to the next whole number that way: never more than 1 from the value.
    void spinnerStepsFromAFractionToTheNextWholeNumber_data() {
        // The expected texts follow one rule: up gives floor(x) + 1, down gives ceil(x) - 1. So
        // 12.5 goes to 13 or 12, and 12 to 13 or 11. 254.5 up lands exactly on the upper bound,
        // 255.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("delta");
        QTest::addColumn<QString>("after");
        QTest::newRow("12.5 up") << "12.5" << +1 << "13";
        QTest::newRow("12.5 down") << "12.5" << -1 << "12";
        QTest::newRow("12 up") << "12" << +1 << "13";
        QTest::newRow("12 down") << "12" << -1 << "11";
        QTest::newRow("254.5 up") << "254.5" << +1 << "255";
    }

    void spinnerStepsFromAFractionToTheNextWholeNumber() {
        QFETCH(QString, text);
        QFETCH(int, delta);
        QFETCH(QString, after);
        WindowBench bench;
        show(bench);
        SpeedInput* pan = bench.parts.fmeTopBar().pan();
        pan->box()->setText(text);
        clickSpinner(pan->spinner(), delta);
        QCOMPARE(pan->box()->text(), after);
    }

    void nodesPanelTakesAnswersWithinOneToEight_data() {
        // An answer without a value stands for Cancel. "count" is the text the panel shows
        // afterwards, which can be a fraction.
        QTest::addColumn<std::optional<QString>>("answer");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QByteArrayList>("sent");
        QTest::newRow("12") << std::optional<QString>("12") << "8" << QByteArrayList{"N8"};
        QTest::newRow("0") << std::optional<QString>("0") << "1" << QByteArrayList{"N1"};
        QTest::newRow("-3") << std::optional<QString>("-3") << "1" << QByteArrayList{"N1"};
        QTest::newRow("4") << std::optional<QString>("4") << "4" << QByteArrayList{"N4"};
        QTest::newRow("8.4 as typed")
            << std::optional<QString>("8.4") << "8.4" << QByteArrayList{"N8.4"};
        // The bounds are checked on the rounded value, but the typed text is what is kept. A half
        // goes to the even neighbour, so 8.5 counts as 8 and passes as "8.5".
        QTest::newRow("8.5 rounds to even 8")
            << std::optional<QString>("8.5") << "8.5" << QByteArrayList{"N8.5"};
        // 8.6 rounds to 9, which is over the limit, so the text is replaced by 8.
        QTest::newRow("8.6") << std::optional<QString>("8.6") << "8" << QByteArrayList{"N8"};
        QTest::newRow("80 digits")
            << std::optional<QString>(QString(80, u'3')) << "8" << QByteArrayList{"N8"};
        QTest::newRow("minus 400 digits")
            << std::optional<QString>(u'-' + QString(400, u'1')) << "1" << QByteArrayList{"N1"};
        // Unlike a speed input, which turns letters into its lower bound, a bad answer here is
        // dropped: the 5 stays and nothing is sent, just as after Cancel.
        QTest::newRow("not a number") << std::optional<QString>("many") << "5" << QByteArrayList{};
        QTest::newRow("Cancel") << std::optional<QString>() << "5" << QByteArrayList{};
    }

    void nodesPanelTakesAnswersWithinOneToEight() {
        QFETCH(std::optional<QString>, answer);
        QFETCH(QString, count);
        QFETCH(QByteArrayList, sent);
        WindowBench bench;
        show(bench);
        StatusPanels& status = bench.parts.stbStatus();
        // Gives the question a known default, and the rows that change nothing a count to fall
        // back to.
        status.showNodeCount(QStringLiteral("5"));
        bench.dialogs.answers = {answer};
        // The panels let the clicks through to the status bar, which tells them apart.
        const QWidget& nodesPanel = bench.parts.get("stbStatus.Panel(3)");
        QTest::mouseClick(&status, Qt::LeftButton, {}, nodesPanel.geometry().center());
        QCOMPARE(bench.dialogs.questions.size(), 1);
        // Title, prompt and default answer, in that order; the default is the count now shown.
        QCOMPARE(bench.dialogs.questions[0],
                 (QStringList{"Orvane Controller", "How many Nodes do you want activated?", "5"}));
        QCOMPARE(bench.parts.stbStatus().panelText(3), QStringLiteral("Nodes: ") + count);
        QCOMPARE(bench.parts.stbStatus().nodeCountText(), count);
        QCOMPARE(bench.wire(), QList<QByteArray>(sent));
    }

    void onlyALeftClickOnTheNodesPanelAsks() {
        WindowBench bench;
        show(bench);
        QVERIFY(QTest::qWaitForWindowExposed(&bench.window));
        StatusPanels* status = &bench.parts.stbStatus();
        // Half a panel width and one and a half fall in the first two panels. The clicks 10 pixels
        // from the right edge fall in the Nodes panel.
        const int panelWidth = Twips::toPixels(1000);
        QTest::mouseClick(status, Qt::LeftButton, {}, QPoint(panelWidth / 2, 5));
        QTest::mouseClick(status, Qt::LeftButton, {}, QPoint(panelWidth * 3 / 2, 5));
        QTest::mouseClick(status, Qt::RightButton, {}, QPoint(status->width() - 10, 5));
        QTest::mouseClick(status, Qt::MiddleButton, {}, QPoint(status->width() - 10, 5));
        QVERIFY(bench.dialogs.questions.isEmpty());
        // Same point as the right and middle clicks before it, so only the button makes the
        // difference.
        QTest::mouseClick(status, Qt::LeftButton, {}, QPoint(status->width() - 10, 5));
        QCOMPARE(bench.dialogs.questions.size(), 1);
        QVERIFY(bench.wire().isEmpty()); // cancelled
    }

    void checkingEveryPirBoxSendsTheGrowingMask() {
        WindowBench bench;
        const Clock::Instant start = bench.clock.now();
        // Box k stands for bit k, value 2^k, and each check sends the whole mask: 1, then 1 + 2 =
        // 3, then 3 + 4 = 7, up to 255 with all eight.
        for (int k = 0; k < PirGrid::kBoxes; ++k)
            bench.parts.fmePIRs().responseBox(k)->setChecked(true);
        QCOMPARE(bench.wire(),
                 (QList<QByteArray>{"R1", "R3", "R7", "R15", "R31", "R63", "R127", "R255"}));
        // Eight sends, so at least eight pauses of virtual time.
        QVERIFY(bench.clock.now() - start >= 8 * DeviceLink::kCommandPause);
        QCOMPARE(bench.configuration.responseMask(), 255);

        bench.board.clearReceivedLines();
        // Box 5 is worth 32, and 255 - 32 = 223. The other seven bits must survive.
        bench.parts.fmePIRs().responseBox(5)->setChecked(false);
        QCOMPARE(bench.wire(), QList<QByteArray>{"R223"});
    }

    void relayTogglesSwitchAndShowTheirState() {
        WindowBench bench;
        QPushButton* relay2 = bench.parts.fmeArrows().relayToggle(2);
        relay2->setChecked(true);
        QCOMPARE(bench.wire(), QList<QByteArray>{"D1"});
        QCOMPARE(relay2->property("relayColour").toString(), QStringLiteral("#00ff00"));
        relay2->setChecked(false);
        QCOMPARE(bench.wire(), (QList<QByteArray>{"D1", "D0"}));
        QCOMPARE(relay2->property("relayColour").toString(), QStringLiteral("#ff0000"));

        // While an alarm is on, checking a toggle must not switch its relay: the traffic stays at
        // the two lines from before, and the colour reads red, as for a relay that is off.
        bench.state.setAlarmClear(false);
        bench.parts.fmeArrows().relayToggle(1)->setChecked(true);
        QCOMPARE(bench.wire().size(), 2);
        QCOMPARE(bench.parts.fmeArrows().relayToggle(1)->property("relayColour").toString(),
                 QStringLiteral("#ff0000"));
    }
};

// Supplies main() with an application object, which widgets need. The test class is declared in a
// .cpp, so its moc output is included after it.
QTEST_MAIN(TestControls)
#include "tst_controls.moc"
