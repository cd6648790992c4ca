/*
 * Hands out the class numbers that numbered_type_info compares by.
 */
#include "persistence/archive_type_info.h"

#include <atomic>

namespace persistence {

std::size_t numbered_type_info::next_number() noexcept {
    static std::atomic<std::size_t> last_number{0};
    return ++last_number;
}

}  // namespace persistence
