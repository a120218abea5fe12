/*
 * Shows the bridge settings as a form whose line edits are each filed under a configuration key,
 * and on OK turns them back into configuration text for the file's reader to parse. The
 * constructor fills the fields; accept() builds one "key = value" line per field and replaces
 * m_settings only when the parse succeeds. Until then settings() returns what the dialog was
 * opened with. The check box is no part of that text: isBridgeEnabled() reads the widget itself.
 */
#include "BridgeSetupDialog.h"

#include "bridge/BridgeConfigFile.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QVBoxLayout>

BridgeSetupDialog::BridgeSetupDialog(const BridgeSettings& settings, bool enabled, QWidget* parent)
    : QDialog(parent)
    , m_settings(settings)
    , m_enabled(new QCheckBox(QStringLiteral("&Join an MQTT broker"), this))
    , m_error(new QLabel(this)) {
    setWindowTitle(QStringLiteral("MQTT"));
    setObjectName(QStringLiteral("frmMqtt"));
    m_enabled->setObjectName(QStringLiteral("chkMqttEnabled"));
    m_enabled->setChecked(enabled);
    auto* form = new QFormLayout;
    // The key is the field's object name, the word left of "=" in accept() and the name in the
    // line-break message, so it has to be spelt as the reader knows it.
    const auto add = [&](const QString& key, const QString& label, const QString& value) {
        auto* field = new QLineEdit(value, this);
        field->setObjectName(key);
        form->addRow(label, field);
        m_fields.append({key, field});
        return field;
    };
    add(QStringLiteral("host"), QStringLiteral("&Broker:"), settings.host);
    add(QStringLiteral("port"), QStringLiteral("P&ort:"), QString::number(settings.port));
    add(QStringLiteral("username"), QStringLiteral("&User name:"), settings.username);
    QLineEdit* password =
        add(QStringLiteral("password"), QStringLiteral("Pass&word:"), settings.password);
    password->setEchoMode(QLineEdit::Password);
    add(QStringLiteral("ca_file"), QStringLiteral("TLS &CA file:"), settings.caFile);
    add(QStringLiteral("cert_file"), QStringLiteral("Client c&ertificate:"), settings.certFile);
    add(QStringLiteral("key_file"), QStringLiteral("Client &key:"), settings.keyFile);
    add(QStringLiteral("prefix"), QStringLiteral("Topic &prefix:"), settings.prefix);
    add(QStringLiteral("head"), QStringLiteral("&Head name:"), settings.head);
    add(QStringLiteral("discovery_prefix"), QStringLiteral("&Discovery prefix:"),
        settings.discoveryPrefix);
    m_error->setObjectName(QStringLiteral("lblMqttError"));
    m_error->setWordWrap(true);
    m_error->setStyleSheet(QStringLiteral("color: #c00000"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_enabled);
    layout->addLayout(form);
    layout->addWidget(m_error);
    layout->addWidget(buttons);
}

bool BridgeSetupDialog::isBridgeEnabled() const {
    return m_enabled->isChecked();
}

void BridgeSetupDialog::accept() {
    // The fields go through the configuration file's reader: one set of rules for both.
    QByteArray text;
    for (const auto& [key, field] : std::as_const(m_fields)) {
        // A line break would end the value early and start a line of its own: a host of "a\nport =
        // 1" would be read as a second port entry.
        if (field->text().contains(QLatin1Char('\n'))) {
            m_error->setText(QStringLiteral("%1: no line breaks").arg(key));
            return;
        }
        text += key.toUtf8() + " = " + field->text().toUtf8() + '\n';
    }
    // The form has no field for this interval, so it is carried over from the current settings;
    // otherwise OK would drop the value the dialog was given.
    text += "position_interval_ms = " + QByteArray::number(m_settings.positionInterval.count());
    const BridgeConfigFile::Reading reading = BridgeConfigFile::parse(text);
    if (!reading.settings) {
        // "line N" means nothing here: the key names the field.
        static const QRegularExpression lineNumber(QStringLiteral("^line \\d+: "));
        // The reading is const and remove() edits in place, hence the copy.
        m_error->setText(QString(reading.error).remove(lineNumber));
        return;
    }
    m_settings = *reading.settings;
    QDialog::accept();
}
