/*
 * Defines the growing output buffer and the owning input buffer that the network file's save and
 * load run over.
 */
#include "persistence/byte_buffers.h"

#include <utility>

namespace persistence {

std::streamsize byte_sink::xsputn(const char* data, std::streamsize count) {
    bytes_.insert(bytes_.end(), data, data + count);
    return count;
}

// An unbuffered sink ends here per character and never reports failure, even for eof.
byte_sink::int_type byte_sink::overflow(int_type c) {
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        bytes_.push_back(traits_type::to_char_type(c));
    }
    return traits_type::not_eof(c);
}

byte_source::byte_source(std::vector<char> bytes) : bytes_(std::move(bytes)) {
    char* begin = bytes_.data();
    setg(begin, begin, begin + bytes_.size());
}

}  // namespace persistence
