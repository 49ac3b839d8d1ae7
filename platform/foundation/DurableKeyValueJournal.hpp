#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Data.hpp"
#include "platform/foundation/PlistValue.hpp"

namespace platform {

// The journal's record format: "KVR1", payload length (u32, little-endian), CRC-32 of the length
// and payload (u32, little-endian), payload = binary property list of [key] (a removal) or
// [key, value].
class DurableKeyValueJournal {
 public:
  struct Change {
    std::string key;
    bool removal = false;
    std::string value;  // in compact form (DurableKeyValueEncoding), unless a removal
  };
  enum class End { Clean, TornTail, Corrupt };
  struct Outcome {
    std::uint64_t goodLength = 0;  // where the last good record ends
    End end = End::Clean;
  };

  // The record of one change; absent when the change is one the files cannot hold (text that is
  // not UTF-8, nesting too deep, larger than the 32-bit length field).
  static std::optional<Data> encodeRecord(const std::string& key,
                                          const std::optional<PlistValue>& value);
  // Reads every intact record. A bad stretch with an intact record after it is damage: the scan
  // resumes at that record, so nothing readable is lost. A bad stretch at the end that looks like
  // a cut-short write is a torn tail (never acknowledged); anything else there is damage.
  // Each change is handed to `visit` as it comes (the change it is given is reused for the next
  // record).
  static Outcome read(const std::uint8_t* bytes, std::size_t size,
                      const std::function<void(const Change&)>& visit);
};

}  // namespace platform
