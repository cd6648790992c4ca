// The status page drawn on a pseudo terminal and read back from the screen.
#include <gtest/gtest.h>

#include <memory>

#include "controller/page_cells.h"
#include "controller/page_colours.h"
#include "controller/controller_states.h"
#include "controller/page_header.h"
#include "controller/page_operant_section.h"
#include "controller/page_panes.h"
#include "controller/page_screen.h"
#include "controller/page_window.h"
#include "controller/step_columns.h"
#include "page_terminal.h"

namespace {

// A terminal of the whole page: three pane rows of eight panes.
constexpr int fullLines = 127;
constexpr int fullColumns = 319;

// Only the actual value is set; every other field keeps its default, so a test sets flags such as
// actual_set or preferred_set itself.
ai::CHART_DATA_POINT pointOf(const ai::cell_value& actual) {
  ai::CHART_DATA_POINT point;
  point.actual = actual;
  return point;
}

// One chart row of one line whose chart columns hold one point each.
ai::CHART_DATA_STRUCT_A oneLineChart(const std::vector<ai::CHART_DATA_POINT>& columns) {
  ai::CHART_DATA_STRUCT_A charts;
  charts.charts.resize(1);
  charts.charts[0].lines.resize(1);
  // Each point becomes one chart column of its own, in vector order, so index 0 is chart column 1.
  for (const ai::CHART_DATA_POINT& point : columns) charts.charts[0].lines[0].points.push_back({point});
  return charts;
}

// Each test holds one pseudo terminal at a time, and the page is opened on it. The screen is
// always closed before the terminal is reset, in closePage and in TearDown alike. TearDown calls
// closeScreen again after closePage, so closing a page that is already closed, or never opened,
// must do no harm.
class statusPageDrawing : public ::testing::Test {
 protected:
  // Opens the page on a terminal of `lines` x `columns`; false when it did not open.
  bool openPage(int lines, int columns) {
    terminal = std::make_unique<pageTerminal>(lines, columns);
    // The terminal exists before initScreen, so the page opens at that terminal's size; below the
    // minimum size initScreen returns something other than screenOpened.
    return initScreen() == screenOpened;
  }
  // Shows what was drawn, closes the page and gives the terminal back; returns the screen.
  screenCopy closePage() {
    // Refreshing first makes everything drawn so far reach the terminal before the copy is taken.
    refreshPageWindow();
    const screenCopy copy = screenCopy::ofCurrentScreen();
    closeScreen();
    terminal.reset();
    return copy;
  }
  void TearDown() override {
    closeScreen();
    terminal.reset();
  }

