#pragma once
// One framed message of the simulator connection: a 12-byte header {header size, command id, data
// length}, little-endian on the wire, followed by `data_len` bytes of data.

#include <cstdint>

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the header goes on the wire as it lies in memory");

struct myMessageHeader {
  std::int32_t header_size;
  std::int32_t cmd_id;
  std::int32_t data_len;
};

// Header bytes that a sender writes.
constexpr std::int32_t messageHeaderBytes = 12;
static_assert(sizeof(myMessageHeader) == messageHeaderBytes, "the header has no gaps");

// A message and the data it owns: `data` (null when there is none) is released with the message,
// so it must come from `new char[]` or a receive. A caller sending a buffer it keeps takes it back
// with `takeData` before the message goes.
class myMessage : public myMessageHeader {
 public:
  myMessage() : myMessageHeader{0, 0, 0} {}
  myMessage(const myMessage&) = delete;
  myMessage& operator=(const myMessage&) = delete;
  ~myMessage() { releaseData(); }

  // Releases the data and leaves `data` null.
  void releaseData();

  // Hands the data to the caller, who releases it with `delete[]`; leaves `data` null.
  char* takeData();

  char* data = nullptr;
};
