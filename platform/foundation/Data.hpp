#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// An immutable-by-convention run of bytes, the platform's byte-data value.
class Data {
 public:
  using value_type = std::uint8_t;
  using const_iterator = std::vector<std::uint8_t>::const_iterator;

  Data() = default;
  explicit Data(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
  Data(std::initializer_list<std::uint8_t> bytes) : bytes_(bytes) {}
  Data(const void* bytes, std::size_t length);
  // The bytes of a text, unchanged (a UTF-8 string gives its UTF-8 bytes).
  static Data fromString(std::string_view text);
  // The whole contents of the regular file at `path`; absent when it cannot be read or is not a
  // regular file (a FIFO or a device could block the caller or never end).
  static std::optional<Data> dataWithContentsOfFile(const std::string& path);

  // Standard Base64 (with padding); absent when `text` is not valid Base64.
  static std::optional<Data> fromBase64(std::string_view text);
  std::string base64EncodedString() const;

  const std::uint8_t* bytes() const { return bytes_.data(); }
  std::size_t length() const { return bytes_.size(); }
  std::size_t size() const { return bytes_.size(); }
  bool empty() const { return bytes_.empty(); }
  std::uint8_t operator[](std::size_t i) const { return bytes_[i]; }
  const_iterator begin() const { return bytes_.begin(); }
  const_iterator end() const { return bytes_.end(); }
  const std::vector<std::uint8_t>& vector() const { return bytes_; }
  // The bytes as a std::string (no decoding: any byte values are kept).
  std::string toString() const { return std::string(bytes_.begin(), bytes_.end()); }

  void append(const Data& other);
  void append(const void* bytes, std::size_t length);

  friend auto operator<=>(const Data&, const Data&) = default;

 private:
  std::vector<std::uint8_t> bytes_;
};

}  // namespace platform
