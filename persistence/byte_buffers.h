#pragma once
// In-memory stream buffers for the network file. A save is written into memory first, so that the
// file on disk is written in one piece; a load reads the whole file first, so that every check can
// ask how many bytes are left before it trusts a count.

#include <cstddef>
#include <streambuf>
#include <vector>

namespace persistence {

// An output buffer that appends everything written to `bytes`.
class byte_sink : public std::streambuf {
public:
    const std::vector<char>& bytes() const noexcept { return bytes_; }

protected:
    std::streamsize xsputn(const char* data, std::streamsize count) override;
    int_type overflow(int_type c) override;

private:
    std::vector<char> bytes_;
};

// An input buffer over bytes that it owns; reads past the end report end of file.
class byte_source : public std::streambuf {
public:
    explicit byte_source(std::vector<char> bytes);
    byte_source(const byte_source&) = delete;
    byte_source& operator=(const byte_source&) = delete;

    std::size_t bytes_left() const noexcept { return static_cast<std::size_t>(egptr() - gptr()); }

private:
    std::vector<char> bytes_;
};

}  // namespace persistence
