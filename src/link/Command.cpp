/*
 * Builds each command as a letter and, for most, an argument: withNumber writes an int in decimal,
 * withText passes text on as Latin-1. goToNode and storeNode return nothing for an index that has
 * no such command, so their callers must test the result before sending.
 */
#include "Command.h"

#include "NodeIndex.h"
#include "PanAxis.h"

namespace {

QByteArray withNumber(char letter, int argument) {
    return QByteArray(1, letter) + QByteArray::number(argument);
}

QByteArray withText(char letter, QStringView text) {
    return QByteArray(1, letter) + text.toLatin1();
}

} // namespace

namespace Command {

using namespace NodeIndex;

QByteArray panTo(int panPos) {
    // The one builder that converts units: map pan 55 goes out as "A200".
    return withNumber('A', PanAxis::boardFromMap(panPos));
}

QByteArray tiltTo(int tiltPos) {
    return withNumber('B', tiltPos);
}

QByteArray relay(int relay, bool on) {
    return withNumber(relay == 1 ? 'C' : 'D', on ? 1 : 0);
}

std::optional<QByteArray> goToNode(int node) {
    if (node < kHome || node > kLastAlarmNode)
        return std::nullopt;
    return withNumber('G', node);
}

QByteArray mode(int mode) {
    return withNumber('M', mode);
}

QByteArray nodeCount(QStringView count) {
    return withText('N', count);
}

QByteArray query() {
    return QByteArrayLiteral("Q");
}

QByteArray responseMask(int mask) {
    return withNumber('R', mask);
}

QByteArray panSpeed(QStringView text) {
    return withText('S', text);
}

QByteArray tiltSpeed(QStringView text) {
    return withText('U', text);
}

QByteArray dwell(QStringView text) {
    return withText('W', text);
}

std::optional<QByteArray> storeNode(int node) {
    if (node == kHome)
        return QByteArrayLiteral("E");
    if (node >= kFirstStepNode && node <= kLastStepNode)
        return withNumber('P', node);
    // Alarm nodes are numbered from 1 on the board: node 9 gives "T1", node 12 "T4".
    if (node >= kFirstAlarmNode && node <= kLastAlarmNode)
        return withNumber('T', node - kLastStepNode);
    // Sweep ends are numbered from 0: node 13 gives "L0", node 14 "L1".
    if (node >= kSweepEnd1 && node <= kSweepEnd2)
        return withNumber('L', node - kSweepEnd1);
    return std::nullopt;
}

} // namespace Command
