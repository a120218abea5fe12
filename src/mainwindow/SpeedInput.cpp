/*
 * Keeps a text box, its spinner and one head setting in step. Typed text, program text and spinner
 * steps all meet in onTextChanged, which corrects the box by writing it again and then sends.
 * Values that come from the configuration go in through showUnsent, which keeps the box silent, so
 * they are not sent back.
 */
#include "SpeedInput.h"

#include "NumericText.h"
#include "UpDown.h"
#include "session/HeadCommands.h"

#include <QLineEdit>
#include <QSignalBlocker>
#include <algorithm>
#include <cmath>

SpeedInput::SpeedInput(QLineEdit* box, UpDown* spinner, Setting setting, HeadCommands& commands,
                       QObject* parent)
    : QObject(parent)
    , m_box(box)
    , m_spinner(spinner)
    , m_setting(setting)
    , m_lowerBound(HeadConfiguration::lowest(setting))
    , m_upperBound(HeadConfiguration::highest(setting))
    , m_commands(commands) {
    connect(m_box, &QLineEdit::textChanged, this, &SpeedInput::onTextChanged);
    connect(m_spinner, &UpDown::stepped, this, &SpeedInput::onStepped);
    HeadConfiguration& configuration = m_commands.configuration();
    connect(&configuration, &HeadConfiguration::settingChanged, this,
            &SpeedInput::onSettingChanged);
    // A replaced configuration is written even over a text that already stands for its value:
    // "12.5" becomes "12" here, while settingChanged would leave it.
    connect(&configuration, &HeadConfiguration::replaced, this,
            [this, &configuration] { showUnsent(configuration.setting(m_setting)); });
}

void SpeedInput::onSettingChanged(Setting setting, int value) {
    // The box's own change is taken as "12.5" for 12: what the operator typed stays.
    const auto shown = NumericText::parse(m_box->text());
    if (setting == m_setting && (!shown || std::nearbyint(*shown) != value))
        showUnsent(value);
}

void SpeedInput::showUnsent(int value) {
    const QSignalBlocker quiet(m_box);
    m_box->setText(QString::number(value));
}

void SpeedInput::setEnabled(bool enabled) {
    m_box->setEnabled(enabled);
    m_spinner->setEnabled(enabled);
}

void SpeedInput::onTextChanged() {
    if (m_box->text().isEmpty())
        return;
    const auto value = NumericText::parse(m_box->text());
    if (!value)
        m_box->setText(QStringLiteral("0"));
    else if (*value > m_upperBound)
        m_box->setText(QString::number(m_upperBound));

    // The text is read afresh because the lines above may have replaced it. With a lower bound of
    // 1, "abc" becomes "0", whose nested handling makes it "1"; each of the three handlings then
    // sends 1.
    if (const auto again = NumericText::parse(m_box->text()); again && *again < m_lowerBound)
        m_box->setText(QString::number(m_lowerBound));

    const QString text = m_box->text();
    m_commands.setSettingAsTyped(
        m_setting, text, static_cast<int>(std::nearbyint(NumericText::parse(text).value_or(0))));
}

void SpeedInput::onStepped(int delta) {
    // A step starts from the number in the box when it holds one, goes to the next whole number
    // that way (from 12.5: 13 up, 12 down; from 12: 13 and 11), and never leaves the bounds.
    double next = m_spinnerValue + delta;
    // With no number in the box, the step counts from the last stepped value, not from the last
    // typed one.
    if (const auto value = NumericText::parse(m_box->text()))
        next = delta > 0 ? std::floor(*value) + 1 : std::ceil(*value) - 1;
    m_spinnerValue = static_cast<int>(std::clamp<double>(next, m_lowerBound, m_upperBound));
    // This sends through onTextChanged. At a bound nothing goes out: from "255" up, 256 is clamped
    // to 255, the text stays the same and setText emits no change.
    m_box->setText(QString::number(m_spinnerValue));
}
