#include "persistence/load_session.h"

namespace persistence {

thread_local load_session* load_session::current_ = nullptr;

load_session::load_session(const byte_source& source) : source_(source) { current_ = this; }

load_session::~load_session() { current_ = nullptr; }

void load_session::release_created() noexcept {
    for (auto object = created_.rbegin(); object != created_.rend(); ++object) {
        object->destroy(object->address);
    }
    created_.clear();
    made_.clear();
    in_place_.clear();
}

void load_session::claim(const void* object, std::type_index type) {
    auto made = made_.find(object);
    require(made != made_.end() && made->second.type == type, "a link names an object that the file did not make");
    require(!made->second.claimed, "two links take the same object");
    made->second.claimed = true;
}

void load_session::begin_list(std::int32_t segment_count) {
    require(segment_count >= 0, "a list announces a negative segment count");
    require(static_cast<std::size_t>(segment_count) <= source_.bytes_left() / least_item_bytes,
            "a list announces more segments than the file holds");
    lists_.push_back({segment_count, 0});
}

void load_session::enter_item() {
    require(!lists_.empty(), "a segment item stands outside every list");
    list_frame& list = lists_.back();
    require(list.items_entered < list.segment_count, "a chain is longer than its segment count");
    ++list.items_entered;
}

void load_session::require_element_count(std::int32_t count, std::int32_t capacity) const {
    require(count >= 0 && count <= capacity, "a segment count lies outside the segment's capacity");
    require(static_cast<std::size_t>(count) <= source_.bytes_left() / least_element_bytes,
            "a segment announces more elements than the file holds");
}

}  // namespace persistence
