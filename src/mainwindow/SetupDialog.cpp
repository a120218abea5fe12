#include "SetupDialog.h"

#include "PortDevicesDialog.h"
#include "platform/Twips.h"
#include "session/HeadConfiguration.h"
#include "session/ServoLimitRules.h"
#include "settings/DecimalField.h"
#include "settings/SetupCommit.h"
#include "settings/SetupFile.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

constexpr int kLowestLimit = ServoLimitRules::kLowest;
constexpr int kHighestLimit = ServoLimitRules::kHighest;

// The box's text as a limit: a 16-bit integer as it stands, a longer number as the nearest
// end of the limit range; nothing for text that is no number.
std::optional<int> integerIn(const QString& text) {
    const auto value = DecimalField::parse(text.toLatin1());
    if (const int* number = std::get_if<int>(&value))
        return *number;
    if (std::get<FileFailure>(value) == FileFailure::OutOfRange)
        return text.trimmed().startsWith(u'-') ? kLowestLimit : kHighestLimit;
    return std::nullopt;
}

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, int left, int top) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1StringView(name));
    label->move(Twips::toPixels(left), Twips::toPixels(top));
    label->adjustSize();
    return label;
}

} // namespace

SetupDialog::SetupDialog(SetupValues& shared, HeadConfiguration& configuration, QWidget* parent)
    : QDialog(parent)
    , m_shared(shared)
    , m_configuration(configuration) {
    buildLayout();
    connect(&m_configuration, &HeadConfiguration::workingLimitsChanged, this,
            &SetupDialog::showWorkingLimits);
    loadSetupFile();
}

void SetupDialog::buildLayout() {
    setObjectName(QStringLiteral("frmSetup"));
    setWindowTitle(QStringLiteral("Orvane Setup"));
    // A title bar without close, minimise or maximise buttons; a window manager may offer a
    // close button all the same, which reject() answers.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    QFont bold = font();
    bold.setPointSizeF(8.25);
    bold.setBold(true);
    setFont(bold);
    setFixedSize(Twips::toPixels(3225), Twips::toPixels(1890));

    auto* fmeCOMPort = new QGroupBox(QStringLiteral("COM Port"), this);
    fmeCOMPort->setObjectName(QStringLiteral("fmeCOMPort"));
    fmeCOMPort->setGeometry(Twips::rect(0, 0, 1212, 1332));
    auto* ports = new QButtonGroup(this);
    for (int i = 0; i < kPortButtons; ++i) {
        auto* button = new QRadioButton(QStringLiteral("COM %1").arg(i + 1), fmeCOMPort);
        button->setObjectName(QStringLiteral("optCOMPort(%1)").arg(i));
        button->setGeometry(Twips::rect(120, 240 + 240 * i, 972, 252));
        ports->addButton(button, i);
        m_portButtons[i] = button;
    }

    auto* fmeServoLims = new QGroupBox(QStringLiteral("Servo Limits"), this);
    fmeServoLims->setObjectName(QStringLiteral("fmeServoLims"));
    fmeServoLims->setGeometry(Twips::rect(1320, 0, 1815, 1332));
    makeLabel(fmeServoLims, "lblMin", QStringLiteral("Min"), 685, 240);
    makeLabel(fmeServoLims, "lblMax", QStringLiteral("Max"), 1275, 240);
    makeLabel(fmeServoLims, "lblPan", QStringLiteral("Pan"), 120, 528);
    makeLabel(fmeServoLims, "lblTilt", QStringLiteral("Tilt"), 120, 888);
    m_panMinimumBox = makeBox(fmeServoLims, "txtPanMin", 600, 480, kBuiltInLimits.panMin);
    m_panMaximumBox = makeBox(fmeServoLims, "txtPanMax", 1200, 480, kBuiltInLimits.panMax);
    m_tiltMinimumBox = makeBox(fmeServoLims, "txtTiltMin", 600, 840, kBuiltInLimits.tiltMin);
    m_tiltMaximumBox = makeBox(fmeServoLims, "txtTiltMax", 1200, 840, kBuiltInLimits.tiltMax);

    m_doneButton = new QPushButton(QStringLiteral("Done"), this);
    m_doneButton->setObjectName(QStringLiteral("cmdDone"));
    m_doneButton->setGeometry(Twips::rect(1186, 1440, 852, 372));
    m_doneButton->setDefault(true);
    m_doneButton->setAutoDefault(true);
    connect(m_doneButton, &QPushButton::clicked, this, &SetupDialog::onDoneClicked);

    // In the corner left free beside Done; shown once there are choices to keep.
    m_portDevicesButton = new QPushButton(QStringLiteral("De&vices\u2026"), this);
    m_portDevicesButton->setObjectName(QStringLiteral("cmdPortDevices"));
    m_portDevicesButton->setGeometry(Twips::rect(120, 1440, 960, 372));
    m_portDevicesButton->setAutoDefault(false);
    m_portDevicesButton->setToolTip(
        QStringLiteral("Which device each COM port opens: a USB serial adapter by its name"));
    m_portDevicesButton->hide();
    connect(m_portDevicesButton, &QPushButton::clicked, this, &SetupDialog::openPortDevices);
}

