/*
 * Checks an address text and takes it apart on demand. The object stores nothing but the text, so
 * scheme(), host(), path() and the other part accessors split it again through parts() on every
 * call. Text from outside enters through URLWithString, which tests the characters before the
 * pieces, while fileURLWithPath encodes its input instead of refusing it. host() and port() cut
 * the authority with the same helper as the check.
 */
#include "platform/foundation/URL.hpp"

#include "platform/foundation/PercentEncoding.hpp"
#include "platform/foundation/URLCharacterClasses.hpp"

#include <cstdlib>
#include <filesystem>

namespace platform {

using namespace urlchars;

namespace {

// Splits an authority "user@host:port" into host and port texts.
void splitAuthority(std::string_view authority, std::string_view& host, std::string_view& port) {
  // The last '@' ends the user part, so "a@b@host" leaves "host".
  if (const auto at = authority.rfind('@'); at != std::string_view::npos)
    authority.remove_prefix(at + 1);
  port = {};
  // A bracketed literal holds colons of its own, so it is cut at ']' and not at the last ':';
  // "[::1]:80" gives the host "[::1]" and the port "80".
  if (!authority.empty() && authority.front() == '[') {
    const auto close = authority.find(']');
    host = authority.substr(0, close == std::string_view::npos ? authority.size() : close + 1);
    const auto rest =
        close == std::string_view::npos ? std::string_view{} : authority.substr(close + 1);
    if (!rest.empty() && rest.front() == ':') port = rest.substr(1);
    // Anything else after the literal is no port: keep it in the host, which is then invalid.
    if (!rest.empty() && rest.front() != ':') host = authority;
    return;
  }
  const auto colon = authority.rfind(':');
  host = authority.substr(0, colon);
  if (colon != std::string_view::npos) port = authority.substr(colon + 1);
}

bool validAuthority(std::string_view authority) {
  std::string_view host, port;
  splitAuthority(authority, host, port);
  for (unsigned char c : port)
    if (!ascii::isDigit(c)) return false;
  // Five digits at most, so the largest value port() has to convert is 99999, which fits an int.
  if (port.size() > 5) return false;
  if (!host.empty() && host.front() == '[') return host.back() == ']';
  return host.find_first_of("[]") == std::string_view::npos;
}

}  // namespace

URL::URL(std::string text) : text_(std::move(text)) {}

std::optional<URL> URL::URLWithString(std::string_view text) {
  // Empty text has no character to refuse and would pass every check below.
  if (text.empty()) return std::nullopt;
  if (!isPercentEncoded(text, isAddressCharacter)) return std::nullopt;
  URL url{std::string(text)};
  const Parts parts = url.parts();
  if (parts.authority && !validAuthority(*parts.authority)) return std::nullopt;
  // '[' and ']' belong only in an IPv6 host literal.
  const auto afterAuthority = parts.path + parts.query.value_or("") + parts.fragment.value_or("");
  if (afterAuthority.find_first_of("[]") != std::string::npos) return std::nullopt;
  // parts() cuts at the first '#', so a second one stays in the fragment: "a#b#c" gives "b#c" and
  // is refused.
  if (parts.fragment && parts.fragment->find('#') != std::string::npos) return std::nullopt;
  return url;
}

URL URL::fileURLWithPath(std::string_view path) {
  std::string encoded = "file://";
  // A relative path is taken from the current directory; written as is after "file://" its first
  // component would read as a host name and drop out of the path.
  std::string absolute(path);
  if (!absolute.starts_with('/')) {
    std::error_code error;
    auto base = std::filesystem::current_path(error);
    if (error) base = "/";
    absolute = (base / absolute).string();
  }
  encoded += addingPercentEncoding(absolute, isPathCharacter);
  return URL(std::move(encoded));
}

URL::Parts URL::parts() const {
  Parts parts;
  std::string_view rest = text_;
  if (const auto hash = rest.find('#'); hash != std::string_view::npos) {
    parts.fragment = std::string(rest.substr(hash + 1));
    rest = rest.substr(0, hash);
  }
  if (const auto question = rest.find('?'); question != std::string_view::npos) {
    parts.query = std::string(rest.substr(question + 1));
    rest = rest.substr(0, question);
  }
  if (const auto colon = rest.find(':'); colon != std::string_view::npos) {
    const auto candidate = rest.substr(0, colon);
    // A colon may also belong to a port or a path: in "//h:80/p" the text before it is "//h", so
    // no scheme is cut off.
    if (candidate.find('/') == std::string_view::npos && isValidScheme(candidate)) {
      parts.scheme = std::string(candidate);
      rest = rest.substr(colon + 1);
    }
  }
  if (rest.substr(0, 2) == "//") {
    rest.remove_prefix(2);
    const auto slash = rest.find('/');
    parts.authority = std::string(rest.substr(0, slash));
    rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash);
  }
  parts.path = std::string(rest);
  return parts;
}

std::optional<std::string> URL::scheme() const { return parts().scheme; }

std::optional<std::string> URL::host() const {
  const auto authority = parts().authority;
  if (!authority) return std::nullopt;
  std::string_view host, port;
  splitAuthority(*authority, host, port);
  if (!host.empty() && host.front() == '[') host = host.substr(1, host.size() - 2);
  if (host.empty() && !isFileURL()) return std::nullopt;
  return removingPercentEncoding(host);
}

std::optional<int> URL::port() const {
  const auto authority = parts().authority;
  if (!authority) return std::nullopt;
  std::string_view host, port;
  splitAuthority(*authority, host, port);
  if (port.empty()) return std::nullopt;
  // atoi needs a terminating NUL, which a view into the authority does not have, hence the copy.
  return std::atoi(std::string(port).c_str());
}

std::string URL::path() const { return removingPercentEncoding(parts().path); }
std::string URL::percentEncodedPath() const { return parts().path; }
std::optional<std::string> URL::query() const { return parts().query; }
std::optional<std::string> URL::fragment() const { return parts().fragment; }

bool URL::isFileURL() const {
  const auto scheme = parts().scheme;
  return scheme && ascii::lowercased(*scheme) == "file";
}

std::string URL::lastPathComponent() const {
  std::string p = path();
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  const auto slash = p.rfind('/');
  // The root "/" is its own last component; "/a/b/" has lost its final slash by now and gives "b".
  return slash == std::string::npos ? p : (p.size() == 1 ? p : p.substr(slash + 1));
}

std::string URL::pathExtension() const {
  const std::string last = lastPathComponent();
  const auto dot = last.rfind('.');
  // A dot in first place begins a name, not an extension: ".profile" gives "", "a.tar.gz" gives
  // "gz".
  return dot == std::string::npos || dot == 0 ? std::string() : last.substr(dot + 1);
}

}  // namespace platform
