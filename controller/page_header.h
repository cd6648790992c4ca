#pragma once
// The header line of the status page: the step and whether it is running, the mode, and the
// display state that a button press started. The window is never cleared between drawings, so a
// display state's text stays until another one replaces it.
// REQUIRES: the caller holds "net_exist_semaphore".

// Draws the header for step `stepNumber`, running unless `stepDone`, in mode `learnMode` (1
// learning, 0 prediction) and controller state `state`.
void drawPageHeader(int stepNumber, bool stepDone, int learnMode, int state);
