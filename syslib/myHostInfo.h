#pragma once
// The host entry (official name and IPv4 addresses) of the local host, or of a host given by name
// or by dotted address. A lookup that fails leaves no entry and prints nothing.

#include <optional>
#include <string>

#include "platform/host_lookup.h"

// How the host of myHostInfo(host, type) is given.
constexpr int hostGivenByName = 0;
constexpr int hostGivenByAddress = 1;

class myHostInfo {
 public:
  // The local host, looked up by its name.
  myHostInfo();
  // `host` is a name (`hostGivenByName`) or a dotted address (`hostGivenByAddress`); any other
  // type leaves no entry.
  myHostInfo(const std::string& host, int hostType);

  bool hasEntry() const { return entry.has_value(); }

  // The entry's official name; empty without an entry.
  std::string getHostName() const;
  // The entry's first address in dotted form; empty without an entry.
  std::string getHostIPAddress() const;
  // The entry's first address (host byte order). REQUIRES: hasEntry().
  std::uint32_t getFirstAddress() const { return entry->addresses.front(); }

 private:
  void lookUpByName(const std::string& name);
  void lookUpByAddress(const std::string& dottedAddress);

  std::optional<platform::host_entry> entry;
};
