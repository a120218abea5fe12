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
    // Starts it and waits for it to end by itself (a refused start); returns its exit code.
    int runToEnd(const QStringList& arguments, QString* errors = nullptr);
    QString devicePath() const { return m_devicePath; }

    // Sends one control line and returns the simulator's first reply line.
    QString control(const QString& line);
    // The simulator's stored values ("state"), as "name value" lines.
    QStringList state();
    // Ends the simulator ("quit"), or kills it if it does not go.
    void stop();
    // Whether it has ended, by now or within `ms` (it may have ended while the program under
    // test handled events).
    bool waitForExit(int ms) {
        return m_process.state() == QProcess::NotRunning || m_process.waitForFinished(ms);
    }
    // Sends SIGTERM, as a logout or `kill` does.
    void terminate() { m_process.terminate(); }
    // How it ended: its exit code, and whether it ended by itself rather than being killed.
    int exitCode() const { return m_process.exitCode(); }
    bool exitedNormally() const { return m_process.exitStatus() == QProcess::NormalExit; }

private:
    QString readLine(int timeoutMs);

    QProcess m_process;
    QString m_devicePath;
};
