/*
 * Looks up a host by the local name, a given name or a dotted address, and keeps the entry only
 * when the lookup succeeds; the getters read that entry or return empty text.
 */
#include "syslib/myHostInfo.h"

namespace {
// Room for the local host's name; the buffer keeps one byte more so the name always ends.
constexpr std::size_t localNameCapacity = 64;
}  // namespace

myHostInfo::myHostInfo() {
  char name[localNameCapacity + 1] = {};
  if (platform::local_host_name(name, localNameCapacity)) lookUpByName(name);
}

myHostInfo::myHostInfo(const std::string& host, int hostType) {
  if (hostType == hostGivenByName) lookUpByName(host);
  if (hostType == hostGivenByAddress) lookUpByAddress(host);
}

void myHostInfo::lookUpByName(const std::string& name) {
  platform::host_entry found;
  // An entry without addresses is not kept, so every entry kept from a name has a first address
  // for getHostIPAddress and getFirstAddress.
  if (platform::host_by_name(name, found) && !found.addresses.empty()) entry = std::move(found);
}

void myHostInfo::lookUpByAddress(const std::string& dottedAddress) {
  std::uint32_t address = 0;
  if (!platform::parse_dotted_address(dottedAddress, address)) return;
  platform::host_entry found;
  if (platform::host_by_address(address, found)) entry = std::move(found);
}

std::string myHostInfo::getHostName() const { return entry ? entry->name : std::string(); }

std::string myHostInfo::getHostIPAddress() const {
  return entry ? platform::dotted_address(entry->addresses.front()) : std::string();
}
