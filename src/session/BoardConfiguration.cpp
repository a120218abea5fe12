/*
 * Copies a board's state record into a configuration field by field. The servo limits come from
 * the caller and are passed through as given.
 */
#include "BoardConfiguration.h"

#include "link/NodeIndex.h"
#include "link/StateRecord.h"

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
        configuration.nodes[k] = record.nodes[k].mapPoint();
    // The record keeps the two sweep ends in an array of their own; here they join the other
    // nodes.
    configuration.nodes[NodeIndex::kSweepEnd1] = record.sweepEnds[0].mapPoint();
    configuration.nodes[NodeIndex::kSweepEnd2] = record.sweepEnds[1].mapPoint();
    configuration.limits = limits;
    return configuration;
}
