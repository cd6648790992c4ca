#pragma once
// Stands in for the clean-up of what ended saves left beside a file: each regular file under a
// temporary name of the file that carries the mark naming it and whose lock no live save holds.
// Nothing else is removed, and a leftover that cannot be removed stays until the next clean-up.

#include <string>

namespace platform {

// Removes the leftovers of ended saves of `path`, at the first call for `path` in this process and
// at the first after look_for_save_leftovers_again(path), and again at the next call while the
// directory could not be read whole. Nothing it meets fails it.
void remove_save_leftovers_once(const std::string& path);

// Makes the next remove_save_leftovers_once(path) read the directory again.
void look_for_save_leftovers_again(const std::string& path);

}  // namespace platform
