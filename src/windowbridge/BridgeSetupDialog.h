#pragma once

#include "bridge/BridgeSettings.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;

// Comms > MQTT...: whether the window joins an MQTT broker, and the settings, edited as the
// configuration file holds them. OK checks them with the file's own reader, so what the
// dialog accepts the command-line service accepts too; a mistake is shown and OK does nothing.
// The password is typed hidden and never shown back.
class BridgeSetupDialog final : public QDialog {
    Q_OBJECT

public:
    BridgeSetupDialog(const BridgeSettings& settings, bool enabled, QWidget* parent = nullptr);

    BridgeSettings settings() const { return m_settings; }
    bool isBridgeEnabled() const;

    void accept() override;

private:
    BridgeSettings m_settings;
    QCheckBox* m_enabled;
    QList<std::pair<QString, QLineEdit*>> m_fields;
    QLabel* m_error;
};
