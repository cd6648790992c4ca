#pragma once
// The state of one checked load of the network file, reachable from every load body of the calling
// thread while the load runs. The archive library trusts what it reads; this record is where the
// load keeps what it needs to check the file before the network uses it:
//   - every object the archive made through a pointer, so that a failed load frees them all (the
//     records' destructors release nothing, so nothing else would);
//   - where the archive may make an object at all: only where the file stores one in place (a root,
//     a list's first item, an item's next), never where it may only refer to one, so that no
//     object nests inside another that the file's structure does not nest;
//   - which of those objects a list or a root has taken, so that no item is shared or linked twice
//     and every chain ends;
//   - the file bytes that the lists announced so far will take, in this pass and in the links pass,
//     against the bytes left, and the memory they take, against the bytes that describe it;
//   - the objects read in place in the first pass that second-pass links may point at;
//   - the classes in the order the archive numbers them, so that the class number of a pointer
//     record is checked before the archive looks it up in its own tables (which it trusts).
// Counts are checked against the bytes left in the file before anything is sized by them.

#include <cstddef>
#include <cstdint>
#include <set>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

#include "persistence/allocation_mode_scopes.h"
#include "persistence/byte_buffers.h"
#include "persistence/least_file_bytes.h"

namespace persistence {

// What a damaged file broke: a rule that the network relies on.
class damaged_file : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A small number for each class, fixed for the life of the process, that indexes the session's
// tables without hashing the class's name.
std::size_t next_class_slot() noexcept;
template <class T>
std::size_t class_slot() noexcept {
    static const std::size_t slot = next_class_slot();
    return slot;
}

// The two passes of the file: the cells by value, then the links between them.
enum class file_pass { cells, links };

class load_session {
public:
    // Fewest file bytes of one segment item in the first pass; a segment count that the bytes left
    // cannot hold is refused before anything is made for it.
    static constexpr std::size_t least_item_bytes = pointer_record_bytes + element_count_bytes;
    // The segment memory that a load may take: a fixed allowance, and so much per byte of the file
    // that describes what it has made and announced (the bytes read, and the bytes that the
    // announced items, slots and links will take; never the bytes past them). The allowance covers
    // a network's first lists, announced before the bytes of their elements are read (a fresh
    // network takes 0.2 MiB in all). The networks this program saves take 5 to 10 bytes of
    // segment memory per byte of their file; the sparsest it can make, every classifier list
    // holding one classifier (under 700 bytes of file) in a segment item of 8 KiB, takes 12.1, and
    // at most 11.5 above the allowance at any point of its load.
    static constexpr std::size_t segment_memory_of_any_file = std::size_t{1} << 20;
    static constexpr std::size_t segment_memory_per_file_byte = 32;
    // The most segment memory that any load takes, whatever its size: the largest network this
    // program can make takes 17 MiB.
    static constexpr std::size_t most_segment_memory = std::size_t{64} << 20;

    // The session of the calling thread for the lifetime of this object.
    explicit load_session(const byte_source& source);
    ~load_session();
    load_session(const load_session&) = delete;
    load_session& operator=(const load_session&) = delete;

    // REQUIRES: a session is open on the calling thread.
    static load_session& current() noexcept { return *current_; }

    // Throws damaged_file naming `rule` unless `holds`.
    static void require(bool holds, const char* rule) {
        if (!holds) {
            throw damaged_file(rule);
        }
    }

    file_pass pass() const noexcept { return pass_; }
    void begin_links() noexcept { pass_ = file_pass::links; }

    // ---- objects made through pointers ----

    // The pointer record read next may store a new object in place; any other may only refer to one.
    void allow_making_an_object() noexcept { making_allowed_ = true; }
    void stop_making_objects() noexcept { making_allowed_ = false; }

    // Notes an object the archive has just made and built. Throws damaged_file, with the object
    // noted so that it is freed, unless making it was allowed; the allowance is then used up. The
    // notes never take a pool block, whatever pool request the thread has armed for the object.
    template <class T>
    void note_created(T* object) {
        {
            const pool_request_pause pause;
            created_.push_back({object, &destroy<T>});
            made_.emplace(object, made_object{class_slot<T>(), false});
        }
        require(making_allowed_, "an object is stored where the file may only refer to one");
        making_allowed_ = false;
    }
    // Whether `object` was made through a pointer as a T. A list item and the first element it
    // holds share one address, so the class tells them apart.
    template <class T>
    bool was_created_as(const T* object) const {
        const auto made = made_.find(object);
        return made != made_.end() && made->second.class_slot == class_slot<T>();
    }

