// Every caption of every window and dialog fits its control at the window's first size, with
// the desktop scaled 1x, 1.5x and 2x: labels, buttons, check boxes, group box titles and the
// status bar's fields (the MQTT state among them).

#include "SessionBench.h"
#include "bridge/BridgeSettings.h"
#include "history/AlarmHistory.h"
#include "historyview/HistoryWindow.h"
#include "mainwindow/AlarmPreferences.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/PortDevicesDialog.h"
#include "mainwindow/PreferencesDialog.h"
#include "mainwindow/SetupDialog.h"
#include "mainwindow/TrafficMonitor.h"
#include "platform/ComPortChoices.h"
#include "platform/SerialAdapters.h"
#include "windowbridge/BridgeSetupDialog.h"
#include "windowbridge/WindowMqtt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QStyleOption>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Set in the copies of this suite that run at one scale.
constexpr char kScaledCopy[] = "ORVANE_TEST_SCALED_COPY";

// Falls back to the class name, so that a control without an object name can still be told apart
// in the failure text.
QString nameOf(const QWidget* widget) {
    return widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                          : widget->objectName();
}

// Gives lines such as: lblMqttState "MQTT: off" needs 60x14, has 50x14.
QString describe(const QWidget* widget, const QString& text, QSize needed, QRect room) {
    return QStringLiteral("%1 \"%2\" needs %3x%4, has %5x%6")
        .arg(nameOf(widget), text)
        .arg(needed.width())
        .arg(needed.height())
        .arg(room.width())
        .arg(room.height());
}

// An exact fit counts as fitting, and both directions must hold: 80x16 does not fit a room of
// 80x15.
bool fits(QSize needed, QRect room) {
    return needed.width() <= room.width() && needed.height() <= room.height();
}

// What the button's style gives its text (and icon), as it would draw it.
QRect contentsOf(const QAbstractButton* button, QStyle::SubElement element) {
    // initFrom() takes over the widget's general state, such as its rectangle, font metrics and
    // palette, but knows nothing of buttons. Text and icon are set by hand because a style may lay
    // out the contents by them.
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    return button->style()->subElementRect(element, &option, button);
}

void checkButton(const QAbstractButton* button, QStringList& clipped) {
    // With TextShowMnemonic the "&" of a shortcut is not measured as a character: "&Broker:"
    // counts as "Broker:".
    const QSize text = button->fontMetrics().size(Qt::TextShowMnemonic, button->text());
    // A check box can be clipped in two places, so its indicator and its text are tested apart and
    // may each add a line. The indicator is tested even when there is no text.
    if (const auto* box = qobject_cast<const QCheckBox*>(button)) {
        QStyleOptionButton option;
        option.initFrom(box);
        const QRect indicator =
            box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
        if (!box->rect().contains(indicator))
            clipped << describe(box, QStringLiteral("[indicator]"), indicator.size(), box->rect());
        if (!box->text().isEmpty() && !fits(text, contentsOf(box, QStyle::SE_CheckBoxContents)))
            clipped << describe(box, box->text(), text,
                                contentsOf(box, QStyle::SE_CheckBoxContents));
        return;
    }
    if (button->text().isEmpty())
        return;
    // A button that is neither a check box nor a radio button is measured as a push button.
    const QStyle::SubElement element = qobject_cast<const QRadioButton*>(button)
                                           ? QStyle::SE_RadioButtonContents
                                           : QStyle::SE_PushButtonContents;
    QRect room = contentsOf(button, element);
    // The contents of a push button hold icon and text together. The icon's width and 4 pixels
    // more are taken off the left: a room 100 wide with a 16-wide icon leaves 80 for the text.
    if (element == QStyle::SE_PushButtonContents && !button->icon().isNull())
        room.adjust(button->iconSize().width() + 4, 0, 0, 0);
    if (!fits(text, room))
        clipped << describe(button, button->text(), text, room);
}

