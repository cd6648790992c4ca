#pragma once
// The creation of an association classifier for a window entry while the network learns. The
// network's whole-network operations (loading, resets, size changes) take the network lock; the
// append of a classifier to a list takes it too, so that none of them sees a list half grown.

#include "memory/myFlexiSemaphore_instance.h"

namespace ai {

// Appends a fresh classifier (empty values, full counts, no split) for `entry` to `list`, holding the
// network lock exactly around the append and the setting of its target. New segments never come
// from the block pool. Throws std::bad_alloc when no memory is left, myException when the lock
// fails; the lock is not left held either way.
template <class ClassifierList>
auto* create_classifier_for_item(ClassifierList& list,
                                 typename ClassifierList::value_type::target_type& entry) {
    myFlexiSemaphore_instance.lock();
    typename ClassifierList::value_type* classifier = nullptr;
    try {
        classifier = list.emplace_back();
    } catch (...) {
        myFlexiSemaphore_instance.unlock();
        throw;
    }
    classifier->target_entry = &entry;
    myFlexiSemaphore_instance.unlock();
    return classifier;
}

}  // namespace ai
