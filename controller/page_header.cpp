/*
 * Writes the step, mode and display-state texts at their fixed characters on headerLine, and the
 * console message on messageLine, all through writePageText.
 */
#include "controller/page_header.h"

#include <string>

#include "controller/page_geometry.h"
#include "controller/page_text.h"
#include "controller/page_window.h"

void drawPageHeader(int stepNumber, bool stepDone, int learnMode, int state, bool fileFailed) {
  writePageText(headerLine, stepTextCharacter, stepText(stepNumber, stepDone));
  writePageText(headerLine, modeTextCharacter, modeText(learnMode));
  writePageText(headerLine, displayStateTextCharacter, displayStateText(state, fileFailed));
}

// Only the step text is written, always as running, so the mode and state texts stay as last
// drawn.
void drawStepInProcess(int stepNumber) { writePageText(headerLine, stepTextCharacter, stepText(stepNumber, false)); }

void drawPageMessage(const std::string& message) {
  // Padded across the window, so that a shorter message leaves nothing of a longer one.
  writePageText(messageLine, messageTextCharacter, message + std::string(pageWindowColumns(), ' '));
}
