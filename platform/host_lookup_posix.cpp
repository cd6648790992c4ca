/*
 * Answers host lookups with the system resolver, limited to IPv4: names go through getaddrinfo,
 * addresses through getnameinfo, and dotted text through inet_pton and inet_ntop. Addresses are
 * converted between network and host byte order at each of these calls. Resolver failures become
 * socket error codes stored as the thread's last error.
 */
#include "platform/host_lookup.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/last_error.h"
#include "platform/socket_errno.h"

namespace platform {

bool local_host_name(char* buffer, std::size_t capacity) {
  if (gethostname(buffer, capacity) != 0) return fail_with(socket_error_from_errno(errno));
  return true;
}

bool host_by_name(const std::string& name, host_entry& entry) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  // One socket type keeps the resolver from returning each address once per socket type.
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_CANONNAME;
  addrinfo* found = nullptr;
  const int result = getaddrinfo(name.c_str(), nullptr, &hints, &found);
  if (result != 0) return fail_with(socket_error_from_resolver(result));
  // Only the first result carries the canonical name; without one, the name asked for stands.
  entry.name = found->ai_canonname != nullptr ? found->ai_canonname : name;
  entry.addresses.clear();
  for (const addrinfo* item = found; item != nullptr; item = item->ai_next) {
    const auto* address = reinterpret_cast<const sockaddr_in*>(item->ai_addr);
    const std::uint32_t value = ntohl(address->sin_addr.s_addr);
    // Duplicates are skipped and first-seen order is kept, so the first address stays first.
    if (std::find(entry.addresses.begin(), entry.addresses.end(), value) == entry.addresses.end()) {
      entry.addresses.push_back(value);
    }
  }
  freeaddrinfo(found);
  return true;
}

bool host_by_address(std::uint32_t address, host_entry& entry) {
  sockaddr_in socket_address{};
  socket_address.sin_family = AF_INET;
  socket_address.sin_addr.s_addr = htonl(address);
  char name[NI_MAXHOST] = {};
  // NI_NAMEREQD makes a host without a name an error instead of an answer holding the dotted
  // address.
  const int result = getnameinfo(reinterpret_cast<const sockaddr*>(&socket_address), sizeof socket_address,
                                 name, sizeof name, nullptr, 0, NI_NAMEREQD);
  if (result != 0) return fail_with(socket_error_from_resolver(result));
  entry.name = name;
  entry.addresses.assign(1, address);
  return true;
}

bool parse_dotted_address(const std::string& text, std::uint32_t& address) {
  in_addr parsed{};
  if (inet_pton(AF_INET, text.c_str(), &parsed) != 1) return false;
  address = ntohl(parsed.s_addr);
  return true;
}

std::string dotted_address(std::uint32_t address) {
  in_addr value{};
  value.s_addr = htonl(address);
  char text[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &value, text, sizeof text);
  return text;
}

}  // namespace platform
