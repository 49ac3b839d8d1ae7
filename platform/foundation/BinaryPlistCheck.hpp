#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

// Bounds for reading a binary property list that comes from outside.
struct BinaryPlistLimits {
  std::size_t maxBytes = 8u << 20;
  // What the parsed tree may cost: 64 per node plus its text and byte payload, counting a shared
  // object once per reference (the tree a parser builds copies shared objects).
  std::size_t maxExpandedCost = 16u << 20;
  // Longest chain of nested containers.
  int maxDepth = 128;
};

// True when `bytes` is a well-formed binary property list ("bplist00") that a tree-building
// parser can read within `limits`: every offset and length inside the file, every reference to an
// existing object, dictionary keys strings, no container that contains itself, and the expanded
// tree within the cost and depth bounds. Only objects reachable from the top object are checked,
// as only those are parsed. Guards libplist, which trusts a file's structure (a small file whose
// objects share references can otherwise expand to an unbounded tree).
bool isReadableBinaryPlist(const std::uint8_t* bytes, std::size_t size,
                           const BinaryPlistLimits& limits = {});

}  // namespace platform
