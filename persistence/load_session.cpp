/*
 * Implements the out-of-line parts of the checked load session. The constructor makes the session
 * the calling thread's current one and the destructor clears it. Object bookkeeping (`created_`,
 * `made_`, `in_place_`) lets `claim` refuse unknown or shared objects and lets `release_created`
 * free everything on failure. A running byte budget is kept: `announce_segments` and
 * `announce_elements` add to the promised record and link bytes, and `begin_segment_item` and
 * `begin_element` take them back as those bytes are read. Pointer checks peek at the next two
 * bytes without consuming them, so the archive still reads the whole record.
 */
#include "persistence/load_session.h"

#include <atomic>

namespace persistence {

namespace {
// Marks a class slot whose class the archive has not numbered yet; real numbers start at 0.
constexpr std::int32_t class_not_met = -1;
// A pointer record opens with the archive's class number, which is this for a null pointer.
constexpr std::int16_t null_pointer_tag = -1;
}  // namespace

std::size_t next_class_slot() noexcept {
    // Atomic so that `class_slot` statics first reached on different threads still get distinct
    // slots.
    static std::atomic<std::size_t> slots{0};
    return slots++;
}

load_session::load_session(const byte_source& source)
    : source_(source), file_bytes_(source.bytes_left()) {
    current_ = this;
}

load_session::~load_session() { current_ = nullptr; }

void load_session::release_created() noexcept {
    // Walks backwards so the last object made is destroyed first.
    for (auto object = created_.rbegin(); object != created_.rend(); ++object) {
        object->destroy(object->address);
    }
    created_.clear();
    made_.clear();
    in_place_.clear();
}

void load_session::claim(const void* object, std::size_t slot) {
    auto made = made_.find(object);
    // Comparing the slot as well as the address matters because a list item and its first element
    // share one address.
    require(made != made_.end() && made->second.class_slot == slot, "a link names an object that the file did not make");
    require(!made->second.claimed, "two links take the same object");
    made->second.claimed = true;
}

void load_session::note_class(std::size_t slot) {
    if (slot >= class_numbers_.size()) {
        // Slots grow on demand. For example, meeting slot 3 and then slot 1 gives them numbers 0
        // and 1.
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

std::size_t load_session::bytes_unpromised() const {
    const std::size_t promised = records_promised_ + links_promised_;
    const std::size_t left = source_.bytes_left();
    // Saturates at 0 rather than wrapping when more is promised than is left.
    return left > promised ? left - promised : 0;
}

void load_session::promise(std::size_t records, std::size_t links, const char* rule) {
    require(records + links <= bytes_unpromised(), rule);
    records_promised_ += records;
    links_promised_ += links;
}

void load_session::announce_segments(std::int32_t segment_count, const segment_needs& needs) {
    require(segment_count >= 0, "a list announces a negative segment count");
    if (segment_count == 0) {
        return;
    }
    const auto segments = static_cast<std::size_t>(segment_count);
    const char* const too_many = "a list announces more segments than the file holds";
    // Bounds `segments` by the bytes left before it scales the products below.
    require(segments <= bytes_unpromised() / least_item_bytes, too_many);
    // The last segment's slots are left out because it may be partly full; `announce_elements`
    // promises them when that item is read.
    const std::size_t full_slots = (segments - 1) * static_cast<std::size_t>(needs.capacity);
    const std::size_t records = segments * needs.item_record + full_slots * needs.slot_record;
    const std::size_t links = null_pointer_bytes + (segments - 1) * pointer_record_bytes +
                              segments * needs.item_links + full_slots * needs.slot_links;
    promise(records, links, too_many);
    // Bytes read plus bytes promised. Reading a promised part moves its bytes from one term to the
    // other, so the sum is unchanged.
    const std::size_t bytes_described = file_bytes_ - source_.bytes_left() + records_promised_ + links_promised_;
    const std::size_t memory = segment_memory_taken_ + segments * needs.item_memory;
    require(memory <= segment_memory_of_any_file + bytes_described * segment_memory_per_file_byte,
            "a list announces more segment memory than the bytes that describe it may take");
    require(memory <= most_segment_memory, "a list announces more segment memory than any network takes");
    segment_memory_taken_ = memory;
}

void load_session::begin_segment_item(const segment_needs& needs, bool last) noexcept {
    records_promised_ -= needs.item_record;
    reading_last_item_ = last;
}

void load_session::announce_elements(std::int32_t count, const segment_needs& needs) {
    require(count >= 0 && count <= needs.capacity, "a segment count lies outside the segment's capacity");
    // Only the last item's slots were not already promised by its list.
    if (reading_last_item_) {
        const auto slots = static_cast<std::size_t>(count);
        promise(slots * needs.slot_record, slots * needs.slot_links, "a segment announces more elements than the file holds");
    }
    reading_last_item_ = false;
}

void load_session::require_null_pointer_next(const char* rule) const {
    std::int16_t number = 0;
    if (source_.peek(&number, sizeof(number))) {
        require(number == null_pointer_tag, rule);
    }
}

}  // namespace persistence
