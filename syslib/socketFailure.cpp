/*
 * Joins a fixed text and the last socket error's table text into an exception, which
 * failSocketCall passes to fatalExit.
 */
#include "syslib/socketFailure.h"

#include <string>

#include "syslib/fatalExit.h"

myException socketFailure(wsaCall call, const char* fixedText) {
  std::string message = fixedText;
  int code = 0;
  wsaErrorText(call, message, code);
  return myException(code, message);
}

void failSocketCall(wsaCall call, const char* fixedText) { fatalExit(socketFailure(call, fixedText)); }
