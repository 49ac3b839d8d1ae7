/*
 * Turns an XML property list into a PlistValue by streaming it through expat. read makes the
 * parser and a Reader, whose run feeds the bytes in chunks while static callbacks forward the
 * events to start, text and end. start checks that an element may stand where it does and opens a
 * container frame or a scalar; text gathers the scalar's characters; end converts them and hands
 * finished values to attach, which puts them in the enclosing container or makes them the result.
 */
#include "platform/foundation/XMLPropertyListReader.hpp"

#include <expat.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/foundation/PlistText.hpp"

namespace platform {

namespace {

// Expat is fed at most this much at a time (its length argument is an int).
constexpr std::size_t kChunkSize = 1u << 20;

enum class Element {
  Plist,
  Dictionary,
  Array,
  Key,
  String,
  Integer,
  Real,
  Date,
  Data,
  True,
  False
};

std::optional<Element> elementNamed(std::string_view name) {
  static constexpr std::pair<std::string_view, Element> kNames[] = {
      {"plist", Element::Plist}, {"dict", Element::Dictionary}, {"array", Element::Array},
      {"key", Element::Key},     {"string", Element::String},   {"integer", Element::Integer},
      {"real", Element::Real},   {"date", Element::Date},       {"data", Element::Data},
      {"true", Element::True},   {"false", Element::False},
  };
  for (const auto& [text, element] : kNames) {
    if (text == name) return element;
  }
  return std::nullopt;
}

bool isContainer(Element element) {
  return element == Element::Dictionary || element == Element::Array;
}

struct ParserFree {
  void operator()(XML_Parser parser) const { XML_ParserFree(parser); }
};
using ParserPtr = std::unique_ptr<std::remove_pointer_t<XML_Parser>, ParserFree>;

// The document's state between expat's callbacks: a stack of open containers and the text of the
// scalar being read. Every fault stops the parser with a message of its own.
class Reader {
 public:
  Reader(XML_Parser parser, int maxDepth) : parser_(parser), maxDepth_(maxDepth) {}

  std::optional<PlistValue> run(const Data& bytes, std::string& error) {
    XML_SetUserData(parser_, this);
    XML_SetElementHandler(parser_, &Reader::onStart, &Reader::onEnd);
    XML_SetCharacterDataHandler(parser_, &Reader::onText);
    XML_SetStartDoctypeDeclHandler(parser_, &Reader::onDoctype);
    XML_SetEntityDeclHandler(parser_, &Reader::onEntityDeclaration);
    XML_SetSkippedEntityHandler(parser_, &Reader::onSkippedEntity);
    XML_SetParamEntityParsing(parser_, XML_PARAM_ENTITY_PARSING_NEVER);
    const auto* data = reinterpret_cast<const char*>(bytes.bytes());
    std::size_t offset = 0;
    do {
      const std::size_t length = std::min(kChunkSize, bytes.size() - offset);
      // Expat must be told which chunk ends the document, or it would not report one that breaks
      // off early. At 2.5 MiB the chunks are 1, 1 and 0.5 MiB, and only the third is last.
      const bool last = offset + length == bytes.size();
      if (XML_Parse(parser_, data + offset, static_cast<int>(length), last) != XML_STATUS_OK) {
        // When a callback stopped the parser, expat's own error says only that parsing was
        // aborted, so the stored message goes first.
        error = problem_.empty() ? expatError() : problem_;
        return std::nullopt;
      }
      offset += length;
    } while (offset < bytes.size());
    if (!result_) {
      error = "the property list holds no value";
      return std::nullopt;
    }
    return std::move(result_);
  }

 private:
  // An open container. element decides which of array and dictionary is filled; key is set from
  // the end of a key element until its value is attached, which for a nested container is when
  // that closes.
  struct Frame {
    Element element;
    PlistValue::Array array;
    PlistValue::Dictionary dictionary;
    std::optional<std::string> key;
  };

  static Reader& from(void* data) { return *static_cast<Reader*>(data); }

