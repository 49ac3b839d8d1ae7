/*
 * Exercises JSONEncoder and JSONDecoder with a sample record, single values and raw JSON trees.
 * The record's to_json and from_json pass each member through the json helpers, which settle how
 * missing, null and mistyped members are treated. Decoding tests go through decodeText, and those
 * that expect an error go through decodeFailure, which turns the thrown DecodingError into its
 * kind for comparison. Encoding tests pin the exact output text and check that values JSON cannot
 * express are refused.
 */
#include "platform/foundation/JSONCoding.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace platform {
namespace {

using Kind = DecodingError::Kind;

// A record like the ones later code decodes: required texts, an optional integer, bytes, a date.
struct Record {
  std::string name;
  std::optional<std::int64_t> index;
  Data payload;
  Date when;
  std::vector<std::string> tags;
  // Compares all members, so a round trip can be checked with a single EXPECT_EQ.
  friend bool operator==(const Record&, const Record&) = default;
};

// nlohmann::json finds this and from_json by argument-dependent lookup, so both must stay in the
// same namespace as Record.
void to_json(nlohmann::json& j, const Record& r) {
  j = nlohmann::json::object();
  json::encodeRequired(j, "name", r.name);
  // An empty optional writes no key at all, rather than a null.
  json::encodeOptional(j, "index", r.index);
  json::encodeRequired(j, "payload", r.payload);
  json::encodeRequired(j, "when", r.when);
  json::encodeRequired(j, "tags", r.tags);
}

// Members are read in this order and the first failure throws, leaving the later ones unread.
void from_json(const nlohmann::json& j, Record& r) {
  r.name = json::decodeRequired<std::string>(j, "name");
  // A missing key and a null both give an empty optional, but a value of the wrong type, such as
  // "7" in quotes, still throws.
  r.index = json::decodeOptional<std::int64_t>(j, "index");
  r.payload = json::decodeRequired<Data>(j, "payload");
  r.when = json::decodeRequired<Date>(j, "when");
  r.tags = json::decodeRequired<std::vector<std::string>>(j, "tags");
}

// The string_view carries its own length, so NUL bytes within the text reach the decoder.
template <typename T>
T decodeText(std::string_view text) {
  return JSONDecoder().decode<T>(Data::fromString(text));
}

// Returns the kind of the DecodingError that decoding throws. An exception of another type is not
// caught here and fails the calling test.
template <typename T>
Kind decodeFailure(std::string_view text) {
  try {
    decodeText<T>(text);
  } catch (const DecodingError& error) {
    return error.kind();
  }
  // ADD_FAILURE records the failure without leaving the function, so a value must still be
  // returned. The test fails even if the caller expected dataCorrupted.
  ADD_FAILURE() << "decoding " << text << " did not fail";
  return Kind::dataCorrupted;
}

TEST(JSONCoding, RecordRoundTripsWithBase64BytesAndReferenceDateSeconds) {
  const Record record{"a/b",
                      7,
                      Data{0x00, 0xff, 0x10},
                      Date::dateWithTimeIntervalSinceReferenceDate(12.5),
                      {"x", "y"}};
  const Data bytes = JSONEncoder().encode(record);
  // Keys come out in alphabetical order, not in the order to_json adds them, and the slash is
  // escaped. The bytes 00 ff 10 become AP8Q in base64, and the date is written as its 12.5 seconds
  // since the reference date.
  EXPECT_EQ(bytes.toString(),
            R"({"index":7,"name":"a\/b","payload":"AP8Q","tags":["x","y"],"when":12.5})");
  EXPECT_EQ(JSONDecoder().decode<Record>(bytes), record);

  Record withoutIndex = record;
  withoutIndex.index.reset();
  const auto text = JSONEncoder().encode(withoutIndex).toString();
  EXPECT_EQ(text.find("index"), std::string::npos);
  EXPECT_EQ(JSONDecoder().decode<Record>(Data::fromString(text)), withoutIndex);
}

TEST(JSONCoding, UnknownKeysAreIgnoredAndNullOptionalIsAbsent) {
  const auto record = decodeText<Record>(
      R"({"name":"n","index":null,"payload":"","when":0,"tags":[],"extra":{"deep":[1,2]}})");
  EXPECT_EQ(record.name, "n");
  EXPECT_FALSE(record.index);
  EXPECT_TRUE(record.payload.empty());
  // A stored 0 means the reference date itself, so counted from 1970 it equals the offset between
  // the two epochs.
  EXPECT_EQ(record.when.timeIntervalSince1970(), Date::kReferenceDateOffset);
}

TEST(JSONCoding, RecordDecodingFailures) {
  // The kinds separate a missing key (keyNotFound), a null where a value is required
  // (valueNotFound), the wrong JSON type (typeMismatch), and malformed text or a value of the
  // right type that cannot be used (dataCorrupted). So "7" is a mismatch for an integer, while 1.5
  // is corrupted data.
  const struct {
    const char* text;
    Kind kind;
  } cases[] = {
      {R"({"index":1,"payload":"","when":0,"tags":[]})", Kind::keyNotFound},
      {R"({"name":5,"payload":"","when":0,"tags":[]})", Kind::typeMismatch},
      {R"({"name":null,"payload":"","when":0,"tags":[]})", Kind::valueNotFound},
      {R"({"name":"n","index":"7","payload":"","when":0,"tags":[]})", Kind::typeMismatch},
      {R"({"name":"n","index":1.5,"payload":"","when":0,"tags":[]})", Kind::dataCorrupted},
      {R"({"name":"n","payload":"not base64!","when":0,"tags":[]})", Kind::dataCorrupted},
      {R"({"name":"n","payload":"","when":"2001-01-01","tags":[]})", Kind::typeMismatch},
      {R"({"name":"n","payload":"","when":0,"tags":["a",1]})", Kind::typeMismatch},
      {R"([{"name":"n"}])", Kind::typeMismatch},
      {R"({"name":"n",)", Kind::dataCorrupted},
      {"", Kind::dataCorrupted},
      {"{\"name\":\"\xff\"}", Kind::dataCorrupted},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(decodeFailure<Record>(c.text), c.kind);
  }
}

TEST(JSONCoding, TheWholeInputIsTheValue) {
  // A NUL byte ends nothing: it and whatever follows are not white space.
  const std::string record = R"({"name":"n","payload":"","when":0,"tags":[]})";
  // The explicit lengths count the NUL and what follows it; without them each string would end
  // before the NUL.
  for (const std::string& text :
       {std::string("123\0", 4), std::string("123\0xx", 6), record + std::string("\0xx", 3),
        std::string("\0", 1), record + " x", std::string("[1]\0", 4)}) {
    SCOPED_TRACE(text);
    // Decoding to a plain JSON tree accepts a value of any type, so the error can come only from
    // the text itself.
    EXPECT_EQ(decodeFailure<nlohmann::json>(text), Kind::dataCorrupted);
  }
  EXPECT_EQ(decodeText<std::int64_t>(" 123 \n\t\r"), 123);
  EXPECT_EQ(decodeText<Record>(record + "\n").name, "n");
}

TEST(JSONCoding, ErrorMessageNamesTheFailingMember) {
  try {
    decodeText<Record>(R"({"name":"n","payload":"","when":0,"tags":[1]})");
    FAIL();
  } catch (const DecodingError& error) {
    // The bad value is an element inside the array, yet the message must still name the member
    // that holds it.
    EXPECT_NE(std::string(error.what()).find("\"tags\""), std::string::npos) << error.what();
  }
}

TEST(JSONCoding, ScalarsAreStrict) {
  // A fraction is accepted when the number is whole, so 1.0 decodes to 1 while 1.5 fails below.
  EXPECT_EQ(decodeText<std::int64_t>("1.0"), 1);
  EXPECT_EQ(decodeText<std::int64_t>("-9223372036854775808"),
            std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(decodeText<std::uint64_t>("18446744073709551615"),
            std::numeric_limits<std::uint64_t>::max());
  EXPECT_EQ(decodeText<std::int8_t>("-128"), -128);
  EXPECT_EQ(decodeText<double>("3"), 3.0);
  EXPECT_EQ(decodeText<bool>("true"), true);
  EXPECT_EQ(decodeText<std::string>(R"("a\/b")"), "a/b");

  EXPECT_EQ(decodeFailure<std::int64_t>("\"1\""), Kind::typeMismatch);
  // Booleans and numbers do not convert into each other; the reverse case, 1 read as a bool, fails
  // below.
  EXPECT_EQ(decodeFailure<std::int64_t>("true"), Kind::typeMismatch);
  EXPECT_EQ(decodeFailure<std::int64_t>("1.5"), Kind::dataCorrupted);
  // One more than the largest signed 64-bit value, which must fail rather than wrap or round.
  EXPECT_EQ(decodeFailure<std::int64_t>("9223372036854775808"), Kind::dataCorrupted);
  EXPECT_EQ(decodeFailure<std::int64_t>("1e19"), Kind::dataCorrupted);
  EXPECT_EQ(decodeFailure<std::int8_t>("128"), Kind::dataCorrupted);
  EXPECT_EQ(decodeFailure<std::uint32_t>("-1"), Kind::dataCorrupted);
  // Far above the largest float, about 3.4e38, so it is refused instead of becoming infinity.
  EXPECT_EQ(decodeFailure<float>("1e300"), Kind::dataCorrupted);
  EXPECT_EQ(decodeFailure<double>("false"), Kind::typeMismatch);
  EXPECT_EQ(decodeFailure<bool>("1"), Kind::typeMismatch);
  EXPECT_EQ(decodeFailure<std::string>("12"), Kind::typeMismatch);
  EXPECT_EQ(decodeFailure<std::string>("null"), Kind::valueNotFound);
  EXPECT_FALSE(decodeText<std::optional<std::string>>("null"));
}

TEST(JSONCoding, TopLevelBytesAreOneBase64String) {
  EXPECT_EQ(JSONEncoder().encode(Data{1, 2, 3}).toString(), "\"AQID\"");
  EXPECT_EQ(decodeText<Data>("\"AQID\""), (Data{1, 2, 3}));
  EXPECT_EQ(decodeFailure<Data>("3"), Kind::typeMismatch);
}

TEST(JSONCoding, NestingIsBoundedButBracketsInStringsDoNotCount) {
  const auto nested = [](std::size_t depth, std::string_view open, std::string_view close) {
    std::string text;
    for (std::size_t i = 0; i < depth; ++i) text += open;
    for (std::size_t i = 0; i < depth; ++i) text += close;
    return text;
  };
  constexpr std::size_t kLimit = JSONDecoder::kMaximumNestingDepth;
  EXPECT_NO_THROW(decodeText<nlohmann::json>(nested(kLimit, "[", "]")));
  // Each repeat opens an object and an array, two levels, so half the limit in repeats stays
  // within it.
  EXPECT_NO_THROW(decodeText<nlohmann::json>(nested(kLimit / 2, "{\"k\":[", "]}")));
  EXPECT_EQ(decodeFailure<nlohmann::json>(nested(kLimit + 1, "[", "]")), Kind::dataCorrupted);
  // Hostile input: a few megabytes of nesting fail cleanly instead of exhausting the stack.
  EXPECT_EQ(decodeFailure<nlohmann::json>(nested(2'000'000, "[", "]")), Kind::dataCorrupted);
  EXPECT_EQ(decodeFailure<nlohmann::json>(std::string(2'000'000, '{')), Kind::dataCorrupted);
  // Brackets inside strings, also after an escaped quote, are text.
  const std::string inString = "[\"\\\"" + std::string(kLimit + 1, '[') + "\"]";
  // The string holds the escaped quote and kLimit + 1 brackets, hence kLimit + 2 characters.
  EXPECT_EQ(decodeText<std::vector<std::string>>(inString).at(0).size(), kLimit + 2);
}

// JSON has no form for NaN or infinity, so encoding must throw, whether the number stands alone,
// in a list or inside a date.
TEST(JSONCoding, NonFiniteNumbersAndInvalidTextFailToEncode) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_THROW(JSONEncoder().encode(nan), EncodingError);
  EXPECT_THROW(JSONEncoder().encode(std::vector<double>{1.0, -inf}), EncodingError);
  EXPECT_THROW(JSONEncoder().encode(Date::dateWithTimeIntervalSince1970(inf)), EncodingError);
  // A tree built by hand is checked too, however deep the number sits.
  nlohmann::json tree = {{"a", {{"b", nlohmann::json::array({1, nan})}}}};
  EXPECT_THROW(JSONEncoder().encodeJSON(tree), EncodingError);
  EXPECT_THROW(JSONEncoder().encode(std::string("\xff")), EncodingError);
  // EXPECT_THROW checks only the exception's type, so the error is caught here to look at its
  // kind.
  try {
    JSONEncoder().encode(nan);
  } catch (const EncodingError& error) {
    EXPECT_EQ(error.kind(), EncodingError::Kind::invalidValue);
  }
}

}  // namespace
}  // namespace platform