void SetupDialog::setPortChoices(ComPortChoices& choices, const QString& adapterFolder) {
    m_portChoices = &choices;
    m_adapterFolder = adapterFolder;
    m_portDevicesButton->show();
    showPortDevices();
}

void SetupDialog::showPortDevices() {
    const QList<SerialAdapter> adapters = detectSerialAdapters(m_adapterFolder);
    for (int i = 0; i < kPortButtons; ++i)
        m_portButtons[i]->setToolTip(PortDevicesDialog::describe(*m_portChoices, i + 1, adapters));
}

void SetupDialog::openPortDevices() {
    auto* dialog =
        new PortDevicesDialog(*m_portChoices, detectSerialAdapters(m_adapterFolder), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this, &SetupDialog::showPortDevices);
    dialog->open();
}

QLineEdit* SetupDialog::makeBox(QWidget* parent, const char* name, int left, int top, int value) {
    auto* box = new QLineEdit(QString::number(value), parent);
    box->setObjectName(QLatin1StringView(name));
    box->setGeometry(Twips::rect(left, top, 495, 288));
    box->setAlignment(Qt::AlignCenter);
    box->installEventFilter(this);
    return box;
}

void SetupDialog::loadSetupFile() {
    // Every box ends up holding a usable limit: one the file does not hold in a usable form
    // takes its built-in value, and the notice says which and why.
    const SetupFile::LoadOutcome load = SetupFile::load(SetupFile::fileName(), m_shared);
    if (!load.found) {
        // Without the file the boxes' built-in limits are the working ones.
        takeBoxes();
        return;
    }
    if (!load.replaced.isEmpty()) {
        QStringList lines;
        for (const SetupFile::ReplacedLimit& limit : load.replaced)
            lines << limit.text() + u'.';
        m_loadNotice = QStringLiteral("Some servo limits in %1 cannot be used:\n%2\n"
                                      "Check the limits and press Done.")
                           .arg(SetupFile::fileName(), lines.join(u'\n'));
    }
    showShared();
}

void SetupDialog::showShared() {
    const int index = m_shared.comPortNo - 1;
    if (index >= 0 && index < kPortButtons) {
        m_portButtons[index]->setChecked(true);
    } else {
        QButtonGroup* group = m_portButtons[0]->group();
        group->setExclusive(false);
        for (QRadioButton* button : m_portButtons)
            button->setChecked(false);
        group->setExclusive(true);
    }
    m_configuration.takeSetupLimits(m_shared.limits());
    // The configuration may hold these limits already, and then signals no change.
    showWorkingLimits(m_configuration.workingLimits());
}

QString SetupDialog::commitSetup() {
    takeBoxes();
    if (QString problem = m_configuration.limitProblem(); !problem.isEmpty())
        return problem;
    if (const int port = selectedPort(); port != 0)
        m_shared.comPortNo = port;
    return SetupCommit::commit(SetupFile::fileName(), m_shared, m_configuration);
}

