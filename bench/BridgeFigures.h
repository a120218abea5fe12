#pragma once

// 7. MQTT bridge, against Debian's mosquitto and the simulator: the time from a raised PIR
//    input to the retained alarm message at a subscriber, against the bound the alarm poll
//    sets; and the resident memory across floods of 10,000 commands. `orvane-bench bridge`
//    prints only these.
void bridgeFigures();
