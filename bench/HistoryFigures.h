#pragma once

// 6. Alarm history: the poll's own time per tick without and with the history recording, and
//    the history window's time to open and to show its first rows with 100,000 events.
void historyFigures();
