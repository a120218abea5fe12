#pragma once

#include "settings/SetupFile.h"
#include "settings/SetupValues.h"

#include <QDialog>
#include <array>
#include <utility>

class QLineEdit;
class QPushButton;
class QRadioButton;

// frmSetup: the serial port (COM 1..4) and the four servo limits. Its limit boxes are the
// program's working limits: the map, the drags and the direction pad read them, a settings
// file writes them. Creating it reads setup.res (LoadSetupFile); Done is announced by
// doneRequested, and the owner commits and applies the setup.
//
// It cannot be dismissed without Done: no close button, no Cancel, Escape does nothing.
// Whenever a box loses the focus its test runs: a text that is not a 16-bit integer is first
// mended to the box's built-in value, then the range and order tests keep 0 <= min <= max <= 255.
class SetupDialog final : public QDialog {
    Q_OBJECT

public:
    static constexpr ServoLimits kBuiltInLimits = SetupFile::kBuiltInLimits;
    static constexpr int kPortButtons = 4;

    // `shared` is the committed setup, which LoadSetupFile and commitSetup update.
    explicit SetupDialog(SetupValues& shared, QWidget* parent = nullptr);

    // Reads setup.res into the shared values and shows them in the buttons and boxes.
    void LoadSetupFile();
    // Shows the shared values in the port buttons and the limit boxes.
    void showShared();
    // Which limits shown are not those of setup.res, and why; empty when all are. Taken once.
    QString takeLoadNotice() { return std::exchange(m_loadNotice, QString()); }
    // Why the limit boxes cannot be committed (see ServoLimitRules), naming the limit at fault;
    // empty when they can.
    QString limitProblem() const;
    // Takes the port choice and the boxes into the shared values, then rewrites setup.res.
    // Limits that break ServoLimitRules are refused: nothing is taken nor written, and the
    // reason is returned. Returns an error text also when the file could not be written (the
    // values are taken all the same); empty on success.
    QString commitSetup();

    // The limit boxes read as integers. Every box holds an integer except while it is edited.
    ServoLimits workingLimits() const;
    void setWorkingLimits(const ServoLimits& limits);
    // The selected port button as a port number 1..4; 0 when none is selected.
    int selectedPort() const;

    // The boxes and buttons, for the other windows' tests and for the owner.
    QLineEdit* txtPanMin() const { return m_txtPanMin; }
    QLineEdit* txtPanMax() const { return m_txtPanMax; }
    QLineEdit* txtTiltMin() const { return m_txtTiltMin; }
    QLineEdit* txtTiltMax() const { return m_txtTiltMax; }
    QRadioButton* optCOMPort(int index) const { return m_optCOMPort.at(index); }
    QPushButton* cmdDone() const { return m_cmdDone; }

    // Runs the box test of `box` as if it had just lost the focus.
    void testBox(QLineEdit* box);

signals:
    void doneRequested();

public slots:
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildLayout();
    void onDoneClicked();
    void testMinimumBox(QLineEdit* box, QLineEdit* maximum);
    void testMaximumBox(QLineEdit* box, QLineEdit* minimum);
    int builtInValueOf(const QLineEdit* box) const;
    int boxValue(const QLineEdit* box) const;
    QLineEdit* makeBox(QWidget* parent, const char* name, int left, int top, int value);

    SetupValues& m_shared;
    std::array<QRadioButton*, kPortButtons> m_optCOMPort{};
    QLineEdit* m_txtPanMin = nullptr;
    QLineEdit* m_txtPanMax = nullptr;
    QLineEdit* m_txtTiltMin = nullptr;
    QLineEdit* m_txtTiltMax = nullptr;
    QPushButton* m_cmdDone = nullptr;
    QString m_loadNotice;
};