    // Takes `object` for one list or root. Throws unless it was made through a pointer of type T in
    // this load and nothing has taken it yet.
    template <class T>
    void claim(const T* object) {
        claim(object, class_slot<T>());
    }

    // Frees every object made through a pointer, the last made first.
    void release_created() noexcept;

    // ---- objects read in place ----

    // Notes an object of type T read in place in the first pass (not one made through a pointer).
    template <class T>
    void note_in_place(const T* object) {
        if (pass_ == file_pass::cells && !was_created_as(object)) {
            in_place_.emplace(object, class_slot<T>());
        }
    }
    template <class T>
    bool is_in_place(const T* object) const {
        return in_place_.count({object, class_slot<T>()}) != 0;
    }

    // ---- classes as the archive numbers them ----

    // The archive has begun an object of class T: a class met for the first time takes the next
    // number, as it does in the archive's own table.
    template <class T>
    void note_class() {
        note_class(class_slot<T>());
    }
    // Checks the class number that opens the pointer record about to be read into a pointer to T:
    // the null tag or T's own number. Throws damaged_file otherwise, before the archive looks the
    // number up. REQUIRES: T's class is noted.
    template <class T>
    void check_pointer_class() const {
        check_pointer_class(class_slot<T>());
    }

    // ---- lists being read ----

    // A list announces `segment_count` segment items, every one but the last full: takes their
    // memory, and counts the bytes that the items, the slots of the full ones and their links will
    // take. Throws when the count is negative, when the bytes left (less those counted before)
    // cannot hold what it announces, or when the memory would pass what the bytes that describe it
    // may take or the most that a load takes.
    void announce_segments(std::int32_t segment_count, const segment_needs& needs);

    // The chain being read is about to read its next item, its last one when `last`: the bytes
    // counted for the item's pointer record and element count are read now.
    void begin_segment_item(const segment_needs& needs, bool last) noexcept;

    // The segment read now holds `count` used slots. Throws unless 0 <= count <= capacity and, for
    // the last segment of its chain (whose slots its list could not announce), the bytes left can
    // hold them.
    void announce_elements(std::int32_t count, const segment_needs& needs);

    // The next slot of the segment read now is about to be read.
    void begin_element(const segment_needs& needs) noexcept { records_promised_ -= needs.slot_record; }

    // Throws damaged_file naming `rule` unless the pointer record about to be read is the null tag.
    // A file too short to tell is left to fail in the archive's own read.
    void require_null_pointer_next(const char* rule) const;

private:
    struct made_object {
        std::size_t class_slot;
        bool claimed;
    };
    struct created_object {
        void* address;
        void (*destroy)(void*);
    };

    template <class T>
    static void destroy(void* object) {
        delete static_cast<T*>(object);
    }
    void claim(const void* object, std::size_t slot);
    void note_class(std::size_t slot);
    void check_pointer_class(std::size_t slot) const;
    // The bytes left that no announced part has counted on yet.
    std::size_t bytes_unpromised() const;
    // Counts `records` and `links` bytes more against the bytes left; throws `rule` when they do not fit.
    void promise(std::size_t records, std::size_t links, const char* rule);

    // Defined here with its constant start value, so that every translation unit reads the slot
    // directly: a thread-local defined elsewhere is read through a guard for dynamic
    // initialisation, and the null-pointer sanitizer's check of that read jumps on stale flags.
    static inline thread_local load_session* current_ = nullptr;

    const byte_source& source_;
    const std::size_t file_bytes_;
    file_pass pass_ = file_pass::cells;
    std::vector<created_object> created_;
    std::unordered_map<const void*, made_object> made_;
    std::set<std::pair<const void*, std::size_t>> in_place_;
    bool making_allowed_ = false;
    // Bytes of the first and of the second pass that announced parts have yet to take.
    std::size_t records_promised_ = 0;
    std::size_t links_promised_ = 0;
    std::size_t segment_memory_taken_ = 0;
    bool reading_last_item_ = false;
    // The archive's number of each class met so far, by class slot; -1 for a class not met.
    std::vector<std::int32_t> class_numbers_;
    std::int32_t classes_met_ = 0;
};

}  // namespace persistence
