/*
 * Checks the status page's layout arithmetic: which pane grid a terminal fits, where rows, slots,
 * fields and labels stand, which slot a chart point takes, which pane column a chart column or
 * operant record takes at a scroll offset, and where value columns and trace points go.
 */
#include "controller/page_geometry.h"

#include <gtest/gtest.h>

namespace {

TEST(page_geometry, TheGridIsTheLargestThatTheTerminalFits) {
  const struct {
    const char* label;
    int lines, columns;
    int rows, paneColumns;
  } cases[] = {
      {"a terminal of the full page's size", 127, 319, 3, 8},
      {"exactly the tallest and widest grid", 123, 271, 3, 8},
      {"one character short of eight columns", 123, 270, 3, 7},
      {"one line short of three rows", 122, 271, 2, 8},
      {"the smallest terminal", 51, 40, 1, 1},
      {"two panes wide", 86, 106, 1, 3},
      {"a common wide terminal", 60, 200, 1, 5},
      {"larger than the page needs", 300, 1000, 3, 8},
  };
  // By these cases a grid needs 36 lines per pane row plus 15 and 33 characters per pane column
  // plus 7, capped at 3 by 8: 123 by 271 fits the full grid, one fewer of either drops a row or
  // column, and 200 columns fit 5 because 6 would need 205.
  for (const auto& row : cases) {
    const auto grid = fitPaneGrid(row.lines, row.columns);
    ASSERT_TRUE(grid.has_value()) << row.label;
    EXPECT_EQ(grid->rows, row.rows) << row.label;
    EXPECT_EQ(grid->columns, row.paneColumns) << row.label;
  }
}

// These fall short of the 51 lines or 40 characters that a single pane needs.
TEST(page_geometry, ATerminalBelowTheMinimumHasNoGrid) {
  EXPECT_FALSE(fitPaneGrid(50, 319).has_value());
  EXPECT_FALSE(fitPaneGrid(127, 39).has_value());
  EXPECT_FALSE(fitPaneGrid(24, 80).has_value());
}

TEST(page_geometry, SlotsFieldsAndLabelsStandWhereThePaneGridPutsThem) {
  EXPECT_EQ(paneRowLine(0), 3);
  EXPECT_EQ(paneRowLine(2), 75);
  EXPECT_EQ(slotLine(0, 0), 4);
  EXPECT_EQ(slotLine(16, 1), 4 + 36 + 32);
  EXPECT_EQ(numberFieldCharacter(1, 0), 9);
  EXPECT_EQ(numberFieldCharacter(1, 2), 29);
  EXPECT_EQ(numberFieldCharacter(8, 1), 250);
  EXPECT_EQ(labelLine(0, -1), 3);
  EXPECT_EQ(labelLine(3, 10), 36 * 3 + 14);
  EXPECT_EQ(labelCharacter(1), 10);
  // The operant labels end above the lines the terminal must have for the grid.
  EXPECT_LT(labelLine(maxPaneRows, 10), paneHeight * maxPaneRows + extraLines);
}

TEST(page_geometry, ChartPointsGoToTheirSlots) {
  const struct {
    const char* label;
    int chartColumn, cellLine, point;
    std::optional<int> slot;
  } cases[] = {
      {"a one-slot column draws every point into its line's slot", 2, 7, 3, 7},
      {"columns 3 and 4 use the first of four slots per line", 3, 2, 0, 5},
      {"columns 3 and 4 draw every point into that slot", 4, 2, 3, 5},
      {"scrolled columns spread the points over four slots", 6, 2, 3, 8},
      {"the last slot is drawn", 7, 4, 3, 16},
      {"a slot past the pane is not drawn", 5, 5, 0, std::nullopt},
      {"line 16 of a one-slot column is still drawn", 1, 16, 0, 16},
  };
  // Columns 3 and 4 put every point in slot (line - 1) * 4 + 1, and columns 6 and 7 add the point
  // to it; slots past 16 give nullopt.
  for (const auto& row : cases) {
    EXPECT_EQ(cellSlot(row.chartColumn, row.cellLine, row.point), row.slot) << row.label;
  }
}

TEST(page_geometry, ScrollingMovesOnlyTheColumnsFromTheSixthOn) {
  const struct {
    const char* label;
    int chartColumn, scrollX;
    std::optional<int> paneColumn;
  } cases[] = {
      {"a fixed column stays", 3, 5, 3},
      {"column 5 shares the last fixed pane column", 5, 5, 4},
      {"column 6 is the first scrolled pane column", 6, 0, 5},
      {"a scrolled column moves left", 9, 2, 6},
      {"a column scrolled past the fixed ones is hidden", 6, 1, std::nullopt},
  };
  // Column 9 at scrollX 2 lands on 9 - 1 - 2 = 6; a scrolled column that would fall below pane
  // column 5 is hidden, and operant records start at 5 under the same rule.
  for (const auto& row : cases) {
    EXPECT_EQ(paneColumnOfChartColumn(row.chartColumn, row.scrollX), row.paneColumn) << row.label;
  }
  EXPECT_EQ(paneColumnOfOperantRecord(0, 0), 5);
  EXPECT_EQ(paneColumnOfOperantRecord(2, 1), 6);
  EXPECT_EQ(paneColumnOfOperantRecord(0, 1), std::nullopt);
}

TEST(page_geometry, ValueColumnsAndTracePointsStandWhereTheStepWritesThem) {
  const value_column_place before = valueColumnPlace(true, 1, 2);
  EXPECT_EQ(before.line, 36 + 15 + 2);
  EXPECT_EQ(before.keyCharacter, 6);
  EXPECT_EQ(before.valueCharacter, 16);
  const value_column_place after = valueColumnPlace(false, 0, 0);
  EXPECT_EQ(after.line, 15);
  EXPECT_EQ(after.keyCharacter, 27);
  EXPECT_EQ(after.valueCharacter, 37);

  // Five points of the first record of two, column block 1, row block 2.
  const int x = 10 * 1 * (4 * 2 + 1) + 73;
  EXPECT_EQ(tracePointPlace(1, 2, 2, 0, 5, 0).line, 5 + 17 + 72);
  EXPECT_EQ(tracePointPlace(1, 2, 2, 0, 5, 0).firstCharacter, x - 20);
  EXPECT_EQ(tracePointPlace(1, 2, 2, 0, 5, 1).line, 5 + 13 + 72);
  EXPECT_EQ(tracePointPlace(1, 2, 2, 0, 5, 4).line, 5 + 10 + 72);
  EXPECT_EQ(tracePointPlace(1, 2, 2, 1, 5, 4).firstCharacter, x + 40 - 20);
  EXPECT_EQ(tracePointPlace(0, 0, 1, 0, 1, 0).firstCharacter, 53);
}

}  // namespace
