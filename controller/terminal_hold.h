#pragma once
// The server's hold on the terminal on standard output. Once it has started its hold, the server
// holds the terminal while it is the terminal's foreground job: the terminal's settings are kept,
// to be given back when the server stops and at its end, its flow control is off, and the page and
// the server's lines may write to it. The server lets go when it stops (Ctrl+Z) and whenever it
// finds itself in the background, and holds the terminal again once it is the foreground job again;
// in between it leaves the terminal alone: no mode change, no write, except that a key typed while
// its job was the foreground job (Ctrl+Z, Ctrl+C, Ctrl+\) still takes the server's modes off the
// terminal, and so do a stop from elsewhere, a continue and the end that find the terminal still
// holding the server's own settings, claimed by no other job. After Ctrl+C or Ctrl+\ it never holds
// the terminal again. Safe to call from any thread.

// From now on the server holds the terminal on standard output whenever it is its foreground job,
// and holds it now when it is. False when standard output is no terminal.
// REQUIRES: called once, before other threads start.
bool startTerminalHold();

// True once the server started its hold on a terminal.
bool terminalHoldStarted();

// True while nothing keeps the server off the terminal: always when it started no hold (a terminal
// a test gave the process), else while it holds the terminal and is its foreground job.
bool terminalHeld();

// When the server started its hold, has not let go for good and is the terminal's foreground job
// now, it holds the terminal: keeps its settings as they are now, whatever a user gave it meanwhile,
// unless it held it already or they are the server's own that it left there itself as it let go
// (those kept before stay then), and turns its flow control off. Another job in the foreground
// makes it let go without touching the terminal. True when it holds it.
bool holdTerminalAgain();

enum class foreground_move { none, taken, lost };

// Follows a move between the terminal's foreground and its background that no signal told of: the
// server holds the terminal again, as holdTerminalAgain does, once it is the foreground job after it
// let go (`taken`), and lets go without touching the terminal once another job is (`lost`). Nothing
// after the server let go for good.
foreground_move followForegroundMove();

// While the terminal holds settings that the server gave it, it gets its kept settings back at once,
// wherever the shell stands: a shell that has taken the terminal back may have given it settings of
// its own already, and they stay. True when it got them back: no other program has claimed the
// terminal since the server gave it its settings.
bool giveTerminalSettingsBackWhileTheServersOwn();

// After the page's close gave the terminal the settings the server found: while the server holds
// the terminal and it still holds those settings, its flow control goes off again. Settings that
// another program gave it meanwhile, as a shell does that takes the terminal back, stay.
void turnFlowControlOffAgain();

// The server lets go of the terminal and leaves it as it is, noting whether its own settings stay
// there.
void letGoOfTerminal();

// As letGoOfTerminal, at a key that ends the server (Ctrl+C, Ctrl+\): the server never holds the
// terminal again.
void letGoOfTerminalForGood();

// Gives the terminal its kept settings at once, even when it takes no output; the server still
// holds it. Takes no lock.
void giveTerminalSettingsBack();
