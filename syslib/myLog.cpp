/*
 * Keeps a log file that is an ofstream: each open closes the previous file, opens the new one and
 * writes a dated header, and the destructor writes a trailer with the time since construction.
 * Every log reads its time through one shared clock pointer that setClock swaps. A log at the off
 * level, or whose last open failed, writes neither header nor trailer.
 */
#include "syslib/myLog.h"

#include <atomic>
#include <cstdio>
#include <iostream>

#include "platform/utc_time.h"

namespace {

constexpr const char* defaultFileName = "syslog.log";
constexpr int secondsPerMinute = 60;
constexpr int yearsPerCentury = 100;
constexpr std::size_t partCapacity = 16;
constexpr std::size_t executionTimeCapacity = 64;

// Shared by every log and atomic, so setClock on one thread and a time read on another use load
// and exchange on one value.
std::atomic<myLog::clock> currentClock{platform::seconds_since_epoch};

std::int64_t now() { return currentClock.load()(); }

// Returns a reference to its argument or to a static string, so the result must be used while
// `name` still lives.
const std::string& orDefault(const std::string& name) {
  static const std::string fallback = defaultFileName;
  return name.empty() ? fallback : name;
}

// A log may be a global whose constructor runs before any other translation unit has set the
// standard streams up. The Init object sets them up first; it is counted, so one more is harmless.
void reportOpenFailure(const std::string& name) {
  const std::ios_base::Init standardStreams;
  std::cout << "ERROR: Log file " << name << " could not be opened for write access." << std::endl;
}

}  // namespace

myLog::myLog() : level(defaultLevel), startTime(now()) { openDefault(); }

myLog::myLog(const std::string& name) : level(defaultLevel), startTime(now()) { open(name); }

myLog::myLog(const std::string& name, int logLevel) : level(logLevel), startTime(now()) { open(name); }

myLog::~myLog() {
  if (!silent()) {
    // Clears any error flags first, so an earlier failed write does not make the stream drop the
    // line end and the trailer.
    clear();
    *this << std::endl;
    writeHeader(true);
  }
  close();
}

void myLog::open(const std::string& name) { openFile(orDefault(name), std::ios_base::out); }

void myLog::openAppend(const std::string& name) {
  openFile(orDefault(name), std::ios_base::out | std::ios_base::app);
}

void myLog::openDefault() { openFile(defaultFileName, std::ios_base::out); }

void myLog::openFile(const std::string& name, std::ios_base::openmode mode) {
  // An off log opens nothing and keeps no file name.
  if (level >= levelOff) return;
  if (is_open()) close();
  // Output is added to every mode, so a mode of app alone, as openAppend passes with out, still
  // opens for writing.
  std::ofstream::open(name, mode | std::ios_base::out);
  if (bad() || fail()) {
    reportOpenFailure(name);
    // Makes silent() true, so writeHeader and the destructor skip this log until a later open
    // succeeds.
    openFailed = true;
    return;
  }
  openFailed = false;
  fileName = name;
  writeHeader(false);
}

void myLog::getDateTime(char* text, bool forFileName) {
  const platform::utc_date_time time = platform::utc_from_seconds(now());
  // Only two digits of the year are kept; hour 9, minute 5, second 3 print as 09:05:03, or as
  // 09-05-03 for a file name.
  const int year = time.year % yearsPerCentury;
  char date[partCapacity];
  char clockTime[partCapacity];
  if (forFileName) {
    std::snprintf(date, sizeof date, "%02d.%02d.%02d", time.month, time.day, year);
    std::snprintf(clockTime, sizeof clockTime, "%02d-%02d-%02d", time.hour, time.minute, time.second);
    std::snprintf(text, dateTimeCapacity, "%s - %s", date, clockTime);
  } else {
    std::snprintf(date, sizeof date, "%02d/%02d/%02d", time.month, time.day, year);
    std::snprintf(clockTime, sizeof clockTime, "%02d:%02d:%02d", time.hour, time.minute, time.second);
    std::snprintf(text, dateTimeCapacity, "DATE: %s - %s%30s", date, clockTime, fileName.c_str());
  }
}

void myLog::writeHeader(bool withExecutionTime) {
  if (silent()) return;
  clear();
  char dateLine[dateTimeCapacity];
  getDateTime(dateLine, false);
  *this << dateLine << std::endl;
  *this << std::endl;
  if (withExecutionTime) *this << executionTime() << std::endl;
}

bool myLog::silent() const { return level >= levelOff || openFailed; }

void myLog::elapsed(int& minutes, int& seconds) {
  // For example, 125 seconds since construction give 2 minutes and 5 seconds.
  const std::int64_t total = now() - startTime;
  minutes = static_cast<int>(total / secondsPerMinute);
  seconds = static_cast<int>(total % secondsPerMinute);
}

const char* myLog::executionTime() {
  // One buffer per thread: logs ended on two threads at once cannot overwrite each other's text.
  thread_local char text[executionTimeCapacity];
  int minutes = 0;
  int seconds = 0;
  elapsed(minutes, seconds);
  std::snprintf(text, sizeof text, "Execution time: %d minutes %d seconds", minutes, seconds);
  return text;
}

myLog::clock myLog::setClock(clock source) {
  // A null source puts the system clock back, so now() never calls a null pointer.
  return currentClock.exchange(source != nullptr ? source : platform::seconds_since_epoch);
}
