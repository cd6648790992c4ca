#pragma once
// The names of a save's temporary files: beside the file they stand in for, `path` + ".tmp-" and
// six random letters or digits, so that two saves, or a save and a file of the user's, rarely meet
// at one name, and a clean-up tells them from the user's own files by their form.

#include <string>

namespace platform {

// A fresh temporary name of `path` in `temporary`. False, with the cause in last_error(), when the
// system gives no random bytes.
bool draw_temporary_name(const std::string& path, std::string& temporary);

// Whether `name`, in the directory of the file whose own name is `base_name`, has the form of that
// file's temporary names.
bool is_temporary_name_of(const std::string& base_name, const char* name);

// The directory that holds `path`, and the name of `path` in it.
std::string directory_of(const std::string& path);
std::string base_name_of(const std::string& path);

}  // namespace platform
