#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/URL.hpp"

namespace platform {

// One name/value pair of a query. A value may be absent ("?flag" has the item "flag" with no
// value, "?flag=" has the value "").
struct URLQueryItem {
  std::string name;
  std::optional<std::string> value;

  friend bool operator==(const URLQueryItem&, const URLQueryItem&) = default;
};

// The parts of an address, set one by one and assembled into a URL.
//
// Getters return decoded text; the percentEncoded... accessors give and take the text as it stands
// in the address. Setters of decoded text encode what an address may not hold.
//
// Query items are encoded so that no name or value can change the structure of the query: every
// byte except the unreserved characters (letters, digits, "-._~") and "!$'()*,;:@/?" is
// percent-encoded. In particular '&', '=', '+', '#', '%', spaces and all non-ASCII bytes are
// encoded, so a value can neither add an item nor end the query. Reading items back decodes the
// escapes; '+' is kept as '+' (it never means a space here).
class URLComponents {
 public:
  // Empty components: no scheme, host, port or query, empty path.
  URLComponents() = default;
  // The parts of `url`.
  explicit URLComponents(const platform::URL& url);
  // The parts of the address text; absent when the text is not a valid address.
  static std::optional<URLComponents> componentsWithString(std::string_view text);

  const std::optional<std::string>& scheme() const { return scheme_; }
  void setScheme(std::optional<std::string> scheme) { scheme_ = std::move(scheme); }

  // The host, decoded. IPv6 literals are given without brackets.
  const std::optional<std::string>& host() const { return host_; }
  void setHost(std::optional<std::string> host) { host_ = std::move(host); }

  const std::optional<int>& port() const { return port_; }
  // An out-of-range port (below 0 or above 65535) makes URL() absent.
  void setPort(std::optional<int> port) { port_ = port; }

  // The path with escapes decoded.
  std::string path() const;
  // Sets the path from decoded text; characters a path may not hold are encoded.
  void setPath(std::string_view path);
  const std::string& percentEncodedPath() const { return percentEncodedPath_; }
  // Returns false and changes nothing when `path` holds characters a path may not hold
  // unencoded or a malformed escape.
  bool setPercentEncodedPath(std::string_view path);

  // The query items, decoded; absent when there is no query. An empty query gives no items.
  std::optional<std::vector<URLQueryItem>> queryItems() const;
  // Sets the query from items (absent removes the query; an empty list leaves a bare '?').
  void setQueryItems(const std::optional<std::vector<URLQueryItem>>& items);

  // The query text after '?', escapes kept; absent when there is no query.
  const std::optional<std::string>& percentEncodedQuery() const { return percentEncodedQuery_; }
  // Returns false and changes nothing when `query` holds characters a query may not hold
  // unencoded or a malformed escape.
  bool setPercentEncodedQuery(std::optional<std::string> query);

  // The fragment, decoded; absent when there is none.
  std::optional<std::string> fragment() const;
  void setFragment(const std::optional<std::string>& fragment);

  // The address the parts form: "scheme://host:port/path?query#fragment", leaving out what is
  // absent. Absent when the parts do not form an address: an invalid scheme, a port out of range
  // or without host, or a path that does not begin with '/' after a host.
  std::optional<platform::URL> URL() const;
  // The text of URL(), absent when URL() is.
  std::optional<std::string> string() const;

  friend bool operator==(const URLComponents&, const URLComponents&) = default;

  // Percent-encodes one query name or value under the rule above.
  static std::string percentEncodeQueryComponent(std::string_view text);

 private:
  std::optional<std::string> scheme_;
  std::optional<std::string> host_;
  std::optional<int> port_;
  std::string percentEncodedPath_;
  std::optional<std::string> percentEncodedQuery_;
  std::optional<std::string> percentEncodedFragment_;
};

}  // namespace platform
