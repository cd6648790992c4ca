#include "controller/console_page.h"

#include <optional>

#include "controller/controller_globals.h"
#include "controller/console_line_router.h"
#include "controller/curses_screen.h"
#include "controller/keyboard_thread.h"
#include "controller/page_header.h"
#include "controller/page_operant_section.h"
#include "controller/page_panes.h"
#include "controller/page_screen.h"
#include "controller/page_screen_request.h"
#include "controller/page_window.h"
#include "controller/semaphore_hold.h"
#include "controller/server_object.h"
#include "controller/status_page_hooks.h"
#include "controller/step_columns.h"

namespace {

void askForServersPageScreen(MelvarisController_Server_base&) { askForPageScreen(); }

// The whole page: the header and the panes from the chart records, then the network's state as
// the step leaves it, and the operant section from that state while no collection can change it.
// The keyboard thread shows it on the terminal once it has let go of the server's locks.
void drawWholePage(MelvarisController_Server_base& server, int& scrollX, int& scrollY) {
  scroll_position position{scrollX, scrollY};
  clampScrollPosition(position);
  scrollX = position.x;
  scrollY = position.y;
  const std::optional<pane_grid> grid = pageGrid();
  if (!grid) return;
  drawPageHeader(stepNumber, server.stepDone, server.learnMode, server.state, server.displayFileFailed);
  drawChartPanes(server.pageBuffer, *grid, position);
  server.netStep();
  {
    semaphoreHold collection(*step_completion_semaphore);
    drawOperantSection(server.operantStates, server.inputChartPoints, server.outputStates, *grid, position);
  }
}

void drawStepValueColumns(MelvarisController_Server_base& server, bool before) {
  drawValueColumns(server.outputEnergyLevels, before);
}

void drawStepOperantColumns(MelvarisController_Server_base& server, int probe, int columnBlock, int rowBlock) {
  drawOperantColumns(server.operantStates, probe, columnBlock, rowBlock);
}

}  // namespace

void installStatusPage() {
  if (!terminalOnStandardOutput()) return;
  takeTerminal();
  routeStandardOutputThroughPage();
  if (!terminalAvailable()) {
    reconnectTerminalBeforeEachLine();
    return;
  }
  statusPage.keyboardThreadProc = keyboardThreadProc;
  statusPage.openScreen = askForServersPageScreen;
  statusPage.closeScreen = askForNoPageScreen;
  statusPage.restoreTerminal = giveTerminalBack;
  statusPage.drawStatusPage = drawWholePage;
  statusPage.drawValueColumns = drawStepValueColumns;
  statusPage.drawOperantColumns = drawStepOperantColumns;
}
