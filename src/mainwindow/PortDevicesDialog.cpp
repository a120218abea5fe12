/*
 * Lets the operator pick a serial device for each COM port, and puts a port's device into words
 * for display elsewhere. The constructor fills one list per port from the adapters it is given and
 * the choices stored so far; the adapters are not looked up again while the dialog is open. The
 * lists themselves hold the pending picks as item data until OK writes them back through the
 * choices, so Cancel has nothing to undo.
 */
#include "PortDevicesDialog.h"

#include "platform/ComPortChoices.h"
#include "platform/SerialDeviceMap.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A variable that is set but empty counts as set too.
bool setByEnvironment(int number) {
    return qEnvironmentVariableIsSet(qPrintable(QStringLiteral("ORVANE_COM%1").arg(number)));
}

// The directory is left out to keep the entry short: a device file /dev/ttyUSB0 shows as "ttyUSB0"
// in the brackets.
QString adapterText(const SerialAdapter& adapter) {
    return QStringLiteral("%1 (%2)").arg(adapter.name, QFileInfo(adapter.deviceFile).fileName());
}

} // namespace

PortDevicesDialog::PortDevicesDialog(ComPortChoices& choices, const QList<SerialAdapter>& adapters,
                                     QWidget* parent)
    : QDialog(parent)
    , m_choices(choices) {
    setObjectName(QStringLiteral("frmPortDevices"));
    setWindowTitle(QStringLiteral("COM Port Devices"));
    auto* form = new QFormLayout;
    for (int i = 0; i < kPorts; ++i) {
        auto* list = new QComboBox(this);
        list->setObjectName(QStringLiteral("cmbPortDevice(%1)").arg(i));
        list->setFocusPolicy(Qt::StrongFocus);
        // Stored before fill(), which finds the list by its index.
        m_lists[i] = list;
        fill(i, adapters);
        form->addRow(QStringLiteral("COM &%1:").arg(i + 1), list);
    }
    auto* note = new QLabel(adapters.isEmpty()
                                ? QStringLiteral("No USB serial adapter is plugged in.")
                                : QStringLiteral("USB adapters are listed by their lasting "
                                                 "names, which follow them to any USB socket."),
                            this);
    note->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("cmdOK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cmdCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(note);
    layout->addWidget(buttons);
}

// Indexes run from 0 and port numbers from 1, so list 0 belongs to COM 1.
void PortDevicesDialog::fill(int index, const QList<SerialAdapter>& adapters) {
    const int number = index + 1;
    QComboBox* list = m_lists[index];
    if (setByEnvironment(number)) {
        list->addItem(QStringLiteral("%1 (set by ORVANE_COM%2)")
                          .arg(serialDeviceForPort(number))
                          .arg(number));
        // Being disabled is also the mark by which accept() skips this port. Its one item carries
        // no data, so writing it back would replace the stored choice with an empty one.
        list->setEnabled(false);
        return;
    }
    // Item data: the device chosen; empty for the port's default one.
    list->addItem(QStringLiteral("Standard: %1").arg(defaultSerialDevice(number)), QString());
    for (const SerialAdapter& adapter : adapters)
        list->addItem(adapterText(adapter), adapter.path);
    const QString chosen = m_choices.chosenDevice(number);
    // Searches the item data, not the visible text, so the wording of an entry can change without
    // losing the selection.
    int selected = list->findData(chosen);
    if (selected < 0) { // chosen earlier, not plugged in now: kept unless changed
        list->addItem(QStringLiteral("%1 (not plugged in)").arg(QFileInfo(chosen).fileName()),
                      chosen);
        // The entry just added stands last.
        selected = list->count() - 1;
    }
    list->setCurrentIndex(selected);
}

// Runs on OK only. Each list that could be changed is written back, even where the operator left
// it alone, so the entry for a device not plugged in must carry its path as data to survive this.
void PortDevicesDialog::accept() {
    for (int i = 0; i < kPorts; ++i) {
        if (m_lists[i]->isEnabled())
            m_choices.choose(i + 1, m_lists[i]->currentData().toString());
    }
    QDialog::accept();
}

// Goes from the most to the least that can be said: no device at all, the adapter's readable name
// if its path is the port's device, or else the bare device text. The last case takes in a device
// that is missing from the given adapters.
QString PortDevicesDialog::describe(const ComPortChoices& choices, int number,
                                    const QList<SerialAdapter>& adapters) {
    const QString device = choices.deviceFor(number);
    if (device.isEmpty())
        return QStringLiteral("COM %1: no device").arg(number);
    for (const SerialAdapter& adapter : adapters) {
        // The path has to match exactly; another name for the same device is not recognised and
        // falls through to the bare text.
        if (adapter.path == device)
            return QStringLiteral("COM %1: %2").arg(number).arg(adapterText(adapter));
    }
    return QStringLiteral("COM %1: %2").arg(number).arg(device);
}
