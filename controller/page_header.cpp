#include "controller/page_header.h"

#include <string>

#include "controller/page_geometry.h"
#include "controller/page_text.h"
#include "controller/page_window.h"

void drawPageHeader(int stepNumber, bool stepDone, int learnMode, int state) {
  writePageText(headerLine, stepTextCharacter, stepText(stepNumber, stepDone));
  writePageText(headerLine, modeTextCharacter, modeText(learnMode));
  const std::string displayState = displayStateText(state);
  if (!displayState.empty()) writePageText(headerLine, displayStateTextCharacter, displayState);
}
