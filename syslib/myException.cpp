/*
 * Builds the library's exception from a code and a text, a null text becoming empty, and prints
 * both in three lines to standard output.
 */
#include "syslib/myException.h"

#include <iostream>

myException::myException(int errorCode, const char* text)
    : code(errorCode), message(text != nullptr ? text : "") {}

myException::myException(int errorCode, const std::string& text) : code(errorCode), message(text) {}

void myException::report() const {
  std::cout << "Error detect: " << std::endl;
  std::cout << "\t\t==> error code: " << code << std::endl;
  std::cout << "\t\t==> error message: " << message << std::endl;
  std::cout.flush();
}
