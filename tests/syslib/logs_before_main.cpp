// A program whose first globals are logs, one named and one on the default name: run where neither
// file can be opened, each must print its error line and the program end normally. This file
// includes no stream header, and a program's own globals are made before those of the libraries it
// links, so nothing has set the standard streams up when the logs' constructors report.
#include "syslib/myLog.h"

myLog namedLog("named.log");
myLog defaultLog;

int main() { return namedLog.is_open() || defaultLog.is_open() ? 1 : 0; }