  // It is replaced by each openPage and reset only after the screen has closed.
  std::unique_ptr<pageTerminal> terminal;
};

// A fixed column draws an empty value as " 0 ", while a scrolled pane column leaves it blank.
TEST_F(statusPageDrawing, EmptyValuesShowOnlyInTheFixedColumns) {
  ASSERT_TRUE(openPage(fullLines, fullColumns));
  const ai::CHART_DATA_POINT empty = pointOf(ai::cell_value());
  const ai::CHART_DATA_POINT half = pointOf(ai::cell_value(1.5f, 3.0f));
  // Chart columns 1 and 6 empty, column 7 holding 0.5 with weight 3.
  drawChartPanes(oneLineChart({empty, half, half, half, half, empty, half}), *pageGrid(), {0, 0});
  const screenCopy screen = closePage();

  const int line = 6;  // slot 1 of the top pane row
  EXPECT_EQ(screen.textAt(line, 1, 4), "1.  ");
  EXPECT_EQ(screen.textAt(line, 9, 3), " 0 ") << "an empty value in a fixed column";
  EXPECT_EQ(screen.textAt(line, 19, 10), " 1.18e-38 ");
  EXPECT_EQ(screen.textAt(line, 29, 3), " 0 ");
  // Chart column 6 is empty and lands in pane column 5 at character 141, which is 9 + 4 * 33.
  EXPECT_EQ(screen.textAt(line, 141, 30), std::string(30, ' ')) << "empty scrolled column";
  // Chart column 7 falls one pane further, at 141 + 33 = 174.
  EXPECT_EQ(screen.textAt(line, 174, 22), " 0.5       3         0");
  EXPECT_EQ(screen.textAt(3, 142, 3), "I 0");
  EXPECT_EQ(screen.textAt(3, 175, 3), "O 0");
}

TEST_F(statusPageDrawing, AHorizontalScrollMovesOnlyTheScrolledColumns) {
  ASSERT_TRUE(openPage(fullLines, fullColumns));
  std::vector<ai::CHART_DATA_POINT> columns;
  // Column k holds k with weight 1, so each number on screen names its chart column.
  for (int column = 1; column <= 7; ++column) columns.push_back(pointOf(ai::cell_value(column, 1.0f)));
  drawChartPanes(oneLineChart(columns), *pageGrid(), {1, 0});
  const screenCopy screen = closePage();

  const int line = 6;
  EXPECT_EQ(screen.textAt(line, 9, 3), " 1 ") << "a fixed column stays";
  // After a scroll of one, character 141 shows chart column 7 instead of the empty column 6 of the
  // first test.
  EXPECT_EQ(screen.textAt(line, 141, 3), " 7 ") << "chart column 7 moved into pane column 5";
  // The label above the scrolled column moves with it: "I 0" here in the unscrolled test, "O 0"
  // now.
  EXPECT_EQ(screen.textAt(3, 142, 3), "O 0");
}

TEST_F(statusPageDrawing, APointWithItsPairShowsBothValuesOnTwoLinesInItsHighlight) {
  ASSERT_TRUE(openPage(fullLines, fullColumns));
  ai::CHART_DATA_POINT paired = pointOf(ai::cell_value(9.0f, 1.0f));
  paired.actual_set = 1;
  paired.change = {ai::cell_value(2.0f, 1.0f), ai::cell_value(-0.25f, 1.0f)};
  paired.preferred_set = 1;
  ai::CHART_DATA_POINT discrepant = pointOf(ai::cell_value(4.0f, 1.0f));
  discrepant.discrepancy_set = 1;
  drawChartPanes(oneLineChart({paired, discrepant, discrepant, discrepant, discrepant, paired}), *pageGrid(), {0, 0});
  const screenCopy screen = closePage();

  EXPECT_EQ(screen.textAt(6, 9, 4), " 2  ");
  EXPECT_EQ(screen.textAt(7, 9, 6), "-0.25 ");
  EXPECT_EQ(screen.pairAt(6, 9), firstHighlightPair);
  EXPECT_EQ(screen.textAt(6, 42, 3), " 4 ");
  EXPECT_EQ(screen.pairAt(6, 42), secondHighlightPair);
  // Index 5, the second paired point, stands at character 141, where the first highlight takes its
  // blue variant.
  EXPECT_EQ(screen.pairAt(6, 141), blueFirstHighlightPair) << "pane column 5 stands on blue";
  EXPECT_EQ(screen.pairAt(6, 0), plainPair);
}

TEST_F(statusPageDrawing, TheOperantSectionStandsBelowTheGrid) {
  ASSERT_TRUE(openPage(fullLines, fullColumns));
  ai::energy_trace_record operantStates;
  operantStates.elements.resize(1);
  operantStates.elements[0].state_pairs[0] = ai::cell_value(0.75f, 1.0f);
  operantStates.elements[0].state_pairs[5] = ai::cell_value(-2.0f, 1.0f);
  std::vector<ai::input_chart_point> inputs(2);
  inputs[1].input = ai::cell_value(0.125f, 1.0f);
  drawOperantSection(operantStates, inputs, {}, *pageGrid(), {0, 0});
  const screenCopy screen = closePage();

  const int firstLine = 36 * 3 + 4;
  EXPECT_EQ(screen.textAt(firstLine, 10, 16), "preferred value:");
  EXPECT_EQ(screen.textAt(firstLine + 10, 10, 31), "unanticipated discrepancy diff:");
  EXPECT_EQ(screen.textAt(firstLine, 141, 5), " 0.75");
  EXPECT_EQ(screen.textAt(firstLine + 10, 141, 3), "-2 ");
  EXPECT_EQ(screen.textAt(firstLine + 2, 141, 5), "     ") << "an empty pair is not drawn";
  EXPECT_EQ(screen.textAt(36 + 4, 9, 6), " 0.125") << "input 1 in its pane row";
}

TEST_F(statusPageDrawing, InputsAndOutputsBeyondTheGridsRowsStayOffTheOperantSection) {
  // One pane row fits; the lines of a third pane row still lie inside the window.
  ASSERT_TRUE(openPage(86, 200));
  std::vector<ai::input_chart_point> inputs(3);
  for (auto& input : inputs) input.input = ai::cell_value(0.5f, 1.0f);
  std::vector<ai::output_state_record> outputs(3);
  for (auto& output : outputs) output.reference = ai::cell_value(0.25f, 1.0f);
  drawOperantSection(ai::energy_trace_record(), inputs, outputs, *pageGrid(), {0, 0});
  const screenCopy screen = closePage();

  EXPECT_EQ(screen.textAt(4, 9, 4), " 0.5") << "input 0 in the one pane row";
  EXPECT_EQ(screen.textAt(4, 42, 5), " 0.25") << "output 0 beside it";
  EXPECT_EQ(screen.textAt(36 + 4, 9, 7), " prefer") << "the operant label stays whole";
  EXPECT_EQ(screen.textAt(36 + 4, 42, 5), "     ");
  EXPECT_EQ(screen.textAt(72 + 4, 9, 4), "    ") << "input 2 is not drawn below the section";
  EXPECT_EQ(screen.textAt(72 + 4, 42, 5), "     ");
}

TEST_F(statusPageDrawing, TheStepsColumnsShowLevelsAndTracePoints) {
  ASSERT_TRUE(openPage(fullLines, fullColumns));
  const output_energy_levels levels = {{{0.5f, -0.25f}}, {{1.0f, 2.0f}, {3.0f, 4.0f}}};
  drawValueColumns(levels, true);
  drawValueColumns(levels, false);
  ai::energy_trace_record trace;
  trace.elements.resize(2);
  ai::grow_trace_points(trace.elements[0].points_of(0), 2);
  trace.elements[0].points_of(0)[0] = {ai::cell_value(1.0f, 1.0f), ai::cell_value(2.0f, 1.0f),
                                      ai::cell_value(3.0f, 1.0f), 0.75f};
  trace.elements[0].points_of(0)[1].e = -1.5f;
  drawOperantColumns(trace, 0, 1, 0);
  drawOperantColumns(trace, 5, 1, 0);
  const screenCopy screen = closePage();

  EXPECT_EQ(screen.textAt(15, 6, 10), std::string(10, ' ')) << "the previous step's columns skip cell 0";
  EXPECT_EQ(screen.textAt(15, 27, 20), " 0.500000 -0.250000 ");
  EXPECT_EQ(screen.textAt(36 + 16, 6, 20), " 3.000000  4.000000 ");
  EXPECT_EQ(screen.textAt(36 + 16, 27, 20), " 3.000000  4.000000 ");
  // Two records share the block: point 0 of two points on line 2 + 17, point 1 on line 2 + 13.
  const int x = 10 * (4 * 2 + 1) + 73;
  EXPECT_EQ(screen.textAt(19, x - 20, 40), " 3.000000  2.000000  1.000000  0.750000 ");
  EXPECT_EQ(screen.textAt(15, x + 10, 10), "-1.500000 ");
  EXPECT_EQ(screen.textAt(19, x + 20, 40), std::string(40, ' ')) << "the second record has no points";
}

TEST_F(statusPageDrawing, TextStopsAtTheWindowsEdgeWithoutWrapping) {
  ASSERT_TRUE(openPage(51, 40));
  writePageText(10, 35, "abcdefghijk");
  writePageText(60, 0, "outside");
  const screenCopy screen = closePage();
  EXPECT_EQ(screen.textAt(10, 35, 5), "abcde");
  EXPECT_EQ(screen.textAt(11, 0, 6), "      ");
}

// A control character would move the cursor or start a sequence the terminal acts on; it shows as a
// space, as the gap it leaves in the text.
TEST_F(statusPageDrawing, AControlCharacterShowsAsASpace) {
  ASSERT_TRUE(openPage(51, 40));
  // The literal is split after \x1b and \x7f because d and e are hex digits that the escapes would
  // otherwise swallow.
  writePageText(10, 0, "a\tb\rc\x1b" "d\x7f" "e\x01" "f");
  const screenCopy screen = closePage();
  // Eleven characters, each control replaced by one space, and a twelfth cell left blank.
  EXPECT_EQ(screen.textAt(10, 0, 12), "a b c d e f ");
}

TEST_F(statusPageDrawing, TheHeaderNamesAFailedSaveWithItsMessageAndBlanksTheFieldWhenTheStateEnds) {
  ASSERT_TRUE(openPage(fullLines, fullColumns));
  const std::string message = "ERROR: the network could not be saved to net.dat: " + std::string(200, 'x');
  // With its last argument true the header's field at character 50 reads SAVE FAILED; the message
  // itself is cut at the window's edge.
  drawPageHeader(4, true, 1, NET_SAVED, true);
  drawPageMessage(message);
  const screenCopy failed = closePage();
  EXPECT_EQ(failed.textAt(2, 1, 60), message.substr(0, 60));
  EXPECT_EQ(failed.textAt(1, 1, 16), "step: 4 complete");
  EXPECT_EQ(failed.textAt(1, 50, 14), "SAVE FAILED   ");

  ASSERT_TRUE(openPage(fullLines, fullColumns));
  drawPageHeader(4, true, 1, NET_SAVED, false);
  drawPageMessage("a longer message than the next one");
  drawPageHeader(15, true, 1, STOP, false);
  drawStepInProcess(16);
  drawPageMessage("shorter");
  const screenCopy ended = closePage();
  // The shorter message blanks the rest of the longer one it replaces.
  EXPECT_EQ(ended.textAt(2, 1, 30), "shorter" + std::string(23, ' '));
  // The in-process line clears what remains of the longer header written before it.
  EXPECT_EQ(ended.textAt(1, 1, 29), "step: 16 in process          ");
  EXPECT_EQ(ended.textAt(1, 30, 16), "mode: MODE_LEARN");
  // With the STOP state and a false last argument the display state field is blank.
  EXPECT_EQ(ended.textAt(1, 50, 14), std::string(14, ' '));
}

// Whatever its length and whatever it holds, the message writes on its own line only: the header
// above it and the row label below it stay as they were drawn, and so does every other line.
TEST_F(statusPageDrawing, TheMessageNeverWritesOnAnotherLine) {
  const struct {
    const char* name;
    // Each generator returns exactly `length` bytes, e.g. length - 3 plain letters plus three
    // bytes, so the length under test is the length written.
    std::string (*of)(std::size_t length);
  } kinds[] = {
      {"plain", [](std::size_t length) { return std::string(length, 'm'); }},
      {"ending with a line end, as a system's error text does",
       [](std::size_t length) { return std::string(length - 1, 'm') + "\n"; }},
      {"with a tab near its end", [](std::size_t length) { return std::string(length - 3, 'm') + "\tmm"; }},
      {"with a byte near its end that is no character",
       [](std::size_t length) { return std::string(length - 2, 'm') + "\x93m"; }},
      {"with a character two cells wide at its end",
       [](std::size_t length) { return std::string(length - 3, 'm') + "\xE5\x85\xA8"; }},
  };
  const int lines = 60;
  for (const int columns : {minimumColumns, 160, 200}) {
    // The message starts at character 1, so one a character shorter than the window reaches its edge.
    for (const int overLength : {-1, 0, 1}) {
      for (const auto& kind : kinds) {
        // columns + overLength gives messages one short of, equal to, and one past the width.
        const std::string message = kind.of(static_cast<std::size_t>(columns + overLength));
        SCOPED_TRACE(std::string(kind.name) + ", " + std::to_string(message.size()) + " characters, window " +
                     std::to_string(columns) + " wide");
        ASSERT_TRUE(openPage(lines, columns));
        drawPageHeader(4, true, 1, NET_SAVED, true);
        drawChartPanes(oneLineChart({pointOf(ai::cell_value(1.0f, 1.0f))}), *pageGrid(), {0, 0});
        refreshPageWindow();
        // This copy is taken after refreshing but before the message, so any line it changes shows
        // up in the comparison below.
        const screenCopy before = screenCopy::ofCurrentScreen();
        drawPageMessage(message);
        const screenCopy after = closePage();

        // Every kind starts with at least ten 'm', so the message's own line must still show them.
        EXPECT_EQ(after.textAt(2, 1, 10), std::string(10, 'm'));
        EXPECT_EQ(after.textAt(3, 0, 4), " R 0");
        EXPECT_EQ(after.textAt(1, 1, 16), "step: 4 complete");
        for (int line = 0; line < lines; ++line) {
          if (line != 2) {
            EXPECT_EQ(after.lines.at(line), before.lines.at(line)) << "line " << line;
          }
        }
      }
    }
  }
}

TEST_F(statusPageDrawing, ATerminalBelowTheMinimumOpensNoPage) {
  const bool opened = openPage(50, 319);
  // These are read before the terminal goes, so they report what initScreen left behind.
  const bool windowMade = pageWindowExists();
  const bool gridMade = pageGrid().has_value();
  terminal.reset();
  EXPECT_FALSE(opened);
  EXPECT_FALSE(windowMade);
  EXPECT_FALSE(gridMade);
}

TEST_F(statusPageDrawing, ThePageFollowsTheTerminalsSizeAndSaysWhenItIsTooSmall) {
  ASSERT_TRUE(openPage(fullLines, fullColumns));
  // The call returns true only when the terminal's size has changed since the last time.
  EXPECT_FALSE(followTerminalResize()) << "nothing changed yet";

  terminal->resize(60, 200);
  const bool followedSmaller = followTerminalResize();
  const std::optional<pane_grid> smallerGrid = pageGrid();
  // The results are kept and checked only after closePage, so every resize runs even when an
  // earlier one goes wrong.
  const int windowColumns = pageWindowColumns();

  terminal->resize(24, 80);
  const bool followedTooSmall = followTerminalResize();
  const bool gridWhileTooSmall = pageGrid().has_value();
  const screenCopy tooSmall = screenCopy::ofCurrentScreen();

  terminal->resize(fullLines, fullColumns);
  followTerminalResize();
  const std::optional<pane_grid> grownGrid = pageGrid();
  closePage();

  EXPECT_TRUE(followedSmaller);
  ASSERT_TRUE(smallerGrid.has_value());
  EXPECT_EQ(smallerGrid->rows, 1);
  EXPECT_EQ(smallerGrid->columns, 5);
  EXPECT_EQ(windowColumns, 200);
  EXPECT_TRUE(followedTooSmall);
  EXPECT_FALSE(gridWhileTooSmall);
  EXPECT_NE(tooSmall.lines.at(0).find("nnestunud luua minimaalse suurusega akent"), std::string::npos)
      << tooSmall.lines.at(0);
  ASSERT_TRUE(grownGrid.has_value());
  EXPECT_EQ(grownGrid->rows, 3);
  // Growing back to the full size rebuilds the grid at three pane rows of eight.
  EXPECT_EQ(grownGrid->columns, 8);
}

}  // namespace
