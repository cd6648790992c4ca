#pragma once
// A text log file that is itself an output stream: written with the ordinary insertions, opened
// with a dated header, closed with a dated trailer that says how long the log existed. A log whose
// file cannot be opened says so on standard output, also as a global made before main, and stays
// silent until a later open of it succeeds; nothing is thrown. No locks: callers that write from
// several threads serialise themselves.

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <ios>
#include <string>

class myLog : public std::ofstream {
 public:
  // Seconds since 1970; the log reads its time through this, which tests replace.
  using clock = std::int64_t (*)();

  // A log at this level or above is off: it opens no file and writes no header or trailer.
  static constexpr int levelOff = 4;
  static constexpr int defaultLevel = 1;
  // Size of the buffer that getDateTime fills, its terminating zero included.
  static constexpr std::size_t dateTimeCapacity = 256;

  // Opens "syslog.log", truncated.
  myLog();
  // Opens `name`, truncated; an empty name means "syslog.log".
  explicit myLog(const std::string& name);
  myLog(const std::string& name, int level);
  // Writes the trailer (a line end, the date line, an empty line, the execution time) unless off.
  ~myLog() override;

  // Opens `name` for output, truncated; an empty name means "syslog.log".
  void open(const std::string& name);
  // Opens `name` for output at its end; an empty name means "syslog.log".
  void openAppend(const std::string& name);
  void openDefault();
  // Closes the open file, opens `name` with `mode` plus output and writes the header; on failure
  // prints "ERROR: Log file <name> could not be opened for write access." and the log drops what
  // is written to it, writes no trailer, and tries the next open as usual.
  void openFile(const std::string& name, std::ios_base::openmode mode);

  // The current UTC date and time into `text`: "DATE: mm/dd/yy - hh:mm:ss" and the file name
  // right-aligned in 30 characters, or "mm.dd.yy - hh-mm-ss" for a file name.
  // REQUIRES: `text` holds dateTimeCapacity bytes; a longer text is cut there.
  void getDateTime(char* text, bool forFileName);
  // The date line and an empty line, then the execution-time line when asked; nothing when off or
  // when no file is open.
  void writeHeader(bool withExecutionTime);
  // Whole minutes and remaining seconds since the log was made.
  void elapsed(int& minutes, int& seconds);
  // "Execution time: <m> minutes <s> seconds", valid until this thread's next call.
  const char* executionTime();

  // Installs the time source of every log (nullptr restores the system clock); returns the previous.
  static clock setClock(clock source);

 private:
  bool silent() const;

  std::string fileName;
  int level;
  // The last open failed: a log made for one file (a default one, say) and opened on another
  // later is not kept from the second by the failure of the first.
  bool openFailed = false;
  std::int64_t startTime;
};
