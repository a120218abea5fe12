#pragma once

#include "settings/SetupFile.h"
#include "settings/SetupValues.h"

#include <QDialog>
#include <array>
#include <utility>

class ComPortChoices;
class HeadConfiguration;
class QLineEdit;
class QPushButton;
class QRadioButton;

// frmSetup: the serial port (COM 1..4) and the four servo limits. Its limit boxes show and
// edit the configuration's working limits: a box's value is taken into the configuration when
// its test runs and at Done, and the boxes follow every other change of the working limits (a
// drag, a settings file). Creating it reads setup.res (loadSetupFile) into the shared values
// and the configuration; Done is announced by doneRequested, and the owner commits and applies
// the setup.
//
// Its title bar offers no close button and it has no Cancel; a close request all the same
// (a window manager's close button, Alt+F4, Escape) commits nothing and is announced by
// closeRequested: the owner decides what closing means.
// Whenever a box loses the focus its test runs: a text that is not a 16-bit integer is first
// mended to the box's built-in value, then the range and order tests keep 0 <= min <= max <= 255.
class SetupDialog final : public QDialog {
    Q_OBJECT

public:
    static constexpr ServoLimits kBuiltInLimits = SetupFile::kBuiltInLimits;
    static constexpr int kPortButtons = 4;

    // `shared` is the committed setup, which loadSetupFile and commitSetup update;
    // `configuration` holds the limits the boxes show and edit.
    SetupDialog(SetupValues& shared, HeadConfiguration& configuration, QWidget* parent = nullptr);

    // Reads setup.res into the shared values, its limits into the configuration as working and
    // committed ones, and shows them.
    void loadSetupFile();
    // Shows the shared port in the port buttons, and takes the shared limits into the
    // configuration as working and committed ones.
    void showShared();
    // Which limits shown are not those of setup.res, and why; empty when all are. Taken once.
    QString takeLoadNotice() { return std::exchange(m_loadNotice, QString()); }
    // Takes the boxes into the configuration's working limits, commits them and takes the
    // port choice into the shared values, then rewrites setup.res. Limits that break
    // ServoLimitRules are refused: nothing is committed, taken nor written, and the reason is
    // returned. Returns an error text also when the file could not be written (the values are
    // taken all the same); empty on success.
    QString commitSetup();

    // Shows the device behind each port button (its tool tip) and offers "Devices…" to choose
    // them, kept in `choices`; serial adapters are looked for in `adapterFolder`. Without it
    // the buttons say nothing of their devices.
    void setPortChoices(ComPortChoices& choices, const QString& adapterFolder);

    // The selected port button as a port number 1..4; 0 when none is selected.
    int selectedPort() const;

    // The boxes and buttons, for the other windows' tests and for the owner.
    QLineEdit* panMinimumBox() const { return m_panMinimumBox; }
    QLineEdit* panMaximumBox() const { return m_panMaximumBox; }
    QLineEdit* tiltMinimumBox() const { return m_tiltMinimumBox; }
    QLineEdit* tiltMaximumBox() const { return m_tiltMaximumBox; }
    QRadioButton* portButton(int index) const { return m_portButtons.at(index); }
    QPushButton* doneButton() const { return m_doneButton; }
    QPushButton* portDevicesButton() const { return m_portDevicesButton; }

    // Runs the box test of `box` as if it had just lost the focus.
    void testBox(QLineEdit* box);

signals:
    void doneRequested();
    // Closed without Done; the dialog stays up until its owner takes it down.
    void closeRequested();

public slots:
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildLayout();
    // The boxes read as integers become the configuration's working limits. A box that holds
    // no number while it is edited counts as its built-in value.
    void takeBoxes();
    void onDoneClicked();
    void openPortDevices();
    void showPortDevices();
    void testMinimumBox(QLineEdit* box, QLineEdit* maximum);
    void testMaximumBox(QLineEdit* box, QLineEdit* minimum);
    int builtInValueOf(const QLineEdit* box) const;
    int boxValue(const QLineEdit* box) const;
    ServoLimits boxLimits() const;
    // A box whose value is not the limit's is written with it; a box whose text reads as the
    // limit keeps the text as typed.
    void showWorkingLimits(const ServoLimits& limits);
    QLineEdit* makeBox(QWidget* parent, const char* name, int left, int top, int value);

    SetupValues& m_shared;
    HeadConfiguration& m_configuration;
    std::array<QRadioButton*, kPortButtons> m_portButtons{};
    QLineEdit* m_panMinimumBox = nullptr;
    QLineEdit* m_panMaximumBox = nullptr;
    QLineEdit* m_tiltMinimumBox = nullptr;
    QLineEdit* m_tiltMaximumBox = nullptr;
    QPushButton* m_doneButton = nullptr;
    QPushButton* m_portDevicesButton = nullptr;
    ComPortChoices* m_portChoices = nullptr;
    QString m_adapterFolder;
    QString m_loadNotice;
};
