#pragma once

// 9. A site of many heads on one machine: `heads` simulators, as many `orvane-cli bridge`
//    processes, one broker. Memory and processor time per bridge idle and while every head
//    alarms; the alarm latency (the simulator's first report to the alarm's retained "ON" at a
//    subscriber) when every head alarms at once, and of one head alone. `orvane-bench heads
//    [N]` prints only these (N 32 by default).
void manyHeadsFigures(int heads);
