/*
 * Builds a response from raw header pairs: make() merges repeated fields, derives the MIME type,
 * charset and expected length from the merged result, and hands them to the base class. Merging
 * and lookup both ignore the case of names, so they agree on what counts as the same field. A
 * missing or unreadable value does not stop construction; it stays absent, or -1 for the length.
 */
#include "platform/foundation/NSHTTPURLResponse.hpp"

#include "platform/foundation/CharacterClasses.hpp"

#include <charconv>

namespace platform {

namespace {

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && ascii::isSpace(static_cast<unsigned char>(text.front())))
    text.remove_prefix(1);
  while (!text.empty() && ascii::isSpace(static_cast<unsigned char>(text.back())))
    text.remove_suffix(1);
  return text;
}

const std::string* findField(const std::map<std::string, std::string>& fields,
                             std::string_view name) {
  // The map orders its keys by exact case, so its own find() would miss "content-type" when
  // "Content-Type" is stored; hence the linear scan. The returned pointer refers into the map and
  // is valid only while that entry exists.
  for (const auto& [key, value] : fields)
    if (ascii::equalsIgnoringCase(key, name)) return &value;
  return nullptr;
}

// "text/html; charset=UTF-8" gives "text/html" and "utf-8".
void parseContentType(std::string_view value, std::optional<std::string>& mimeType,
                      std::optional<std::string>& charset) {
  const auto semicolon = value.find(';');
  const auto type = trimmed(value.substr(0, semicolon));
  if (!type.empty()) mimeType = ascii::lowercased(type);
  // Without this check npos + 1 would wrap to 0 and the whole value would be read again as
  // parameters.
  auto parameters =
      semicolon == std::string_view::npos ? std::string_view{} : value.substr(semicolon + 1);
  while (!parameters.empty()) {
    const auto next = parameters.find(';');
    const auto parameter = trimmed(parameters.substr(0, next));
    const auto equals = parameter.find('=');
    if (equals != std::string_view::npos &&
        ascii::lowercased(trimmed(parameter.substr(0, equals))) == "charset") {
      auto name = trimmed(parameter.substr(equals + 1));
      // The size test keeps a lone quote from counting as both the opening and the closing one.
      if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
        name = name.substr(1, name.size() - 2);
      // A later non-empty charset replaces an earlier one.
      if (!name.empty()) charset = ascii::lowercased(name);
    }
    if (next == std::string_view::npos) break;
    parameters.remove_prefix(next + 1);
  }
}

std::int64_t parseContentLength(const std::string* value) {
  if (value == nullptr) return -1;
  const auto text = trimmed(*value);
  std::int64_t length = -1;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), length);
  // The number must fill the whole text. "1234" gives 1234, while "12, 12", as make() joins a
  // repeated field, stops at the comma and gives -1, as does an overflowing or negative number.
  if (error != std::errc() || end != text.data() + text.size() || length < 0) return -1;
  return length;
}

}  // namespace

NSHTTPURLResponse::NSHTTPURLResponse(URL url, int statusCode,
                                     std::map<std::string, std::string> headerFields,
                                     std::optional<std::string> mimeType,
                                     std::int64_t expectedContentLength,
                                     std::optional<std::string> textEncodingName)
    : URLResponse(std::move(url), std::move(mimeType), expectedContentLength,
                  std::move(textEncodingName)),
      statusCode_(statusCode),
      headerFields_(std::move(headerFields)) {}

std::shared_ptr<NSHTTPURLResponse> NSHTTPURLResponse::make(
    URL url, int statusCode, const std::vector<std::pair<std::string, std::string>>& headerFields) {
  std::map<std::string, std::string> fields;
  // The first spelling of a name stays as the key and values join in arrival order: "Accept: a"
  // then "accept: b" becomes "Accept" with "a, b".
  for (const auto& [name, value] : headerFields) {
    bool joined = false;
    for (auto& [key, existing] : fields) {
      if (ascii::equalsIgnoringCase(key, name)) {
        existing += ", " + value;
        joined = true;
        break;
      }
    }
    if (!joined) fields.emplace(name, value);
  }
  std::optional<std::string> mimeType, charset;
  if (const auto* contentType = findField(fields, "Content-Type"))
    parseContentType(*contentType, mimeType, charset);
  // Both lookups point into fields, so they have to finish before it is moved into the response
  // below.
  const auto length = parseContentLength(findField(fields, "Content-Length"));
  return std::shared_ptr<NSHTTPURLResponse>(
      new NSHTTPURLResponse(std::move(url), statusCode, std::move(fields), std::move(mimeType),
                            length, std::move(charset)));
}

std::optional<std::string> NSHTTPURLResponse::valueForHTTPHeaderField(
    std::string_view field) const {
  if (const auto* value = findField(headerFields_, field)) return *value;
  return std::nullopt;
}

}  // namespace platform
