#pragma once
// The header of the status page: the step and whether it is running, the mode, and the display
// state that a button press started, blank again once it ended; below it, the console's newest
// message. The window is never cleared between drawings, so each text covers what it replaces.
// REQUIRES: the caller holds pageWindowLock.

#include <string>

// Draws the header for step `stepNumber`, running unless `stepDone`, in mode `learnMode` (1
// learning, 0 prediction) and controller state `state`, whose save or load failed when `fileFailed`.
void drawPageHeader(int stepNumber, bool stepDone, int learnMode, int state, bool fileFailed);

// Draws only the step's part of the header, for step `stepNumber` still running; the rest of the
// page stays as it is.
void drawStepInProcess(int stepNumber);

// Draws `message` on its line below the header; "" blanks the line.
void drawPageMessage(const std::string& message);
