#include "SpeedInput.h"

#include "NumericText.h"
#include "UpDown.h"
#include "link/DeviceLink.h"

#include <QLineEdit>
#include <algorithm>
#include <cmath>

SpeedInput::SpeedInput(QLineEdit* box, UpDown* spinner, CommandBuilder command, int lowerBound,
                       DeviceLink& link, QObject* parent)
    : QObject(parent)
    , m_box(box)
    , m_spinner(spinner)
    , m_command(command)
    , m_lowerBound(lowerBound)
    , m_link(link) {
    connect(m_box, &QLineEdit::textChanged, this, &SpeedInput::onTextChanged);
    connect(m_spinner, &UpDown::stepped, this, &SpeedInput::onStepped);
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
    else if (*value > kUpperBound)
        m_box->setText(QString::number(kUpperBound));

    if (const auto again = NumericText::parse(m_box->text()); again && *again < m_lowerBound)
        m_box->setText(QString::number(m_lowerBound));

    m_link.SendCommand(m_command(m_box->text()));
    m_link.commandPause(DeviceLink::PauseRule::SkipWhileDisconnected);
}

void SpeedInput::onStepped(int delta) {
    // A step starts from the number in the box when it holds one, goes to the next whole number
    // that way (from 12.5: 13 up, 12 down; from 12: 13 and 11), and never leaves the bounds.
    double next = m_spinnerValue + delta;
    if (const auto value = NumericText::parse(m_box->text()))
        next = delta > 0 ? std::floor(*value) + 1 : std::ceil(*value) - 1;
    m_spinnerValue = static_cast<int>(std::clamp<double>(next, m_lowerBound, kUpperBound));
    m_box->setText(QString::number(m_spinnerValue));
}
