#pragma once
// Archive forms of the segmented lists. A list stores its segment count and its chain of items
// through `first`, each item its segment and then `next` (so that in the file each next item stands
// inside the one before), and `last` as a reference to an item already stored; a segment stores its
// used slots only. The `prev` links and the owners of owner-pointer segments belong to the second
// pass.
//
// Since an item's `next` is the last thing an item stores, the list's body walks the chain itself:
// each item's body stores its segment only, and the list's body stores the `next` of each item in
// turn. The bytes and the object numbers are those of items that store their own `next`, and
// neither the save nor the load goes one call deeper for each segment, however long the list.
//
// Loading places the segments of the owner-pointer lists in block-pool blocks, as their growth at
// run time does: the list hands the pool exponent down through `load_pool_bits`, and the header and
// every item arm the calling thread's pool request just before the archive makes the next item.
// Every load checks its counts, its memory and its chain before the list can be used (see
// load_session). Included only by the translation units that instantiate the network file's save
// and load.

#include <cstddef>
#include <cstdint>
#include <new>

#include <boost/serialization/base_object.hpp>
#include <boost/serialization/split_free.hpp>

#include "memory/allocation_mode.h"
#include "memory/base_linked_list.h"
#include "memory/block_pool.h"
#include "memory/owner_pointer_list.h"
#include "memory/segmented_linked_list_customsize.h"
#include "persistence/least_file_bytes.h"
#include "persistence/load_session.h"
#include "persistence/body_prologue.h"
#include "persistence/serialize_prologue.h"

namespace persistence {

// Arms the calling thread's pool request with `pool_exponent` (the base-2 logarithm of the pool
// block, or 0): every allocation until disarmed is a pool block when it is above 0, an ordinary one
// when it is 0.
inline void arm_pool_request(std::uint8_t pool_exponent) noexcept {
    allocation_mode& mode = allocation_mode::current();
    mode.use_pool = pool_exponent;
    if (pool_exponent > 0) {
        mode.pool_block_bits = pool_exponent;
        mode.keep_pool = 1;
        mode.load_pool_bits = pool_exponent;
    }
}

// What one segment item of type Item asks of a load; its memory is a whole pool block when the list
// is read into the pool, else the item itself.
template <class Item>
segment_needs segment_item_needs(std::uint8_t pool_exponent) noexcept {
    const std::size_t memory = pool_exponent > 0 ? std::size_t{1} << pool_exponent : sizeof(Item);
    return segment_needs_of<decltype(Item::segment)>(memory);
}

// Reads one link of a chain, `first` or an item's `next`: the null tag once the chain holds every
// segment it announced, else a new item stored in place, which the chain takes.
template <class Archive, class Item>
void load_chain_link(Archive& ar, Item*& link, bool chain_complete) {
    load_session& session = load_session::current();
    if (chain_complete) {
        session.require_null_pointer_next("a chain is longer than its segment count");
    }
    load_stored_object(ar, link);
    if (link != nullptr) {
        session.claim(link);
    }
}

// Reads the chain of `list` from `first` along each item's `next`, one item after the other, with
// exactly the announced segments, every one but the last full. Returns the final item, or null.
template <class Archive, class S>
typename linked_list::base_linked_list<S>::item_type* load_chain(Archive& ar, linked_list::base_linked_list<S>& list,
                                                                  const segment_needs& needs) {
    using item_type = typename linked_list::base_linked_list<S>::item_type;
    item_type* final_item = nullptr;
    std::int32_t items = 0;
    for (item_type** link = &list.first;; link = &final_item->next) {
        const bool chain_complete = items == list.segment_count;
        if (!chain_complete) {
            load_session::current().begin_segment_item(needs, items + 1 == list.segment_count);
        }
        load_chain_link(ar, *link, chain_complete);
        if (*link == nullptr) {
            break;
        }
        final_item = *link;
        ++items;
        load_session::require(items == list.segment_count || final_item->segment.is_full(),
                              "a segment before the last one is not full");
    }
    load_session::require(items == list.segment_count, "a chain is shorter than its segment count");
    return final_item;
}

}  // namespace persistence