void checkLabel(const QLabel* label, QStringList& clipped) {
    // Rich text is skipped because plain font metrics would measure its tags as characters. The
    // format alone does not settle it: a label left at automatic format shows rich text whenever
    // its text looks like it, hence the second test.
    if (label->text().isEmpty() || label->textFormat() == Qt::RichText ||
        Qt::mightBeRichText(label->text()))
        return;
    const QRect room = label->contentsRect();
    const int flags =
        int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0) | Qt::TextShowMnemonic;
    // The room is passed in because a wrapping label breaks its lines at that width, so too long a
    // text shows up as too much height. Without wrapping the same text shows up as too much width.
    const QSize needed = label->fontMetrics().boundingRect(room, flags, label->text()).size();
    if (!fits(needed, room))
        clipped << describe(label, label->text(), needed, room);
}

void checkGroupBox(const QGroupBox* group, QStringList& clipped) {
    if (group->title().isEmpty())
        return;
    QStyleOptionGroupBox option;
    option.initFrom(group);
    option.text = group->title();
    option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    const QRect title = group->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                       QStyle::SC_GroupBoxLabel, group);
    const QSize text = group->fontMetrics().size(Qt::TextShowMnemonic, group->title());
    // The style may place the title partly outside the box, so the title's rectangle must lie
    // within the box as well as hold the text. The failure line gives only the part inside the box
    // as the room.
    if (!group->rect().contains(title) || !fits(text, title))
        clipped << describe(group, group->title(), text, title.intersected(group->rect()));
}

// The captions under `window` that do not fit their controls.
QStringList clippedCaptions(QWidget& window) {
    QStringList clipped;
    QList<QWidget*> widgets = window.findChildren<QWidget*>();
    // findChildren() goes through all levels but leaves out the window itself, which is added
    // here.
    widgets.prepend(&window);
    for (const QWidget* widget : std::as_const(widgets)) {
        // Controls hidden within the window are passed over, since they may never have been laid
        // out.
        if (!widget->isVisibleTo(&window) && widget != &window)
            continue;
        if (const auto* label = qobject_cast<const QLabel*>(widget))
            checkLabel(label, clipped);
        else if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
            checkButton(button, clipped);
        else if (const auto* group = qobject_cast<const QGroupBox*>(widget))
            checkGroupBox(group, clipped);
    }
    return clipped;
}

// The window has to be on screen before measuring, because its layouts give the controls their
// sizes when it is shown. A window that never appears yields a line of its own, so the test fails
// instead of passing on sizes that mean nothing.
QStringList clippedWhenShown(QWidget& window) {
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return {QStringLiteral("%1 was never shown").arg(nameOf(&window))};
    QStringList clipped = clippedCaptions(window);
    for (QString& line : clipped)
        line.prepend(nameOf(&window) + QStringLiteral(": "));
    return clipped;
}

} // namespace

