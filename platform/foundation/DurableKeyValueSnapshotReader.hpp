#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/foundation/Data.hpp"
#include "platform/foundation/DurableKeyValueTable.hpp"

namespace platform {

// Reads a binary snapshot straight into the store's table in one pass, converting each value to
// its compact form without building a tree of it: the fast way to open a large store.
//
// It reads what the store writes (one dictionary of string keys, values of the kinds a property
// list has) and checks every offset, length and reference it follows. Anything else, or any
// doubt, gives false (what was appended to `into` by then is the caller's to clear), and the
// caller reads the file the slow way, which decides whether it is damaged.
class DurableKeyValueSnapshotReader {
 public:
  // Appends every key and value to `into` (see DurableKeyValueTable::append: the caller indexes
  // them). `readSoFar`, when given, is called every few thousand entries: a caller reading a
  // mapped file drops its pages there, so that they never all count against the process at once
  // (what is still to be read comes back from the page cache).
  static bool read(const Data& bytes, DurableKeyValueTable& into);
  static bool read(const std::uint8_t* bytes, std::size_t length, DurableKeyValueTable& into,
                   const std::function<void()>& readSoFar = nullptr);
  // A journal record's payload, [key] or [key, value]: the key, and the value in compact form
  // (or `removal`). False for anything else, left to the codec in the same way.
  static bool readRecord(const std::uint8_t* bytes, std::size_t length, std::string& key,
                         std::string& value, bool& removal);
};

}  // namespace platform