void SetupDialog::takeBoxes() {
    m_configuration.setWorkingLimits(boxLimits());
}

ServoLimits SetupDialog::boxLimits() const {
    return {boxValue(m_panMinimumBox), boxValue(m_panMaximumBox), boxValue(m_tiltMinimumBox),
            boxValue(m_tiltMaximumBox)};
}

void SetupDialog::showWorkingLimits(const ServoLimits& limits) {
    const std::array<std::pair<QLineEdit*, int>, 4> boxes{{{m_panMinimumBox, limits.panMin},
                                                           {m_panMaximumBox, limits.panMax},
                                                           {m_tiltMinimumBox, limits.tiltMin},
                                                           {m_tiltMaximumBox, limits.tiltMax}}};
    for (const auto& [box, value] : boxes) {
        if (boxValue(box) != value || !integerIn(box->text()))
            box->setText(QString::number(value));
    }
}

int SetupDialog::selectedPort() const {
    for (int i = 0; i < kPortButtons; ++i) {
        if (m_portButtons[i]->isChecked())
            return i + 1;
    }
    return 0;
}

int SetupDialog::builtInValueOf(const QLineEdit* box) const {
    if (box == m_panMinimumBox)
        return kBuiltInLimits.panMin;
    if (box == m_panMaximumBox)
        return kBuiltInLimits.panMax;
    if (box == m_tiltMinimumBox)
        return kBuiltInLimits.tiltMin;
    return kBuiltInLimits.tiltMax;
}

int SetupDialog::boxValue(const QLineEdit* box) const {
    return integerIn(box->text()).value_or(builtInValueOf(box));
}

void SetupDialog::testBox(QLineEdit* box) {
    if (!integerIn(box->text()))
        box->setText(QString::number(builtInValueOf(box)));
    else if (const int value = *integerIn(box->text()); value != box->text().trimmed().toInt())
        box->setText(QString::number(value));
    if (box == m_panMinimumBox)
        testMinimumBox(box, m_panMaximumBox);
    else if (box == m_tiltMinimumBox)
        testMinimumBox(box, m_tiltMaximumBox);
    else if (box == m_panMaximumBox)
        testMaximumBox(box, m_panMinimumBox);
    else if (box == m_tiltMaximumBox)
        testMaximumBox(box, m_tiltMinimumBox);
    takeBoxes();
}

void SetupDialog::testMinimumBox(QLineEdit* box, QLineEdit* maximum) {
    if (boxValue(box) < kLowestLimit)
        box->setText(QString::number(kLowestLimit));
    if (boxValue(maximum) < boxValue(box))
        box->setText(maximum->text());
}

void SetupDialog::testMaximumBox(QLineEdit* box, QLineEdit* minimum) {
    if (boxValue(box) > kHighestLimit)
        box->setText(QString::number(kHighestLimit));
    if (boxValue(box) < boxValue(minimum))
        box->setText(minimum->text());
}

bool SetupDialog::eventFilter(QObject* watched, QEvent* event) {
    // Only a focus that moves on to another control counts as leaving the box: not the box's
    // own context menu opening (a Paste would then append to the mended text) nor the
    // window losing activation.
    if (event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        auto* box = qobject_cast<QLineEdit*>(watched);
        if (box && reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            testBox(box);
    }
    return QDialog::eventFilter(watched, event);
}

void SetupDialog::onDoneClicked() {
    // Enter in a box confirms the dialog without the box losing the focus: its test runs
    // here, so that no untested value is committed.
    if (auto* box = qobject_cast<QLineEdit*>(focusWidget()))
        testBox(box);
    takeBoxes();
    emit doneRequested();
}

void SetupDialog::reject() {
    // Escape and every other way of cancelling: nothing is taken from the boxes.
    emit closeRequested();
}

void SetupDialog::closeEvent(QCloseEvent* event) {
    // The owner hides and destroys the dialog once it has undone what opening it did.
    event->ignore();
    reject();
}