// One test starts this same program once per scale, and the other does the measuring inside those
// copies. The environment variable kScaledCopy tells them apart, and each test skips itself on the
// wrong side. A plain run therefore reports captionsFitAtThisScale as skipped, while its real
// results come from the copies.
class TestCaptionsFit : public QObject {
    Q_OBJECT

private slots:
    void captionsFitAtEveryScale_data() {
        QTest::addColumn<QString>("scale");
        QTest::newRow("1x") << "1";
        QTest::newRow("1.5x") << "1.5";
        QTest::newRow("2x") << "2";
    }
    // The scale factor is read when the application starts: each scale runs in a copy.
    void captionsFitAtEveryScale() {
        QFETCH(QString, scale);
        // Keeps a copy from starting further copies when the whole suite is run with the variable
        // set.
        if (qEnvironmentVariableIsSet(kScaledCopy))
            QSKIP("runs in the scaled copies only");
        QProcess copy;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QLatin1StringView(kScaledCopy), QStringLiteral("1"));
        env.insert(QStringLiteral("QT_SCALE_FACTOR"), scale);
        copy.setProcessEnvironment(env);
        // Warnings on the error channel land in the same output, in order, and so appear in the
        // failure text.
        copy.setProcessChannelMode(QProcess::MergedChannels);
        // Naming the test function as the argument makes Qt Test run that one alone.
        copy.start(QCoreApplication::applicationFilePath(),
                   {QStringLiteral("captionsFitAtThisScale")});
        // Two minutes instead of the default 30 seconds, as a copy opens every window in turn. A
        // copy that could not be started fails here too.
        QVERIFY(copy.waitForFinished(120000));
        const QString output = QString::fromLocal8Bit(copy.readAll());
        // Qt Test's exit code is the number of failures, so 0 means none; a crash is caught by the
        // exit status.
        QVERIFY2(copy.exitStatus() == QProcess::NormalExit && copy.exitCode() == 0,
                 qPrintable(QStringLiteral("at %1x:\n").arg(scale) + output));
        // A skipped test also exits with 0. Only the PASS line proves that the copy did measure.
        QVERIFY2(output.contains(u"PASS   : TestCaptionsFit::captionsFitAtThisScale()"),
                 qPrintable(output));
    }

    void captionsFitAtThisScale() {
        if (!qEnvironmentVariableIsSet(kScaledCopy))
            QSKIP("run by captionsFitAtEveryScale in a copy at each scale");
        QTemporaryDir data;
        // Set before WindowMqtt is built, since configPath() lies under this folder: the test then
        // finds an empty folder and not the user's own configuration.
        qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
        QStringList clipped;

        SessionBench bench;
        bench.session.start();
        // The setup dialog is measured before done(1), and the main window is fetched only after
        // it.
        clipped << clippedWhenShown(bench.session.setupDialog());
        bench.done(1);
        MainWindow* window = bench.session.mainWindow();
        QVERIFY(window);
        // The MQTT bridge turned on without a configuration says so in the status bar.
        QSettings preferences(data.filePath(QStringLiteral("prefs.ini")), QSettings::IniFormat);
        preferences.setValue(QStringLiteral("mqtt/enabled"), true);
        // Built before the window is shown, so that its status label takes part in the first
        // layout. That label shortens its text to its own width when shown, and this checks that
        // the shortened text does fit.
        WindowMqtt mqtt(*window, bench.session, preferences);
        clipped << clippedWhenShown(*window);

        QSettings historySettings(data.filePath(QStringLiteral("history.ini")),
                                  QSettings::IniFormat);
        AlarmHistory history(data.filePath(QStringLiteral("h.sqlite")), historySettings);
        HistoryWindow historyWindow(history, bench.dialogs);
        clipped << clippedWhenShown(historyWindow);
        TrafficMonitor monitor(bench.session.link().traffic(), bench.dialogs);
        clipped << clippedWhenShown(monitor);
        BridgeSetupDialog bridgeSetup(BridgeSettings{}, true);
        clipped << clippedWhenShown(bridgeSetup);
        AlarmPreferences alarmPreferences(preferences);
        PreferencesDialog preferencesDialog(alarmPreferences);
        clipped << clippedWhenShown(preferencesDialog);
        ComPortChoices portChoices(preferences);
        // An invented adapter with a long name gives the dialog a row to lay out, whatever is
        // plugged into the machine running the test.
        const SerialAdapter adapter{QStringLiteral("usb-Maker_Serial_Adapter_A1B2C3-if00-port0"),
                                    QStringLiteral("/dev/serial/by-id/"
                                                   "usb-Maker_Serial_Adapter_A1B2C3-if00-port0"),
                                    QStringLiteral("/dev/ttyUSB0")};
        PortDevicesDialog portDevices(portChoices, {adapter});
        clipped << clippedWhenShown(portDevices);
        // The verdict comes last, so one run lists the clipped captions of all the windows rather
        // than stopping at the first.
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(u'\n')));
    }
};

QTEST_MAIN(TestCaptionsFit)
#include "tst_captionsfit.moc"
