/*
 * Both leave data null, so the destructor never frees it twice.
 */
#include "syslib/myMessage.h"

void myMessage::releaseData() {
  delete[] data;
  data = nullptr;
}

char* myMessage::takeData() {
  char* taken = data;
  data = nullptr;
  return taken;
}
