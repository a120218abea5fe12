#pragma once

#include "BoardConfiguration.h"
#include "ServoLimits.h"

#include <QObject>
#include <QPoint>
#include <QString>
#include <array>
#include <optional>

struct StateRecord;

// The board's configuration as the session holds it, for every view of it and every command
// that changes it: the operating mode, the pan and tilt speeds, the dwell, the PIR response
// mask, the active node count, the fifteen stored nodes, and the servo limits (the working ones
// the map and the pad follow, and the committed ones setup.res holds).
//
// Each value keeps its rule, and each signal fires only on a real change:
//   mode         kNoMode (none chosen) or 0..2; anything else is refused
//   speeds       0..255, dwell 1..255: a value beyond is held to the nearest bound
//   response mask bit 2(p-1)+(r-1) set when PIR input p switches relay r; kept as a board or
//                a file gave it (the board takes the low eight bits)
//   node count   as the board or a file gave it (0 until one did, but the first count taken
//                is a change even when it is 0); only 1..8 can be set on the board
//   Masks and counts beyond what a settings file line holds (BoardConfiguration::
//   isStoredValue) are refused.
//   nodes        0..14, each point 0..255 on both axes; anything else is refused
//   limits       working limits as edited (any numbers); only limits that keep ServoLimitRules
//                are committed
// Points and limits are map units, pan counted left to right on the map.
class HeadConfiguration final : public QObject {
    Q_OBJECT

public:
    static constexpr int kNoMode = BoardConfiguration::kNoMode;
    static constexpr int kNodes = BoardConfiguration::kNodes;
    // The speed and dwell inputs start at this value.
    static constexpr int kStartSpeed = 127;
    // Where the nodes stand until a board or a file tells them (map units): the home node and
    // the step nodes in a row near the map's top-left corner, the alarm nodes in a row below
    // them, the sweep ends below those.
    static constexpr std::array<QPoint, kNodes> kStartNodes{{{16, 16},
                                                             {29, 16},
                                                             {43, 16},
                                                             {56, 16},
                                                             {70, 16},
                                                             {84, 16},
                                                             {97, 16},
                                                             {111, 16},
                                                             {125, 16},
                                                             {16, 32},
                                                             {30, 32},
                                                             {43, 32},
                                                             {57, 32},
                                                             {16, 49},
                                                             {30, 49}}};

    enum class Setting { PanSpeed, TiltSpeed, Dwell };

    explicit HeadConfiguration(QObject* parent = nullptr);

    int mode() const { return m_mode; }
    // Returns false, changing nothing, for a value that is no mode.
    bool setMode(int mode);

    int setting(Setting setting) const;
    static int lowest(Setting setting);
    static int highest(Setting setting);
    static int bounded(Setting setting, int value);
    // Takes `value` held to the setting's bounds.
    void setSetting(Setting setting, int value);

    int responseMask() const { return m_responseMask; }
    // Returns false, changing nothing, for a mask no settings file can hold.
    bool setResponseMask(int mask);
    // Whether an alarm on PIR input `input` (1..4) switches relay `relay` (1..2) on.
    bool responds(int input, int relay) const;

    int nodeCount() const { return m_nodeCount.value_or(0); }
    // Returns false, changing nothing, for a count no settings file can hold.
    bool setNodeCount(int count);

    QPoint node(int index) const { return m_nodes.at(index); }
    // Returns false, changing nothing, for an index or a point out of range.
    bool setNode(int index, QPoint point);

    ServoLimits workingLimits() const { return m_working; }
    void setWorkingLimits(const ServoLimits& limits);
    void setWorkingLimit(ServoLimitField field, int value);
    ServoLimits committedLimits() const { return m_committed; }
    // Why the working limits cannot be committed; empty when they can.
    QString limitProblem() const;
    // The working limits become the committed ones, unless they break the rule; returns the
    // problem then (and nothing changes), else an empty text.
    QString commitLimits();
    // Limits read from setup.res: taken as both working and committed ones.
    void takeSetupLimits(const ServoLimits& limits);

    // The whole configuration with the committed limits, as a settings file holds it.
    BoardConfiguration values() const;
    // Everything the board's state record tells, as StateRecord holds it; the limits stay.
    // Emits the changes one by one, then replaced().
    void takeStateRecord(const StateRecord& record);

signals:
    void modeChanged(int mode);
    void settingChanged(HeadConfiguration::Setting setting, int value);
    void responseMaskChanged(int mask);
    void nodeCountChanged(int count);
    void nodeChanged(int index, QPoint point);
    void workingLimitsChanged(const ServoLimits& limits);
    void committedLimitsChanged(const ServoLimits& limits);
    // A whole configuration was taken from the board, changed or not: views show every value
    // again as the board holds it.
    void replaced();

private:
    int& settingRef(Setting setting);

    int m_mode = kNoMode;
    int m_panSpeed = kStartSpeed;
    int m_tiltSpeed = kStartSpeed;
    int m_dwell = kStartSpeed;
    int m_responseMask = 0;
    std::optional<int> m_nodeCount;
    std::array<QPoint, kNodes> m_nodes = kStartNodes;
    ServoLimits m_working;
    ServoLimits m_committed;
};
