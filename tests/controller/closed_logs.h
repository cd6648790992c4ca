#pragma once
// Whether a log the server wrote was closed: a log writes its execution time as its last line only
// when it is destroyed, so a log that ends with it was closed by a stop that ran to its end.

#include <string>

inline bool endsWithExecutionTime(const std::string& log) {
  const std::string closingLine = "Execution time: ";
  const std::size_t end = log.find_last_not_of('\n');
  if (end == std::string::npos) return false;
  const std::size_t lineStart = log.rfind('\n', end);
  const std::size_t start = lineStart == std::string::npos ? 0 : lineStart + 1;
  return log.compare(start, closingLine.size(), closingLine) == 0;
}
