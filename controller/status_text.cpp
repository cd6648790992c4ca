/*
 * Formats in two passes: vsnprintf measures on a copied argument list, then writes into a string
 * of that length; a format error or an empty text gives an empty string.
 */
#include "controller/status_text.h"

#include <cstdarg>
#include <cstdio>

std::string formatted(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  va_list measuring;
  va_copy(measuring, arguments);
  const int length = std::vsnprintf(nullptr, 0, format, measuring);
  va_end(measuring);
  std::string text(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
  if (length > 0) std::vsnprintf(text.data(), text.size() + 1, format, arguments);
  va_end(arguments);
  return text;
}
