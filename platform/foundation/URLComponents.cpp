/*
 * Holds the parts of an address separately and joins them into a text again. Path, query and
 * fragment are stored percent-encoded and decoded when read; the host is stored decoded and
 * encoded when joined. The setters of scheme, host and port accept anything, so string() is where
 * a bad combination is found. It builds the text and has URLWithString check it, and URL() then
 * parses that same text.
 */
#include "platform/foundation/URLComponents.hpp"

#include "platform/foundation/PercentEncoding.hpp"
#include "platform/foundation/URLCharacterClasses.hpp"

namespace platform {

using namespace urlchars;

namespace {

// URL::host() drops the brackets, so a colon is what marks a literal here: "::1" becomes "[::1]"
// again.
std::string encodedHost(const std::string& host) {
  // An IPv6 literal goes between brackets, as it is.
  if (host.find(':') != std::string::npos) return "[" + host + "]";
  return addingPercentEncoding(host, isHostCharacter);
}

}  // namespace

// Path, query and fragment are taken with their escapes, as the members store them, so nothing
// gets encoded twice. The type is qualified because the member function URL() hides its plain name
// in this class.
URLComponents::URLComponents(const platform::URL& url)
    : scheme_(url.scheme()),
      host_(url.host()),
      port_(url.port()),
      percentEncodedPath_(url.percentEncodedPath()),
      percentEncodedQuery_(url.query()),
      percentEncodedFragment_(url.fragment()) {}

std::optional<URLComponents> URLComponents::componentsWithString(std::string_view text) {
  const auto url = platform::URL::URLWithString(text);
  if (!url) return std::nullopt;
  return URLComponents(*url);
}

std::string URLComponents::path() const { return removingPercentEncoding(percentEncodedPath_); }

// '%' is encoded as well, so "a%20b" becomes "a%2520b"; text that already has escapes belongs in
// setPercentEncodedPath.
void URLComponents::setPath(std::string_view path) {
  percentEncodedPath_ = addingPercentEncoding(path, isPathCharacter);
}

bool URLComponents::setPercentEncodedPath(std::string_view path) {
  if (!isPercentEncoded(path, isPathCharacter)) return false;
  percentEncodedPath_ = std::string(path);
  return true;
}

std::string URLComponents::percentEncodeQueryComponent(std::string_view text) {
  return addingPercentEncoding(text, isQueryComponentCharacter);
}

// Splits before decoding, so an escaped separator stays inside its value: "a=1%262&b" gives "a"
// with "1&2", and "b" with no value.
std::optional<std::vector<URLQueryItem>> URLComponents::queryItems() const {
  if (!percentEncodedQuery_) return std::nullopt;
  std::vector<URLQueryItem> items;
  const std::string_view query = *percentEncodedQuery_;
  // Without this return the loop would run once and add an item with an empty name.
  if (query.empty()) return items;
  std::size_t start = 0;
  // The "<=" keeps an empty item after a final '&': for "a&" the second round starts at 2, the
  // size, and adds the name "".
  while (start <= query.size()) {
    const auto end = std::min(query.find('&', start), query.size());
    const auto pair = query.substr(start, end - start);
    // The first '=' divides the pair, so "a=b=c" has the value "b=c".
    const auto equals = pair.find('=');
    if (equals == std::string_view::npos) {
      items.push_back({removingPercentEncoding(pair), std::nullopt});
    } else {
      items.push_back({removingPercentEncoding(pair.substr(0, equals)),
                       removingPercentEncoding(pair.substr(equals + 1))});
    }
    start = end + 1;
  }
  return items;
}

void URLComponents::setQueryItems(const std::optional<std::vector<URLQueryItem>>& items) {
  if (!items) {
    percentEncodedQuery_.reset();
    return;
  }
  std::string query;
  for (std::size_t i = 0; i < items->size(); ++i) {
    const auto& item = (*items)[i];
    if (i > 0) query += '&';
    query += percentEncodeQueryComponent(item.name);
    if (item.value) query += '=' + percentEncodeQueryComponent(*item.value);
  }
  percentEncodedQuery_ = std::move(query);
}

bool URLComponents::setPercentEncodedQuery(std::optional<std::string> query) {
  if (query && !isPercentEncoded(*query, isQueryCharacter)) return false;
  percentEncodedQuery_ = std::move(query);
  return true;
}

std::optional<std::string> URLComponents::fragment() const {
  if (!percentEncodedFragment_) return std::nullopt;
  return removingPercentEncoding(*percentEncodedFragment_);
}

void URLComponents::setFragment(const std::optional<std::string>& fragment) {
  if (!fragment) {
    percentEncodedFragment_.reset();
    return;
  }
  // '#' is encoded, which matters because URLWithString refuses a second '#'.
  percentEncodedFragment_ = addingPercentEncoding(*fragment, isQueryCharacter);
}

std::optional<std::string> URLComponents::string() const {
  std::string text;
  if (scheme_) {
    if (!isValidScheme(*scheme_)) return std::nullopt;
    text += *scheme_ + ":";
  }
  // A port alone counts as an authority, so a missing host makes the result absent instead of
  // silently dropping the port.
  const bool hasAuthority = host_.has_value() || port_.has_value();
  if (hasAuthority) {
    if (!host_) return std::nullopt;
    text += "//" + encodedHost(*host_);
    if (port_) {
      if (*port_ < 0 || *port_ > 65535) return std::nullopt;
      text += ":" + std::to_string(*port_);
    }
    // Joined directly, the host "h" and the path "x" would read as the host "hx".
    if (!percentEncodedPath_.empty() && percentEncodedPath_.front() != '/') return std::nullopt;
  } else {
    // Without a host, a path beginning "//" would read as one.
    if (percentEncodedPath_.rfind("//", 0) == 0) return std::nullopt;
    // Without a scheme, a ':' in the first segment would read as the end of a scheme.
    const auto firstSegment = percentEncodedPath_.substr(0, percentEncodedPath_.find('/'));
    if (!scheme_ && firstSegment.find(':') != std::string::npos) return std::nullopt;
  }
  text += percentEncodedPath_;
  if (percentEncodedQuery_) text += "?" + *percentEncodedQuery_;
  if (percentEncodedFragment_) text += "#" + *percentEncodedFragment_;
  // Catches what the steps above let through, such as a space in a host that holds a colon, which
  // encodedHost leaves unencoded.
  if (!platform::URL::URLWithString(text)) return std::nullopt;
  return text;
}

std::optional<platform::URL> URLComponents::URL() const {
  const auto text = string();
  if (!text) return std::nullopt;
  return platform::URL::URLWithString(*text);
}

}  // namespace platform
