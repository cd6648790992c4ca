#pragma once
// The first step of every archive body of the network's classes: the calling thread's pool request
// switched off and, while loading, the object's class noted in the order the archive meets classes
// (load_session checks the class numbers of pointer records against it).

#include "persistence/load_session.h"
#include "persistence/serialize_prologue.h"

namespace persistence {

template <class Archive, class T>
void body_prologue(Archive&, const T&) {
    serialize_prologue();
    if constexpr (Archive::is_loading::value) {
        load_session::current().note_class<T>();
    }
}

// Reads a pointer record into `pointer` once its class number is checked. The archive enters the
// pointer's class in its table before it reads the record, null or not, and so does the session.
template <class Archive, class T>
void load_pointer(Archive& ar, T*& pointer) {
    load_session& session = load_session::current();
    session.note_class<T>();
    session.check_pointer_class<T>();
    ar >> pointer;
}

// Reads a pointer record at a place where the file stores a new object in place (a root, a list's
// first item, an item's next): the only places where the archive may make one. Everywhere else a
// pointer record is null or refers to an object read before.
template <class Archive, class T>
void load_stored_object(Archive& ar, T*& pointer) {
    load_session& session = load_session::current();
    session.allow_making_an_object();
    load_pointer(ar, pointer);
    session.stop_making_objects();
}

}  // namespace persistence
