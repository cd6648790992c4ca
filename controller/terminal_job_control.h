#pragma once
// How the server follows the shell's job control on its terminal. On the stop key (Ctrl+Z) the page
// leaves the terminal, each of its writes bounded as every write of the page is, the terminal gets
// the settings the server found it with unless the shell has given it its own already, no line is
// left half written, and only then does the server stop. That holds also where the shell's job
// holds other processes besides the server (a script that runs it): the shell sees the job stopped
// as soon as the script stops, and may have taken the terminal back before the server left it.
// Continued in the foreground (`fg`), or found there again within a job look interval (`fg` of a
// job that runs in the background sends no signal), it holds the terminal again, with its flow
// control off, and the page takes the terminal's modes anew and is drawn whole. Continued in
// the background (`bg`, a shell's `kill`) it leaves the terminal alone, as a job started in the
// background (`&`) does: no page, no mode change, no bell, no write; its lines go to the server log
// meanwhile. Only a terminal that still holds the server's own settings when the server finds
// itself in the background, claimed by no other job since (a shell that restores no settings took it
// back after a stop the server never heard of, SIGSTOP, or after a stop of a script around the
// server, also one the server hears of from elsewhere before it stops), gets the settings the server
// found, and the page leaves it.

#include "platform/console_control.h"

// How the server leaves the terminal at a key and at a stop from elsewhere: the terminal gets the
// settings the server found unless the shell has given it its own, the page leaves curses mode, and
// the server lets go by `letGo` (terminal_hold.h); then it waits for a line under way, so that a
// line begun before it let go has ended when this returns. Nothing before the hold started.
void leaveTerminalLettingGo(void (*letGo)());

// Runs on the job events' thread for each job event.
void followJobEvent(platform::job_event event);

// At Ctrl+C or Ctrl+\ typed on the terminal, before the stop: the page leaves the terminal as at the
// stop key, wherever the server stands, since a script around the server ends at once and lets the
// shell take the terminal back; the server holds the terminal no more.
void leaveTerminalAtAnEndKey();
