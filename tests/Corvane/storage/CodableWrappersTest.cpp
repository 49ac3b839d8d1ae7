/*
 * Checks that colours and font descriptors survive JSON as a single Base64 string holding a keyed
 * archive. Decoding passes three layers in turn, the JSON type, the Base64 text and the archive,
 * and a failure at each has its own error. An absent object, or a readable archive of the other
 * kind, gives an empty wrapper instead of an error.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "Corvane/storage/CodableColor.hpp"
#include "Corvane/storage/CodableFontDescriptor.hpp"
#include "platform/foundation/JSONCoding.hpp"
#include "platform/foundation/NSKeyedUnarchiver.hpp"
#include "platform/uikit/UIColorCoding.hpp"

namespace corvane {
namespace {

using platform::Data;
using platform::DecodingError;
using platform::JSONDecoder;
using platform::JSONEncoder;
using platform::UIColor;
using platform::UIFontDescriptor;

const UIFontDescriptor kDescriptor =
    UIFontDescriptor::fontDescriptorWithFamily("DejaVu Serif")
        .fontDescriptorWithSymbolicTraits(platform::UIFontDescriptorTraitItalic)
        ->fontDescriptorWithSize(17);

TEST(CodableWrappersTest, WrappedObjectsRoundTripThroughJSON) {
  // Four different components, so that a swapped or lost one would show as an inequality.
  const CodableColor colour(UIColor::colorWithHue(0.3, 0.5, 0.7, 0.9));
  EXPECT_EQ(JSONDecoder().decode<CodableColor>(JSONEncoder().encode(colour)), colour);
  const CodableFontDescriptor font(kDescriptor);
  EXPECT_EQ(JSONDecoder().decode<CodableFontDescriptor>(JSONEncoder().encode(font)), font);
}

TEST(CodableWrappersTest, EncodesAsOneBase64StringOfARootlessArchive) {
  const UIColor red = UIColor::colorWithRed(1, 0, 0, 1);
  const nlohmann::json encoded = platform::json::encodeValue(CodableColor(red));
  ASSERT_TRUE(encoded.is_string());
  const auto bytes = Data::fromBase64(encoded.get<std::string>());
  ASSERT_TRUE(bytes);
  // The colour is readable straight from the archive's top level, without a root object.
  auto unarchiver = platform::NSKeyedUnarchiver::makeForReadingFromData(*bytes);
  ASSERT_TRUE(unarchiver);
  // A "root" key would mean that the colour sits one level down, where initWithCoder, reading from
  // the top level, would not find its values.
  EXPECT_FALSE(unarchiver->containsValueForKey("root"));
  EXPECT_EQ(platform::UIColorCoding::initWithCoder(*unarchiver), red);

  const nlohmann::json font = platform::json::encodeValue(CodableFontDescriptor(kDescriptor));
  EXPECT_TRUE(font.is_string());
}

TEST(CodableWrappersTest, AnAbsentObjectRoundTripsAsAbsent) {
  const Data colour = JSONEncoder().encode(CodableColor());
  EXPECT_EQ(JSONDecoder().decode<CodableColor>(colour).color, std::nullopt);
  const Data font = JSONEncoder().encode(CodableFontDescriptor());
  EXPECT_EQ(JSONDecoder().decode<CodableFontDescriptor>(font).font, std::nullopt);
}

// Shared by both wrappers so that they keep to the same errors. ADD_FAILURE records a decode that
// wrongly succeeded and lets the later checks run; an exception of another type is not caught here
// and fails the calling test.
template <typename Wrapper>
void expectDecodingErrors() {
  auto decode = [](const std::string& json) {
    return JSONDecoder().decode<Wrapper>(Data::fromString(json));
  };
  try {
    decode("42");
    ADD_FAILURE() << "a number decoded";
  } catch (const DecodingError& error) {
    EXPECT_EQ(error.kind(), DecodingError::Kind::typeMismatch);
  }
  try {
    decode("\"not base64!\"");
    ADD_FAILURE() << "invalid Base64 decoded";
  } catch (const DecodingError& error) {
    EXPECT_EQ(error.kind(), DecodingError::Kind::dataCorrupted);
  }
  // Valid Base64 around twelve bytes of plain text: it passes the string and Base64 checks, so the
  // unarchiver is what rejects it. That error arrives as an NSCoderException and is not turned
  // into a DecodingError.
  const std::string notAnArchive =
      "\"" + Data::fromString("hello, world").base64EncodedString() + "\"";
  try {
    decode(notAnArchive);
    ADD_FAILURE() << "bytes that are no archive decoded";
  } catch (const platform::NSCoderException& error) {
    EXPECT_EQ(error.error().code, platform::NSCoderErrorCode::ReadCorrupt);
  }
}

TEST(CodableWrappersTest, DecodingErrorsReachTheCaller) {
  expectDecodingErrors<CodableColor>();
  expectDecodingErrors<CodableFontDescriptor>();
}

TEST(CodableWrappersTest, AnArchiveOfTheOtherKindGivesAnAbsentObject) {
  // The archive itself is intact, so there is no corruption to report; it just holds no font
  // descriptor, and the wrapper comes back empty.
  const Data colourJSON = JSONEncoder().encode(CodableColor(UIColor::whiteColor()));
  EXPECT_EQ(JSONDecoder().decode<CodableFontDescriptor>(colourJSON).font, std::nullopt);
}

}  // namespace
}  // namespace corvane
