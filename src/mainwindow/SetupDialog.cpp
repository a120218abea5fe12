#include "SetupDialog.h"

#include "platform/Twips.h"
#include "session/ServoLimitRules.h"
#include "settings/DecimalField.h"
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

SetupDialog::SetupDialog(SetupValues& shared, QWidget* parent)
    : QDialog(parent)
    , m_shared(shared) {
    buildLayout();
    LoadSetupFile();
}

void SetupDialog::buildLayout() {
    setObjectName(QStringLiteral("frmSetup"));
    setWindowTitle(QStringLiteral("Orvane Setup"));
    // A title bar without close, minimise or maximise buttons: only Done leaves the dialog.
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
        m_optCOMPort[i] = button;
    }

    auto* fmeServoLims = new QGroupBox(QStringLiteral("Servo Limits"), this);
    fmeServoLims->setObjectName(QStringLiteral("fmeServoLims"));
    fmeServoLims->setGeometry(Twips::rect(1320, 0, 1815, 1332));
    makeLabel(fmeServoLims, "lblMin", QStringLiteral("Min"), 685, 240);
    makeLabel(fmeServoLims, "lblMax", QStringLiteral("Max"), 1275, 240);
    makeLabel(fmeServoLims, "lblPan", QStringLiteral("Pan"), 120, 528);
    makeLabel(fmeServoLims, "lblTilt", QStringLiteral("Tilt"), 120, 888);
    m_txtPanMin = makeBox(fmeServoLims, "txtPanMin", 600, 480, kBuiltInLimits.panMin);
    m_txtPanMax = makeBox(fmeServoLims, "txtPanMax", 1200, 480, kBuiltInLimits.panMax);
    m_txtTiltMin = makeBox(fmeServoLims, "txtTiltMin", 600, 840, kBuiltInLimits.tiltMin);
    m_txtTiltMax = makeBox(fmeServoLims, "txtTiltMax", 1200, 840, kBuiltInLimits.tiltMax);

    m_cmdDone = new QPushButton(QStringLiteral("Done"), this);
    m_cmdDone->setObjectName(QStringLiteral("cmdDone"));
    m_cmdDone->setGeometry(Twips::rect(1186, 1440, 852, 372));
    m_cmdDone->setDefault(true);
    m_cmdDone->setAutoDefault(true);
    connect(m_cmdDone, &QPushButton::clicked, this, &SetupDialog::onDoneClicked);
}

QLineEdit* SetupDialog::makeBox(QWidget* parent, const char* name, int left, int top, int value) {
    auto* box = new QLineEdit(QString::number(value), parent);
    box->setObjectName(QLatin1StringView(name));
    box->setGeometry(Twips::rect(left, top, 495, 288));
    box->setAlignment(Qt::AlignCenter);
    box->installEventFilter(this);
    return box;
}

void SetupDialog::LoadSetupFile() {
    // Every box ends up holding a usable limit: one the file does not hold in a usable form
    // takes its built-in value, and the notice says which and why.
    const SetupFile::LoadOutcome load = SetupFile::load(SetupFile::fileName(), m_shared);
    if (!load.found)
        return;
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
        m_optCOMPort[index]->setChecked(true);
    } else {
        QButtonGroup* group = m_optCOMPort[0]->group();
        group->setExclusive(false);
        for (QRadioButton* button : m_optCOMPort)
            button->setChecked(false);
        group->setExclusive(true);
    }
    setWorkingLimits({m_shared.panMin, m_shared.panMax, m_shared.tiltMin, m_shared.tiltMax});
}

QString SetupDialog::limitProblem() const {
    return ServoLimitRules::problemWith(workingLimits());
}

QString SetupDialog::commitSetup() {
    if (QString problem = limitProblem(); !problem.isEmpty())
        return problem;
    if (const int port = selectedPort(); port != 0)
        m_shared.comPortNo = port;
    const ServoLimits limits = workingLimits();
    m_shared.panMin = limits.panMin;
    m_shared.panMax = limits.panMax;
    m_shared.tiltMin = limits.tiltMin;
    m_shared.tiltMax = limits.tiltMax;
    return SetupFile::write(SetupFile::fileName(), m_shared);
}

ServoLimits SetupDialog::workingLimits() const {
    return {boxValue(m_txtPanMin), boxValue(m_txtPanMax), boxValue(m_txtTiltMin),
            boxValue(m_txtTiltMax)};
}

void SetupDialog::setWorkingLimits(const ServoLimits& limits) {
    m_txtPanMin->setText(QString::number(limits.panMin));
    m_txtPanMax->setText(QString::number(limits.panMax));
    m_txtTiltMin->setText(QString::number(limits.tiltMin));
    m_txtTiltMax->setText(QString::number(limits.tiltMax));
}

int SetupDialog::selectedPort() const {
    for (int i = 0; i < kPortButtons; ++i) {
        if (m_optCOMPort[i]->isChecked())
            return i + 1;
    }
    return 0;
}

int SetupDialog::builtInValueOf(const QLineEdit* box) const {
    if (box == m_txtPanMin)
        return kBuiltInLimits.panMin;
    if (box == m_txtPanMax)
        return kBuiltInLimits.panMax;
    if (box == m_txtTiltMin)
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
    if (box == m_txtPanMin)
        testMinimumBox(box, m_txtPanMax);
    else if (box == m_txtTiltMin)
        testMinimumBox(box, m_txtTiltMax);
    else if (box == m_txtPanMax)
        testMaximumBox(box, m_txtPanMin);
    else if (box == m_txtTiltMax)
        testMaximumBox(box, m_txtTiltMin);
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
    emit doneRequested();
}

void SetupDialog::reject() {
    // Escape and every other way of cancelling: the dialog is left only through Done.
}

void SetupDialog::closeEvent(QCloseEvent* event) {
    event->ignore();
}
