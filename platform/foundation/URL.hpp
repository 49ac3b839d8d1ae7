#pragma once

#include <compare>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// An address (RFC 3986 URI reference), kept as the text it was made from. Making one from text
// fails, as the platform's does, when the text holds characters that an address may not hold
// unencoded (spaces, quotes, non-ASCII, ...) or a malformed percent escape or port.
class URL {
 public:
  // Absent when `text` is not a valid address.
  static std::optional<URL> URLWithString(std::string_view text);
  // A file address for a file-system path (percent-encoded as needed); a relative path is taken
  // from the current directory.
  static URL fileURLWithPath(std::string_view path);

  const std::string& absoluteString() const { return text_; }
  std::optional<std::string> scheme() const;
  // The host without brackets for IPv6 literals; absent when there is no authority.
  std::optional<std::string> host() const;
  std::optional<int> port() const;
  // The path with percent escapes decoded (the platform's `path`).
  std::string path() const;
  // The path exactly as written, escapes kept.
  std::string percentEncodedPath() const;
  // The text after '?', escapes kept; absent without '?'.
  std::optional<std::string> query() const;
  std::optional<std::string> fragment() const;
  bool isFileURL() const;
  // The extension of the last path component ("plist" for ".../Info.plist"), or "".
  std::string pathExtension() const;
  std::string lastPathComponent() const;

  friend auto operator<=>(const URL&, const URL&) = default;

 private:
  explicit URL(std::string text);

  struct Parts {
    std::optional<std::string> scheme;
    std::optional<std::string> authority;
    std::string path;
    std::optional<std::string> query;
    std::optional<std::string> fragment;
  };
  Parts parts() const;

  std::string text_;
};

}  // namespace platform
