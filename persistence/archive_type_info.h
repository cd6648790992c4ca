#pragma once
// How the archive tells the network's classes apart. The archive library looks every object's
// class up in its tables; by default it compares classes by their mangled names, which for the
// cell coordinates run to hundreds of characters, so that the look-ups cost more than the data.
// Here every class receives a number when the archive first describes it, and classes compare by
// that number. Nothing of this reaches the file: the network's classes are neither exported nor
// polymorphic, so the archive writes no class name.
// Included first, before every archive header, by the translation units that instantiate archive
// forms, and by nothing else.

#ifdef BOOST_SERIALIZATION_DEFAULT_TYPE_INFO
#error "the archive's class description must be chosen before any archive header is included"
#endif
#define BOOST_SERIALIZATION_DEFAULT_TYPE_INFO

#include <cstddef>
#include <typeinfo>

#include <boost/serialization/extended_type_info.hpp>
#include <boost/serialization/singleton.hpp>

namespace persistence {

class numbered_type_info : public boost::serialization::extended_type_info {
protected:
    numbered_type_info() : extended_type_info(numbered_kind, nullptr), number_(next_number()) {}

private:
    // The archive library's own descriptions are of kinds 1 (type ids) and 2 (export keys).
    static constexpr unsigned numbered_kind = 3;
    // A number that no class of this process has received yet.
    static std::size_t next_number() noexcept;

    bool is_less_than(const extended_type_info& rhs) const override {
        return number_ < static_cast<const numbered_type_info&>(rhs).number_;
    }
    bool is_equal(const extended_type_info& rhs) const override {
        return number_ == static_cast<const numbered_type_info&>(rhs).number_;
    }

    const std::size_t number_;
};

template <class T>
class network_type_info : public numbered_type_info, public boost::serialization::singleton<network_type_info<T>> {
public:
    const char* get_debug_info() const override { return typeid(T).name(); }
    // Objects are made by the archive's own pointer loading, never by class name.
    void* construct(unsigned, ...) const override { return nullptr; }
    void destroy(void const* const object) const override { delete static_cast<const T*>(object); }
};

}  // namespace persistence

namespace boost::serialization {

template <class T>
struct extended_type_info_impl {
    using type = persistence::network_type_info<T>;
};

}  // namespace boost::serialization
