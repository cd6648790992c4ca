/*
 * Builds save temporary names from getrandom bytes, recognises that exact form for a base name,
 * and splits paths with dirname and basename.
 */
#include "platform/temporary_name.h"

#include <libgen.h>
#include <sys/random.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <vector>

#include "platform/last_error.h"

namespace platform {
namespace {

constexpr char temporary_infix[] = ".tmp-";
constexpr char name_letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t random_letter_count = 6;

// `part` (dirname or basename) of `path`, on a copy: both may write into the text they are given.
std::string path_part(const std::string& path, char* (*part)(char*)) {
    // The result may point into copy, so it becomes a std::string before copy is freed;
    // "/srv/save.bin" gives "/srv" and "save.bin", and "save.bin" alone gives ".".
    std::vector<char> copy(path.begin(), path.end());
    copy.push_back('\0');
    return part(copy.data());
}

}  // namespace

bool draw_temporary_name(const std::string& path, std::string& temporary) {
    unsigned char drawn[random_letter_count];
    if (::getrandom(drawn, sizeof drawn, 0) != static_cast<ssize_t>(sizeof drawn)) return fail_with(errno);
    temporary = path + temporary_infix;
    // Each byte picks one of the 62 characters by remainder: byte 200 gives index 14, 'O'.
    for (const unsigned char byte : drawn) temporary += name_letters[byte % (sizeof name_letters - 1)];
    return true;
}

bool is_temporary_name_of(const std::string& base_name, const char* name) {
    const std::string prefix = base_name + temporary_infix;
    if (std::strncmp(name, prefix.c_str(), prefix.size()) != 0) return false;
    const char* letters = name + prefix.size();
    // strspn counts the leading run of allowed characters, so with the length check all six must
    // be allowed: "save.tmp-a1B2c3" passes, "save.tmp-a1B2c" fails.
    return std::strlen(letters) == random_letter_count &&
           std::strspn(letters, name_letters) == random_letter_count;
}

std::string directory_of(const std::string& path) { return path_part(path, ::dirname); }

std::string base_name_of(const std::string& path) { return path_part(path, ::basename); }

}  // namespace platform
