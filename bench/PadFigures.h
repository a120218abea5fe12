#pragma once

// 7. Memory while the direction pad is pressed and released quickly: the whole window against
//    the board simulator, driven by real mouse presses and releases on the arrow buttons with
//    the event loop (and so the alarm poll) running; heap in use and resident memory after a
//    tenth of the cycles and after all of them.
void padFigures(int cycles);
