#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// orvane-board-sim running as a separate process on a pseudo-terminal, for the end-to-end
// suites: its device path, and its control channel on standard input.
class SimulatorProcess {
public:
    SimulatorProcess() = default;
    ~SimulatorProcess();
    SimulatorProcess(const SimulatorProcess&) = delete;
    SimulatorProcess& operator=(const SimulatorProcess&) = delete;

    // Starts the simulator with `arguments`; returns false when it names no device in time.
    bool start(const QStringList& arguments = {});
    QString devicePath() const { return m_devicePath; }

    // Sends one control line and returns the simulator's first reply line.
    QString control(const QString& line);
    // The simulator's stored values ("state"), as "name value" lines.
    QStringList state();
    // Ends the simulator ("quit"), or kills it if it does not go.
    void stop();
    bool waitForExit(int ms) { return m_process.waitForFinished(ms); }

private:
    QString readLine(int timeoutMs);

    QProcess m_process;
    QString m_devicePath;
};
