#include "persistence/load_session.h"

#include <atomic>

namespace persistence {

namespace {
constexpr std::int32_t class_not_met = -1;
// A pointer record opens with the archive's class number, which is this for a null pointer.
constexpr std::int16_t null_pointer_tag = -1;
}  // namespace

std::size_t next_class_slot() noexcept {
    static std::atomic<std::size_t> slots{0};
    return slots++;
}

load_session::load_session(const byte_source& source)
    : source_(source), segment_memory_left_(source.bytes_left() * segment_memory_per_file_byte) {
    current_ = this;
}

load_session::~load_session() { current_ = nullptr; }

void load_session::release_created() noexcept {
    for (auto object = created_.rbegin(); object != created_.rend(); ++object) {
        object->destroy(object->address);
    }
    created_.clear();
    made_.clear();
    in_place_.clear();
}

void load_session::claim(const void* object, std::size_t slot) {
    auto made = made_.find(object);
    require(made != made_.end() && made->second.class_slot == slot, "a link names an object that the file did not make");
    require(!made->second.claimed, "two links take the same object");
    made->second.claimed = true;
}

void load_session::note_class(std::size_t slot) {
    if (slot >= class_numbers_.size()) {
        class_numbers_.resize(slot + 1, class_not_met);
    }
    if (class_numbers_[slot] == class_not_met) {
        class_numbers_[slot] = classes_met_++;
    }
}

void load_session::check_pointer_class(std::size_t slot) const {
    std::int16_t number = 0;
    if (!source_.peek(&number, sizeof(number))) {
        return;  // a short file fails in the archive's own read
    }
    require(number == null_pointer_tag || number == class_numbers_[slot], "a pointer names a class other than its own");
}

void load_session::announce_segments(std::int32_t segment_count, std::size_t item_bytes) {
    require(segment_count >= 0, "a list announces a negative segment count");
    const auto segments = static_cast<std::size_t>(segment_count);
    require(segments <= source_.bytes_left() / least_item_bytes, "a list announces more segments than the file holds");
    require(segments <= segment_memory_left_ / item_bytes,
            "a list announces more segment memory than a file of this size may take");
    segment_memory_left_ -= segments * item_bytes;
}

void load_session::require_null_pointer_next(const char* rule) const {
    std::int16_t number = 0;
    if (source_.peek(&number, sizeof(number))) {
        require(number == null_pointer_tag, rule);
    }
}

void load_session::require_element_count(std::int32_t count, std::int32_t capacity) const {
    require(count >= 0 && count <= capacity, "a segment count lies outside the segment's capacity");
    require(static_cast<std::size_t>(count) <= source_.bytes_left() / least_element_bytes,
            "a segment announces more elements than the file holds");
}

}  // namespace persistence