  static void onStart(void* data, const XML_Char* name, const XML_Char**) {
    from(data).start(name);
  }
  static void onEnd(void* data, const XML_Char*) { from(data).end(); }
  static void onText(void* data, const XML_Char* text, int length) {
    from(data).text(std::string_view(text, static_cast<std::size_t>(length)));
  }
  // A document type that merely names an external definition passes, and that definition is never
  // loaded; an internal subset is refused because it could declare entities.
  static void onDoctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*,
                        int hasInternalSubset) {
    if (hasInternalSubset) from(data).fail("a document type with declarations of its own");
  }
  static void onEntityDeclaration(void* data, const XML_Char*, int, const XML_Char*, int,
                                  const XML_Char*, const XML_Char*, const XML_Char*,
                                  const XML_Char*) {
    from(data).fail("an entity declaration");
  }
  // When the document type names an external definition, expat skips an unknown entity instead of
  // reporting an error; failing here keeps it from vanishing silently from a value.
  static void onSkippedEntity(void* data, const XML_Char* name, int) {
    from(data).fail(std::string("a reference to the undeclared entity '") + name + "'");
  }

  std::string where() const {
    return "line " + std::to_string(XML_GetCurrentLineNumber(parser_)) + ": ";
  }

  std::string expatError() const {
    return where() + "not well-formed XML (" + XML_ErrorString(XML_GetErrorCode(parser_)) + ")";
  }

  // Keeps the first message only. The line number is taken now, while expat is at the offending
  // event. XML_FALSE makes the stop final, so XML_Parse returns an error to run.
  void fail(const std::string& message) {
    if (!problem_.empty()) return;
    problem_ = where() + message;
    XML_StopParser(parser_, XML_FALSE);
  }

  bool failed() const { return !problem_.empty(); }

  void start(std::string_view name) {
    // Expat may still deliver a few callbacks after XML_StopParser, such as the end of an empty
    // element, so start, end and text each check this first.
    if (failed()) return;
    const auto element = elementNamed(name);
    if (!element) return fail("<" + std::string(name) + "> is not a property-list element");
    if (scalar_) return fail("<" + std::string(name) + "> inside a scalar element");
    if (!inPlist_) {
      if (*element != Element::Plist || result_) {
        return fail("the document's element is <" + std::string(name) + ">, not <plist>");
      }
      inPlist_ = true;
      return;
    }
    if (*element == Element::Plist) return fail("<plist> inside <plist>");
    if (stack_.empty() && result_) return fail("<plist> holds more than one value");
    if (*element == Element::Key) {
      if (stack_.empty() || stack_.back().element != Element::Dictionary) {
        return fail("<key> outside a dictionary");
      }
      if (stack_.back().key) return fail("<key> where the value of a key belongs");
    } else if (!stack_.empty() && stack_.back().element == Element::Dictionary &&
               !stack_.back().key) {
      return fail("<" + std::string(name) + "> in a dictionary without a key");
    }
    if (isContainer(*element)) {
      // Counts the containers already open, not scalars: with maxDepth_ 2 an array in a dictionary
      // is accepted (size 1), a container inside that array is refused (size 2).
      if (static_cast<int>(stack_.size()) >= maxDepth_) {
        return fail("containers nest deeper than " + std::to_string(maxDepth_));
      }
      stack_.push_back(Frame{*element, {}, {}, {}});
      return;
    }
    scalar_ = element;
    // text_ may hold an earlier scalar's text or have been moved from; clearing it gives an empty
    // element empty text.
    text_.clear();
  }

  void end() {
    if (failed()) return;
    if (scalar_) {
      const Element element = *scalar_;
      scalar_.reset();
      if (element == Element::Key) {
        stack_.back().key = std::move(text_);
        return;
      }
      auto value = scalarValue(element);
      if (value) attach(std::move(*value));
      return;
    }
    if (stack_.empty()) {  // </plist>
      inPlist_ = false;
      return;
    }
    // Popped before attach, so that the closed container lands in its parent, or becomes the
    // result when it was the outermost.
    Frame frame = std::move(stack_.back());
    stack_.pop_back();
    if (frame.key) return fail("the key '" + *frame.key + "' has no value");
    attach(frame.element == Element::Array ? PlistValue(std::move(frame.array))
                                           : PlistValue(std::move(frame.dictionary)));
  }

  void text(std::string_view text) {
    if (failed()) return;
    if (scalar_) {
      // Expat may split one run of text over several calls, at a chunk boundary for example, so
      // the pieces are appended.
      text_.append(text);
      return;
    }
    if (!std::all_of(text.begin(), text.end(), plisttext::isXMLSpace)) {
      fail("text outside a scalar element");
    }
  }

