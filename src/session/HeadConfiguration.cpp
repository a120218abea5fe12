/*
 * Holds the session's configuration and tells listeners when a value changes. A setter checks or
 * bounds the new value, compares it with the held one, stores it and only then emits, so a handler
 * that reads back sees the new value and one that sets the same value again causes no loop. Edited
 * limits stay in the working set until commitLimits copies them to the committed set. A state
 * record goes through the same setters as single edits.
 */
#include "HeadConfiguration.h"

#include "ServoLimitRules.h"
#include "link/StateRecord.h"

#include <algorithm>

HeadConfiguration::HeadConfiguration(QObject* parent)
    : QObject(parent) {}

// False means refused; setting the mode already held returns true without a signal.
bool HeadConfiguration::setMode(int mode) {
    if (!BoardConfiguration::isMode(mode))
        return false;
    if (mode != m_mode) {
        m_mode = mode;
        emit modeChanged(m_mode);
    }
    return true;
}

int& HeadConfiguration::settingRef(Setting setting) {
    switch (setting) {
    case Setting::PanSpeed:
        return m_panSpeed;
    case Setting::TiltSpeed:
        return m_tiltSpeed;
    case Setting::Dwell:
        break;
    }
    return m_dwell;
}

int HeadConfiguration::setting(Setting setting) const {
    // The cast lets this const getter share settingRef; the value is only copied out, so nothing
    // is changed through it.
    return const_cast<HeadConfiguration*>(this)->settingRef(setting);
}

int HeadConfiguration::lowest(Setting setting) {
    return setting == Setting::Dwell ? BoardConfiguration::kLowestDwell : 0;
}

int HeadConfiguration::highest(Setting) {
    return BoardConfiguration::kHighestSpeed;
}

int HeadConfiguration::bounded(Setting setting, int value) {
    // A dwell of 0 becomes 1, a pan speed of 0 stays 0, and 300 becomes 255 for each setting.
    return std::clamp(value, lowest(setting), highest(setting));
}

void HeadConfiguration::setSetting(Setting setting, int value) {
    int& held = settingRef(setting);
    // Bounding comes before the comparison, so 300 given while 255 is held counts as no change and
    // emits nothing.
    const int taken = bounded(setting, value);
    if (taken == held)
        return;
    held = taken;
    emit settingChanged(setting, taken);
}

bool HeadConfiguration::setResponseMask(int mask) {
    if (!BoardConfiguration::isStoredValue(mask))
        return false;
    if (mask != m_responseMask) {
        m_responseMask = mask;
        emit responseMaskChanged(m_responseMask);
    }
    return true;
}

bool HeadConfiguration::responds(int input, int relay) const {
    // Inputs and relays count from 1. Input 3 with relay 2 gives bit 2 * 2 + 1 = 5, so the mask is
    // tested against 32.
    return (m_responseMask & (1 << (2 * (input - 1) + (relay - 1)))) != 0;
}

bool HeadConfiguration::setNodeCount(int count) {
    if (!BoardConfiguration::isStoredValue(count))
        return false;
    // An empty optional differs from every number, which is how a first count of 0 still gets
    // stored and signalled.
    if (count != m_nodeCount) {
        m_nodeCount = count;
        emit nodeCountChanged(count);
    }
    return true;
}

bool HeadConfiguration::setNode(int index, QPoint point) {
    // The index is checked here because the subscripts below do no checking of their own.
    if (index < 0 || index >= kNodes || !BoardConfiguration::isPosition(point.x()) ||
        !BoardConfiguration::isPosition(point.y()))
        return false;
    if (m_nodes[index] != point) {
        m_nodes[index] = point;
        emit nodeChanged(index, point);
    }
    return true;
}

void HeadConfiguration::setWorkingLimits(const ServoLimits& limits) {
    if (limits == m_working)
        return;
    m_working = limits;
    emit workingLimitsChanged(m_working);
}

void HeadConfiguration::setWorkingLimit(ServoLimitField field, int value) {
    // The edit is made on a copy and handed over whole, so setWorkingLimits can still compare it
    // with the old limits and signal once.
    ServoLimits limits = m_working;
    switch (field) {
    case ServoLimitField::PanMin:
        limits.panMin = value;
        break;
    case ServoLimitField::PanMax:
        limits.panMax = value;
        break;
    case ServoLimitField::TiltMin:
        limits.tiltMin = value;
        break;
    case ServoLimitField::TiltMax:
        limits.tiltMax = value;
        break;
    }
    setWorkingLimits(limits);
}

QString HeadConfiguration::limitProblem() const {
    return ServoLimitRules::problemWith(m_working);
}

QString HeadConfiguration::commitLimits() {
    if (QString problem = limitProblem(); !problem.isEmpty())
        return problem;
    if (m_committed != m_working) {
        m_committed = m_working;
        emit committedLimitsChanged(m_committed);
    }
    return {};
}

void HeadConfiguration::takeSetupLimits(const ServoLimits& limits) {
    // The working limits go first: when committedLimitsChanged fires they have already been set,
    // but a handler of workingLimitsChanged still sees the old committed ones.
    setWorkingLimits(limits);
    if (limits != m_committed) {
        m_committed = limits;
        emit committedLimitsChanged(m_committed);
    }
}

BoardConfiguration HeadConfiguration::values() const {
    BoardConfiguration values;
    values.mode = m_mode;
    values.panSpeed = m_panSpeed;
    values.dwell = m_dwell;
    values.responseMask = m_responseMask;
    // A count that was never taken is given as 0, like one that was taken as 0.
    values.nodeCount = nodeCount();
    values.tiltSpeed = m_tiltSpeed;
    values.nodes = m_nodes;
    values.limits = m_committed;
    return values;
}

void HeadConfiguration::takeStateRecord(const StateRecord& record) {
    // The committed limits only fill the structure's last field; they are not taken back below.
    const BoardConfiguration read = BoardConfiguration::fromStateRecord(record, m_committed);
    // A value its setter refuses leaves the earlier one in place, and the rest of the record is
    // still taken. Handlers of the single signals may see new values beside old ones until
    // replaced() fires.
    setMode(read.mode);
    setSetting(Setting::PanSpeed, read.panSpeed);
    setSetting(Setting::TiltSpeed, read.tiltSpeed);
    setSetting(Setting::Dwell, read.dwell);
    setResponseMask(read.responseMask);
    setNodeCount(read.nodeCount);
    for (int node = 0; node < kNodes; ++node)
        setNode(node, read.nodes[node]);
    emit replaced();
}
