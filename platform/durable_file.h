#pragma once
// Stands in for replacing a file in place: the new content is written to a temporary file beside
// the target, flushed to disk, and renamed over the target, so that the target holds either its old
// content or the whole new content, never a part, whatever fails and whenever the system stops.

#include <cstddef>
#include <string>

namespace platform {

// Makes `path` hold exactly the `size` bytes at `bytes`. Returns false, with the cause in
// last_error(), when any step fails; `path` then is as it was and the temporary file is gone.
bool replace_file_durably(const std::string& path, const char* bytes, std::size_t size);

}  // namespace platform