  void attach(PlistValue value) {
    if (stack_.empty()) {
      result_ = std::move(value);
      return;
    }
    Frame& parent = stack_.back();
    if (parent.element == Element::Array) {
      parent.array.push_back(std::move(value));
    } else {
      // start has made sure that a key is pending. A repeated key keeps its last value: a = 1
      // followed by a = 2 leaves 2.
      parent.dictionary.insert_or_assign(std::move(*parent.key), std::move(value));
      // Moving the string out leaves the optional engaged; without the reset the next key element
      // would be refused.
      parent.key.reset();
    }
  }

  // The value of the scalar element just closed, from its text; absent (failed) when the text is
  // not of the element's kind.
  std::optional<PlistValue> scalarValue(Element element) {
    const std::string_view trimmed = plisttext::trimXMLSpace(text_);
    auto refuse = [&](std::string_view kind) -> std::optional<PlistValue> {
      constexpr std::size_t kShown = 64;  // of a long text, its start
      std::string message = "\"";
      message.append(text_, 0, kShown);
      if (text_.size() > kShown) message += "...";
      message += "\" is not ";
      message += kind;
      fail(message);
      return std::nullopt;
    };
    switch (element) {
      case Element::String:
        // Untrimmed, because white space in a string is part of its value.
        return PlistValue(std::move(text_));
      case Element::True:
      case Element::False:
        if (!trimmed.empty()) return refuse("empty, as a boolean element is");
        return PlistValue(element == Element::True);
      case Element::Integer: {
        const auto number = plisttext::parseInteger(trimmed);
        if (!number) return refuse("an integer of at most 64 bits");
        if (const auto* small = std::get_if<std::int64_t>(&*number)) {
          return PlistValue(static_cast<long long>(*small));
        }
        return PlistValue(static_cast<unsigned long long>(std::get<std::uint64_t>(*number)));
      }
      case Element::Real: {
        const auto number = plisttext::parseReal(trimmed);
        if (!number) return refuse("a real number");
        return PlistValue(*number);
      }
      case Element::Date: {
        const auto seconds = plisttext::parseDate(trimmed);
        if (!seconds) return refuse("a date of the form YYYY-MM-DDTHH:MM:SSZ");
        return PlistValue(Date::dateWithTimeIntervalSinceReferenceDate(*seconds));
      }
      case Element::Data: {
        auto bytes = base64Data();
        if (!bytes) return refuse("Base64 data");
        return PlistValue(std::move(*bytes));
      }
      // Not reached by containers or plist, for which start opens no scalar, nor by keys, which
      // end handles itself. A new scalar kind needs a case above, or its value is dropped without
      // a message.
      default:
        return std::nullopt;
    }
  }

  // The bytes of the Base64 text (white space anywhere, the final padding optional).
  std::optional<Data> base64Data() const {
    std::string compact;
    compact.reserve(text_.size());
    for (char c : text_) {
      if (!plisttext::isXMLSpace(c)) compact.push_back(c);
    }
    // One character left over carries 6 bits, less than a byte, so no padding can complete it. Two
    // or three left over are padded: TWFuTQ has 6 characters, remainder 2, and becomes TWFuTQ==.
    if (compact.size() % 4 == 1) return std::nullopt;
    if (compact.size() % 4 != 0) compact.append(4 - compact.size() % 4, '=');
    return Data::fromBase64(compact);
  }

  XML_Parser parser_;
  int maxDepth_;
  std::vector<Frame> stack_;
  std::optional<Element> scalar_;
  std::string text_;
  bool inPlist_ = false;
  std::optional<PlistValue> result_;
  std::string problem_;
};

}  // namespace

std::optional<PlistValue> XMLPropertyListReader::read(const Data& bytes, int maxDepth,
                                                      std::string* error) {
  std::string problem;
  // No encoding is forced, so the document's own declaration or byte order mark decides; expat
  // hands out UTF-8 either way.
  ParserPtr parser(XML_ParserCreate(nullptr));
  std::optional<PlistValue> value;
  if (!parser) {
    problem = "out of memory";
  } else if (bytes.empty()) {
    problem = "the property list is empty";
  } else {
    value = Reader(parser.get(), maxDepth).run(bytes, problem);
  }
  // error may be null, and is left untouched on success.
  if (!value && error) *error = problem;
  return value;
}

}  // namespace platform
