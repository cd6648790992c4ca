#pragma once
// The one exception of the utility library: a system error code and the message that `report`
// prints. Thrown by value, caught by reference.

#include <string>

class myException {
 public:
  // `code` is the system or socket error code current at the failure, 0 where the library found the fault.
  myException(int code, const char* message);
  myException(int code, const std::string& message);
  myException(const myException&) = default;
  myException& operator=(const myException&) = default;
  virtual ~myException() = default;

  // Writes "Error detect: ", the code line and the message line to standard output, flushing each.
  virtual void report() const;

  int code;
  std::string message;
};
