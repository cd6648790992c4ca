#pragma once
// The texts of the status page: number fields, the header line's parts and the labels. Each text
// is exactly what is written at its place; a text that may replace a longer one of the same place
// is padded to cover it.

#include <string>

// A number field of the panes: "%.3g" with a leading space unless negative, cut or padded to the
// field's 11 characters.
std::string paneNumberText(float value);

// A number of the step's value columns: "%-08.6f" in the same way.
std::string valueColumnText(float value);

// "step: <n> in process" while the step runs, "step: <n> complete" after it, padded up to where
// the mode text starts.
std::string stepText(int stepNumber, bool stepDone);

// "mode: MODE_LEARN" in learning mode (1), "mode: MODE_PREDICT" otherwise, padded up to where the
// display state text starts.
std::string modeText(int learnMode);

// The label of a chart row: "R <row>   ".
std::string chartRowLabel(int row);

// The label of a cell line: "<line>.   ".
std::string cellLineLabel(int cellLine);

// The label of a scrolled chart column: "I <n>   " for inputs and "O <n>   " for outputs, taking
// turns from chart column 6 on, n counting the pairs.
std::string chartColumnLabel(int chartColumn);

// A label as drawLabel writes it: the text and 28 spaces, which blank what an earlier label left.
std::string paddedLabel(const std::string& text);

// The header's text for controller state `state`: "NET LOADED", "NET SAVED" or "MODE SWITCHING" in
// the display states, "LOAD FAILED" or "SAVE FAILED" in place of the first two when `fileFailed`;
// blank in every other state, so that an ended display state leaves nothing behind. Padded to the
// longest of them.
std::string displayStateText(int state, bool fileFailed);