namespace boost::serialization {

// ---- the list header ----

template <class Archive, class S>
void save(Archive& ar, const linked_list::base_linked_list<S>& list, unsigned) {
    persistence::body_prologue(ar, list);
    ar << list.segment_count;
    ar << list.first;
    for (const auto* item = list.first; item != nullptr; item = item->next) {
        ar << item->next;
    }
    ar << list.last;
}

template <class Archive, class S>
void load(Archive& ar, linked_list::base_linked_list<S>& list, unsigned) {
    using item_type = typename linked_list::base_linked_list<S>::item_type;
    allocation_mode& mode = allocation_mode::current();
    const std::uint8_t pool_exponent = mode.load_pool_bits;
    persistence::body_prologue(ar, list);
    ar >> list.segment_count;
    const persistence::segment_needs needs = persistence::segment_item_needs<item_type>(pool_exponent);
    persistence::load_session::current().announce_segments(list.segment_count, needs);
    if (list.segment_count > 0) {
        persistence::arm_pool_request(pool_exponent);
    }
    const item_type* final_item = persistence::load_chain(ar, list, needs);
    if (pool_exponent > 0 && list.segment_count > 0) {
        mode.use_pool = 0;
        mode.keep_pool = 0;
    }
    persistence::load_pointer(ar, list.last);
    list.cached_index = -1;
    persistence::load_session::require(list.last == final_item, "a list's last item is not the end of its chain");
}

template <class Archive, class S>
void serialize(Archive& ar, linked_list::base_linked_list<S>& list, unsigned version) {
    split_free(ar, list, version);
}

// ---- the segment item ----

// An item that the archive makes is a fresh item: every slot built, nothing used, no links.
template <class Archive, class S>
void load_construct_data(Archive&, linked_list::base_linked_list_item<S>* item, unsigned) {
    using item_type = linked_list::base_linked_list_item<S>;
    persistence::load_session::current().note_created(::new (item) item_type);
}

// The item's segment; its `next` is stored by the list.
template <class Archive, class S>
void save(Archive& ar, const linked_list::base_linked_list_item<S>& item, unsigned) {
    persistence::body_prologue(ar, item);
    ar << item.segment;
}

// Lists nested in the segment's elements read with their own pool exponent; the item re-arms its
// list's pool request for the next item when its segment is read.
template <class Archive, class S>
void load(Archive& ar, linked_list::base_linked_list_item<S>& item, unsigned) {
    allocation_mode& mode = allocation_mode::current();
    const std::uint8_t pool_exponent = mode.load_pool_bits;
    persistence::body_prologue(ar, item);
    mode.load_pool_bits = 0;
    ar >> item.segment;
    persistence::arm_pool_request(pool_exponent);
}

template <class Archive, class S>
void serialize(Archive& ar, linked_list::base_linked_list_item<S>& item, unsigned version) {
    split_free(ar, item, version);
}

// ---- segments ----

template <class Archive, class T, std::int32_t Capacity>
void save(Archive& ar, const linked_list::segmented_linked_list_segment_customsize__with_container_obj_ptr<T, Capacity>& segment,
          unsigned) {
    persistence::body_prologue(ar, segment);
    ar << segment.count;
    for (std::int32_t slot = 0; slot < segment.count; ++slot) {
        ar << segment.items[slot];
    }
}

template <class Archive, class T, std::int32_t Capacity>
void load(Archive& ar, linked_list::segmented_linked_list_segment_customsize__with_container_obj_ptr<T, Capacity>& segment,
          unsigned) {
    using segment_type = linked_list::segmented_linked_list_segment_customsize__with_container_obj_ptr<T, Capacity>;
    persistence::body_prologue(ar, segment);
    std::int32_t count = 0;
    ar >> count;
    persistence::load_session& session = persistence::load_session::current();
    const persistence::segment_needs needs = persistence::segment_needs_of<segment_type>(0);
    session.announce_elements(count, needs);
    // The slots count as used only once read, so a failed read leaves no half-read slot in use.
    for (std::int32_t slot = 0; slot < count; ++slot) {
        session.begin_element(needs);
        ar >> segment.items[slot];
    }
    segment.count = count;
}

template <class Archive, class T, std::int32_t Capacity>
void serialize(Archive& ar, linked_list::segmented_linked_list_segment_customsize__with_container_obj_ptr<T, Capacity>& segment,
               unsigned version) {
    split_free(ar, segment, version);
}

// The owner is a link of the second pass; the segment stores what every segment stores.
template <class Archive, class T, std::int32_t Capacity>
void serialize(Archive& ar,
               linked_list::segmented_linked_list_segment_customsize__with_container_obj_ptr__base1<T, Capacity>& segment,
               unsigned) {
    persistence::body_prologue(ar, segment);
    ar & base_object<linked_list::segmented_linked_list_segment_customsize__with_container_obj_ptr<T, Capacity>>(segment);
}

// ---- lists ----

template <class Archive, class T, std::size_t BudgetBytes>
void serialize(Archive& ar, linked_list::segmented_linked_list_customsize<T, BudgetBytes>& list, unsigned) {
    using header = linked_list::base_linked_list<typename linked_list::plain_segment_layout<T, BudgetBytes>::segment>;
    persistence::body_prologue(ar, list);
    ar & base_object<header>(list);
}

template <class T>
using owner_list_header = linked_list::base_linked_list<typename linked_list::owner_segment_layout<T>::segment>;

template <class Archive, class T>
void save(Archive& ar, const linked_list::segmented_linked_list_customsize__with_container_obj_ptr__base1<T>& list,
          unsigned) {
    persistence::body_prologue(ar, list);
    ar << base_object<owner_list_header<T>>(list);
}

// The owner-pointer list's segments are read into pool blocks.
template <class Archive, class T>
void load(Archive& ar, linked_list::segmented_linked_list_customsize__with_container_obj_ptr__base1<T>& list,
          unsigned) {
    persistence::body_prologue(ar, list);
    allocation_mode& mode = allocation_mode::current();
    const std::uint8_t kept = mode.load_pool_bits;
    mode.load_pool_bits = block_pool::block_bits;
    ar >> base_object<owner_list_header<T>>(list);
    mode.load_pool_bits = kept;
}

template <class Archive, class T>
void serialize(Archive& ar, linked_list::segmented_linked_list_customsize__with_container_obj_ptr__base1<T>& list,
               unsigned version) {
    split_free(ar, list, version);
}

template <class Archive, class T>
void load_construct_data(Archive&, linked_list::segmented_linked_list_customsize__with_container_obj_ptr__base1<T>* list,
                         unsigned) {
    using list_type = linked_list::segmented_linked_list_customsize__with_container_obj_ptr__base1<T>;
    persistence::load_session::current().note_created(::new (list) list_type);
}

template <class Archive, class T, class Container>
void save(Archive& ar, const linked_list::segmented_linked_list_customsize__with_container_obj_ptr__base2<T, Container>& list,
          unsigned) {
    persistence::body_prologue(ar, list);
    ar << base_object<linked_list::segmented_linked_list_customsize__with_container_obj_ptr__base1<T>>(list);
    Container* const container = list.get_container();
    ar << container;
}

// The container is null or an element read in place.
template <class Archive, class T, class Container>
void load(Archive& ar, linked_list::segmented_linked_list_customsize__with_container_obj_ptr__base2<T, Container>& list,
          unsigned) {
    persistence::body_prologue(ar, list);
    ar >> base_object<linked_list::segmented_linked_list_customsize__with_container_obj_ptr__base1<T>>(list);
    Container* container = nullptr;
    persistence::load_pointer(ar, container);
    persistence::load_session::require(container == nullptr ||
                                           persistence::load_session::current().is_in_place(container),
                                       "a list's container is not an element of the file");
    list.set_container(container);
}

template <class Archive, class T, class Container>
void serialize(Archive& ar, linked_list::segmented_linked_list_customsize__with_container_obj_ptr__base2<T, Container>& list,
               unsigned version) {
    split_free(ar, list, version);
}

}  // namespace boost::serialization
