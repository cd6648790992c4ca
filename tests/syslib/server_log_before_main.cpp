// A program whose first global is the server log: run where "server.log" cannot be opened, it must
// print the log's error line and end normally. It includes no stream header of its own, so the
// standard streams are not set up before the log's constructor by anything in this file.
#include "syslib/server_globals.h"

int main() { return serverLog.is_open() ? 1 : 0; }
