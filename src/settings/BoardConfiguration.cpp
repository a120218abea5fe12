/*
 * Builds a BoardConfiguration from a StateRecord and a separate set of limits. Only the points are
 * converted: pan goes through PanAxis::mapFromBoard, while tilt is taken as it stands.
 */
#include "BoardConfiguration.h"

#include "link/NodeIndex.h"
#include "link/PanAxis.h"
#include "link/StateRecord.h"

namespace {

QPoint mapPointOf(const StateRecord::BoardPoint& point) {
    return {PanAxis::mapFromBoard(point.pan), point.tilt};
}

} // namespace

BoardConfiguration BoardConfiguration::fromStateRecord(const StateRecord& record,
                                                       const ServoLimits& limits) {
    BoardConfiguration configuration;
    configuration.mode = record.mode;
    configuration.panSpeed = record.panSpeed;
    configuration.dwell = record.dwell;
    configuration.responseMask = record.responseMask;
    configuration.nodeCount = record.nodeCount;
    configuration.tiltSpeed = record.tiltSpeed;
    for (int k = 0; k < StateRecord::kStoredNodes; ++k)
        configuration.nodes[k] = mapPointOf(record.nodes[k]);
    // The record holds the sweep ends in an array of their own, so they are placed by index after
    // the loop.
    configuration.nodes[NodeIndex::kSweepEnd1] = mapPointOf(record.sweepEnds[0]);
    configuration.nodes[NodeIndex::kSweepEnd2] = mapPointOf(record.sweepEnds[1]);
    configuration.limits = limits;
    return configuration;
}
