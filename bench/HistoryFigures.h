#pragma once

// 6. Alarm history: the poll's own time per tick without and with the history recording, the
//    history window's time to open and to show its first rows with 100,000 events, and
//    `orvane-cli history`'s time and peak memory with 1,000,000 events, as a table and as CSV.
void historyFigures();
