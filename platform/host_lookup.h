#pragma once
// Stands in for the system's host database: the entry of a host found by name or by IPv4 address.
// Lookups are safe on any thread; a failure stores a socket error code (socket_error_codes.h) as
// the calling thread's last error.

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// A host's official name and its IPv4 addresses (host byte order), the first one first.
struct host_entry {
  std::string name;
  std::vector<std::uint32_t> addresses;
};

// Writes the local host's name into `buffer` (at most `capacity` bytes). Returns false on failure.
bool local_host_name(char* buffer, std::size_t capacity);

// Looks up a host by name. Returns false on failure.
bool host_by_name(const std::string& name, host_entry& entry);

// Looks up the host that owns `address`; its entry lists `address`. Returns false on failure.
bool host_by_address(std::uint32_t address, host_entry& entry);

// Reads a dotted IPv4 address. Returns false when `text` is not one.
bool parse_dotted_address(const std::string& text, std::uint32_t& address);

// `address` in dotted form.
std::string dotted_address(std::uint32_t address);

}  // namespace platform
