#pragma once

#include <QList>
#include <QObject>
#include <QPoint>
#include <array>
#include <functional>

class DeviceLink;
class HeadConfiguration;

// What the operator's session with the board is now, for every view of it (the main window,
// the headless bridge): the head position, the operating mode (read from the configuration
// model, which keeps it), the alarm display, the connection, whether the setup dialog is open
// and what holds the operator's hand. It keeps no widget; each change is signalled, and only a
// real change is.
//
// Positions are map units 0..255, pan counted left to right as the map shows it.
class OperatingState final : public QObject {
    Q_OBJECT

public:
    static constexpr int kNoMode = -1;
    static constexpr int kDirectControl = 0;
    static constexpr int kRelays = 2;

    // The mode is `configuration`'s.
    OperatingState(DeviceLink& link, const HeadConfiguration& configuration,
                   QObject* parent = nullptr);

    // Where the head was last sent (0, 0 before the program sent it anywhere).
    QPoint headPosition() const { return m_head; }
    int headPan() const { return m_head.x(); }
    int headTilt() const { return m_head.y(); }
    void setHeadPosition(QPoint position);
    // Whether the head is where it was last sent: not before the program first moves it, nor
    // after the board was looked for (it may have moved the head meanwhile), until the next
    // move. Setting a position while it is unknown is a change, even to the same place.
    bool isHeadPositionKnown() const { return m_headKnown; }
    void forgetHeadPosition();

    // The board's mode as the configuration holds it: 0 Direct Control, 1 Stepping Action,
    // 2 Sweeping Motion, kNoMode before the first choice or record.
    int mode() const;
    // A mode is about to be chosen (the mode list, a settings file, a command from outside the
    // window), as opposed to taken from the board's record: called by the one place that
    // chooses, before the configuration takes the mode, so the rule sees the choice as soon as
    // the change is signalled.
    void noteModeChosen() { m_modeChosenSinceRead = true; }

    // The connected mark: set by a successful download, cleared by a failed one and when the
    // setup dialog is opened from the menu.
    bool isConnected() const { return m_connected; }
    void setConnected(bool connected);
    // The link's disconnected state (the DISCONNECTED flag): commands are not sent while set.
    bool isDisconnected() const;
    // The end of a state download (`read`: whether it got the record) or the board finder's
    // find (true). Opening the setup dialog changes neither fact below.
    void setBoardStateRead(bool read);
    // The board's state is unknown: the last download got no record, and none has come since.
    // False until a download fails.
    bool isBoardStateUnknown() const { return m_boardStateUnknown; }
    // A mode was chosen (see noteModeChosen) since the board's state was last read. Until then,
    // what a successful read released stays released whatever mode the record selected.
    bool isModeChosenSinceRead() const { return m_modeChosenSinceRead; }

    // The setup dialog is open from the main window's menu: the window is out of use.
    bool isSetupOpen() const { return m_setupOpen; }
    void setSetupOpen(bool open);

    // What holds the operator's hand on the window now, the first that does of: a marker
    // dragged on the map or a strip, a pad button or jog key held, a dialog of the window open.
    // Dialogs may open over each other: every opening is matched by a closing.
    enum class Hand { Free, Dragging, Jogging, InDialog };
    Hand hand() const;
    void setDragging(bool dragging);
    void setJogging(bool jogging);
    void dialogOpened();
    void dialogClosed();
    // A dialog counted open for the lifetime of this object.
    class OpenDialog {
    public:
        explicit OpenDialog(OperatingState& state)
            : m_state(state) {
            m_state.dialogOpened();
        }
        ~OpenDialog() { m_state.dialogClosed(); }
        OpenDialog(const OpenDialog&) = delete;
        OpenDialog& operator=(const OpenDialog&) = delete;

    private:
        OperatingState& m_state;
    };

    // The alarm display. Clear (AlarmClear) while no display owns the relays: only then does a
    // relay change reach the board.
    bool isAlarmClear() const { return m_alarmClear; }
    void setAlarmClear(bool clear);
    // A display of an alarm the board reported is shown: the map is locked.
    bool isReportShown() const { return m_reportShown; }
    void setReportShown(bool shown);
    // The inputs (1..4, 0 for a report whose number was unusable) reported since the display
    // began, in the order first seen; empty while no reported display is shown.
    const QList<int>& reportedInputs() const { return m_reportedInputs; }
    void addReportedInput(int input);
    void clearReportedInputs();
    // The input of the test alarm on show, 0 when none.
    int testAlarmInput() const { return m_testAlarmInput; }
    void setTestAlarmInput(int input);
    // The relay states a display saved when it began, given back when it ends.
    std::array<bool, kRelays> savedRelays() const { return m_savedRelays; }
    void setSavedRelays(std::array<bool, kRelays> relays);

    // Relay 1 or 2 as the window shows it (the toggle's state).
    bool relay(int relay) const { return m_relays.at(relay - 1); }
    std::array<bool, kRelays> relays() const { return m_relays; }
    void setRelay(int relay, bool on);

signals:
    void headPositionChanged(QPoint position);
    void headPositionForgotten();
    void modeChanged(int mode);
    void disconnectedChanged(bool disconnected);
    // The board's state was read, or a read failed (see setBoardStateRead).
    void boardStateReadChanged();
    void setupOpenChanged(bool open);
    void handChanged(OperatingState::Hand hand);
    void reportShownChanged(bool shown);
    // Any part of the alarm display changed (clear, reported inputs, test alarm, saved relays).
    void alarmDisplayChanged();
    void relayChanged(int relay, bool on);

private:
    DeviceLink& m_link;
    const HeadConfiguration& m_configuration;
    void changeHand(const std::function<void()>& change);

    QPoint m_head;
    bool m_headKnown = false;
    bool m_connected = false;
    bool m_boardStateUnknown = false;
    bool m_modeChosenSinceRead = false;
    bool m_setupOpen = false;
    bool m_dragging = false;
    bool m_jogging = false;
    int m_openDialogs = 0;
    bool m_alarmClear = true;
    bool m_reportShown = false;
    QList<int> m_reportedInputs;
    int m_testAlarmInput = 0;
    std::array<bool, kRelays> m_savedRelays{false, false};
    std::array<bool, kRelays> m_relays{false, false};
};
