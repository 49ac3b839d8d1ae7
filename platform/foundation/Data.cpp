/*
 * Fills byte buffers from memory, text or a regular file, and converts them to and from Base64.
 * Both Base64 directions rest on one alphabet: encoding indexes it, decoding uses a reverse table
 * built from it at compile time. File reading and decoding return an empty optional on failure,
 * never a partial result.
 */
#include "platform/foundation/Data.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace platform {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Inverts kAlphabet, with -1 for characters outside it: 'A' gives 0, '/' gives 63. '=' gives -1
// too, so fromBase64 must handle padding before the lookup.
constexpr std::array<std::int8_t, 256> decodingTable() {
  std::array<std::int8_t, 256> table{};
  for (auto& entry : table) entry = -1;
  for (int i = 0; i < 64; ++i)
    table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
  return table;
}

constexpr auto kDecoding = decodingTable();

}  // namespace

Data::Data(const void* bytes, std::size_t length) {
  const auto* begin = static_cast<const std::uint8_t*>(bytes);
  // A null pointer gives an empty value, whatever the length.
  if (begin != nullptr) bytes_.assign(begin, begin + length);
}

Data Data::fromString(std::string_view text) { return Data(text.data(), text.size()); }

std::optional<Data> Data::dataWithContentsOfFile(const std::string& path) {
  // O_NONBLOCK keeps the open from waiting for a FIFO's writer; on a regular file it changes
  // nothing.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  struct stat status;
  // The check uses the open descriptor, so the file tested is the file read even if the path is
  // replaced meanwhile.
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  std::vector<std::uint8_t> bytes;
  std::uint8_t buffer[64 * 1024];
  for (;;) {
    const ssize_t count = ::read(fd, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) {
      ::close(fd);
      return std::nullopt;
    }
    if (count == 0) break;
    bytes.insert(bytes.end(), buffer, buffer + count);
  }
  ::close(fd);
  return Data(std::move(bytes));
}

void Data::append(const Data& other) { bytes_.insert(bytes_.end(), other.begin(), other.end()); }

void Data::append(const void* bytes, std::size_t length) {
  const auto* begin = static_cast<const std::uint8_t*>(bytes);
  if (begin != nullptr) bytes_.insert(bytes_.end(), begin, begin + length);
}

std::string Data::base64EncodedString() const {
  std::string out;
  // Each started group of three bytes takes four characters: 4 bytes give (4 + 2) / 3 * 4 = 8.
  out.reserve((bytes_.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 2 < bytes_.size(); i += 3) {
    // Three bytes make 24 bits, cut into four 6-bit indexes: 4D 61 6E gives 19, 22, 5, 46, which
    // is "TWFu".
    const std::uint32_t n = (bytes_[i] << 16) | (bytes_[i + 1] << 8) | bytes_[i + 2];
    out += kAlphabet[(n >> 18) & 63];
    out += kAlphabet[(n >> 12) & 63];
    out += kAlphabet[(n >> 6) & 63];
    out += kAlphabet[n & 63];
  }
  const std::size_t rest = bytes_.size() - i;
  // One byte fills two characters, the low four bits of the second being zero: 4D gives "TQ==".
  if (rest == 1) {
    const std::uint32_t n = bytes_[i] << 16;
    out += kAlphabet[(n >> 18) & 63];
    out += kAlphabet[(n >> 12) & 63];
    out += "==";
  } else if (rest == 2) {
    const std::uint32_t n = (bytes_[i] << 16) | (bytes_[i + 1] << 8);
    out += kAlphabet[(n >> 18) & 63];
    out += kAlphabet[(n >> 12) & 63];
    out += kAlphabet[(n >> 6) & 63];
    out += '=';
  }
  return out;
}

std::optional<Data> Data::fromBase64(std::string_view text) {
  // Strict: length a multiple of four, padding only at the end, no stray characters.
  if (text.size() % 4 != 0) return std::nullopt;
  std::vector<std::uint8_t> out;
  out.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    int padding = 0;
    std::uint32_t n = 0;
    for (std::size_t j = 0; j < 4; ++j) {
      const char c = text[i + j];
      if (c == '=') {
        // Padding may stand only in the third and fourth places of the last group.
        if (!last || j < 2) return std::nullopt;
        ++padding;
        // Shifting for padding too keeps the bytes at the same positions as in a full group.
        n <<= 6;
        continue;
      }
      if (padding > 0) return std::nullopt;
      const std::int8_t value = kDecoding[static_cast<unsigned char>(c)];
      if (value < 0) return std::nullopt;
      n = (n << 6) | static_cast<std::uint32_t>(value);
    }
    out.push_back(static_cast<std::uint8_t>(n >> 16));
    // Each '=' stands for one byte less: "TQ==" yields n = 0x4D0000 and only the byte 4D.
    if (padding < 2) out.push_back(static_cast<std::uint8_t>(n >> 8));
    if (padding < 1) out.push_back(static_cast<std::uint8_t>(n));
  }
  return Data(std::move(out));
}

}  // namespace platform
