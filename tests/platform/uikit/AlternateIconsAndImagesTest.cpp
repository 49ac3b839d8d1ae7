/*
 * Checks how an app switches its alternate icon, reads translated Info.plist values, and finds and
 * decodes images in its bundle. The tests write the files they need into a temporary bundle and
 * then go through the ordinary UIKit and Foundation calls. Icon requests act on the shared
 * application object and answer through the main run loop, so the fixture resets the one and
 * drains the other. The decoding limit is tested with PNGs assembled byte by byte, which keeps a
 * picture of 64 million pixels down to about 8 MB of data.
 */
#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/NSBundle.hpp"
#include "platform/foundation/NSPathUtilities.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/uikit/UIApplication.hpp"
#include "platform/uikit/UIImage.hpp"
#include "platform/uikit/UIScreen.hpp"
#include "platform/uikit/UITraitCollection.hpp"
#include "tests/support/TemporaryBundle.hpp"
#include "tests/support/TestImages.hpp"

namespace platform {
namespace {

using corvane::testing::TemporaryBundle;

// Builds the nesting CFBundleIcons, CFBundleAlternateIcons, then one entry per name. The keys of
// that innermost dictionary are the icon names the app declares.
PlistValue::Dictionary infoWithIcons(const std::vector<std::string>& names) {
  PlistValue::Dictionary alternates;
  for (const auto& name : names)
    alternates[name] = PlistValue(PlistValue::Dictionary{{"CFBundleIconFiles", PlistValue("x")}});
  return {{"CFBundleIdentifier", PlistValue("com.example.icons")},
          {"CFBundleIcons",
           PlistValue(PlistValue::Dictionary{{"CFBundleAlternateIcons", PlistValue(alternates)}})}};
}

// The application object is shared by the whole process, so it is reset on both sides of a test.
// The loop is drained before the last reset, so a late completion cannot reach into the next test.
class AlternateIconsTest : public ::testing::Test {
 protected:
  void SetUp() override { app->reset(); }
  void TearDown() override {
    RunLoop::main().runUntilIdle();
    app->reset();
  }

  // Asks for `name` and returns what the completion received, after the main queue ran it.
  std::vector<std::optional<NSError>> request(const std::optional<std::string>& name) {
    // The completion writes to this local by reference, so the loop has to run before the function
    // returns. The vector also shows how often it was called: callers expect exactly one entry.
    std::vector<std::optional<NSError>> received;
    app->setAlternateIconName(name,
                              [&](const std::optional<NSError>& e) { received.push_back(e); });
    EXPECT_TRUE(received.empty()) << "the completion runs later, on the main queue";
    RunLoop::main().runUntilIdle();
    return received;
  }

  TemporaryBundle bundle{infoWithIcons({"Dark", "Light"})};
  std::shared_ptr<UIApplication> app = UIApplication::sharedApplication();
};

TEST_F(AlternateIconsTest, DeclaredNamesSwitchAndThePrimaryIconComesBack) {
  EXPECT_EQ(app->alternateIconName(), std::nullopt);
  const auto dark = request("Dark");
  ASSERT_EQ(dark.size(), 1u);
  EXPECT_EQ(dark[0], std::nullopt);
  EXPECT_EQ(app->alternateIconName(), "Dark");
  // Passing no name asks for the primary icon, and that request is recorded as well, as nullopt.
  EXPECT_EQ(request(std::nullopt).size(), 1u);
  EXPECT_EQ(app->alternateIconName(), std::nullopt);
  EXPECT_EQ(app->alternateIconRequests(),
            (std::vector<std::optional<std::string>>{"Dark", std::nullopt}));
}

TEST_F(AlternateIconsTest, UndeclaredNamesAndMissingSupportAreRefusedWithAnError) {
  request("Dark");
  // Not among the names declared in the bundle. The refusal must leave the icon chosen earlier in
  // use.
  const auto undeclared = request("Neon");
  ASSERT_EQ(undeclared.size(), 1u);
  ASSERT_TRUE(undeclared[0]);
  EXPECT_EQ(undeclared[0]->domain(), NSPOSIXErrorDomain);
  EXPECT_EQ(undeclared[0]->code(), ENOENT);
  EXPECT_EQ(app->alternateIconName(), "Dark");

  app->setSupportsAlternateIcons(false);
  // Light is declared, so the refusal can only come from the support switched off above.
  const auto unsupported = request("Light");
  ASSERT_EQ(unsupported.size(), 1u);
  ASSERT_TRUE(unsupported[0]);
  EXPECT_EQ(unsupported[0]->code(), NSFeatureUnsupportedError);
  EXPECT_EQ(app->alternateIconName(), "Dark");
}

TEST_F(AlternateIconsTest, TheChoiceBelongsToTheHomeItWasMadeIn) {
  request("Light");
  corvane::testing::TemporaryDirectory otherHome;
  setHomeDirectory(otherHome.string());
  EXPECT_EQ(app->alternateIconName(), std::nullopt);
  // The first home still holds its choice, so the name is looked up per home directory. Switching
  // back also comes before otherHome is destroyed at the end of the test.
  setHomeDirectory(bundle.homePath());
  EXPECT_EQ(app->alternateIconName(), "Light");
}

TEST(InfoPlistLocalization, TextValuesComeTranslatedWhileTheDictionaryStaysAsWritten) {
  TemporaryBundle bundle{
      {{"CFBundleDisplayName", PlistValue("Notes")}, {"CFBundleVersion", PlistValue("7")}}};
  bundle.writeStrings("en", "\"CFBundleDisplayName\" = \"Notes EN\";\n\"CFBundleVersion\" = \"x\";",
                      "InfoPlist");
  const auto main = NSBundle::mainBundle();
  // The lookup by object consults the InfoPlist strings table, while the two reads below return
  // the value as the dictionary has it.
  EXPECT_EQ(main->objectForInfoDictionaryKey("CFBundleDisplayName"), PlistValue("Notes EN"));
  EXPECT_EQ(main->infoDictionaryValueForKey("CFBundleDisplayName"), PlistValue("Notes"));
  EXPECT_EQ(main->infoDictionary()->at("CFBundleDisplayName"), PlistValue("Notes"));
  EXPECT_EQ(main->objectForInfoDictionaryKey("Missing"), std::nullopt);
}

// Which file imageNamed picks: files present (suffixes), display scale, the scale it loads with.
struct VariantCase {
  std::vector<std::string> suffixes;
  double displayScale;
  // Empty when no image is expected at all.
  std::optional<double> chosenScale;
};
// "Files1x3xAtScale2": the files present and the display scale, as the instance's name.
std::string variantName(const VariantCase& c) {
  std::string name = "Files";
  // Test names may not contain an @, so substr(1) drops it: the suffixes "" and "@3x" give "1x3x".
  for (const auto& suffix : c.suffixes) name += suffix.empty() ? "1x" : suffix.substr(1);
  if (c.suffixes.empty()) name += "None";
  // Cast to int because to_string of a double would add a decimal point, which a test name may not
  // contain either.
  return name + "AtScale" + std::to_string(static_cast<int>(c.displayScale));
}
// GoogleTest finds this by argument type and uses it to print the parameter.
void PrintTo(const VariantCase& c, std::ostream* out) { *out << variantName(c); }

class ImageNamedTest : public ::testing::TestWithParam<VariantCase> {};

TEST_P(ImageNamedTest, ChoosesTheVariantForTheDisplayScale) {
  const auto& c = GetParam();
  TemporaryBundle bundle;
  // Each variant is 6 points wide, so its pixel width tells which file was read.
  for (const auto& suffix : c.suffixes) {
    const int scale = suffix == "@3x" ? 3 : suffix == "@2x" ? 2 : 1;
    bundle.writeResource("Icon-preview" + suffix + ".png",
                         corvane::testing::solidColorPNG(6 * scale, 6 * scale));
  }
  const auto image = UIImage::imageNamed(
      "Icon-preview", nullptr, UITraitCollection::traitCollectionWithDisplayScale(c.displayScale));
  if (!c.chosenScale) {
    EXPECT_EQ(image, nullptr);
    return;
  }
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->scale(), *c.chosenScale);
  EXPECT_EQ(image->pixelWidth(), static_cast<int>(6 * *c.chosenScale));
  // The size in points is 6 whichever file was read: 18 pixels at scale 3, or 12 at scale 2.
  EXPECT_EQ(image->size().width, 6);
}

// Instance names are built from the files and the scale and must be unique, so two cases with the
// same files and scale cannot stand side by side.
INSTANTIATE_TEST_SUITE_P(
    Variants, ImageNamedTest,
    ::testing::Values(VariantCase{{"", "@2x", "@3x"}, 3, 3.0},  // exact
                      VariantCase{{"", "@2x", "@3x"}, 2, 2.0},  // exact
                      VariantCase{{"", "@3x"}, 2, 3.0},         // nearest larger before plain
                      VariantCase{{"", "@2x"}, 3, 2.0},         // then smaller
                      VariantCase{{"@2x", "@3x"}, 1, 2.0},      // larger, nearest first
                      VariantCase{{""}, 3, 1.0},                // the plain file last
                      VariantCase{{}, 3, std::nullopt}),
    [](const auto& info) { return variantName(info.param); });

TEST(ImageNamed, UnreadableFilesAndEscapingNamesGiveNoImage) {
  TemporaryBundle bundle;
  bundle.writeResource("Broken.png", "not a png");
  // The file exists but does not decode, and the answer is null, just as for a name that climbs
  // out of the directory or an empty one.
  EXPECT_EQ(UIImage::imageNamed("Broken"), nullptr);
  EXPECT_EQ(UIImage::imageNamed("../Broken"), nullptr);
  EXPECT_EQ(UIImage::imageNamed(""), nullptr);
}

TEST(ImageNamed, WithoutTraitsTheMainScreenScaleDecides) {
  TemporaryBundle bundle;
  bundle.writeResource("Dot@2x.png", corvane::testing::solidColorPNG(2, 2));
  bundle.writeResource("Dot@3x.png", corvane::testing::solidColorPNG(3, 3));
  const double saved = UIScreen::mainScreen()->scale();
  UIScreen::mainScreen()->setScale(2);
  const auto image = UIImage::imageNamed("Dot.png");
  // The main screen is shared, so its scale is put back before the assertion, which would leave
  // the test early on failure.
  UIScreen::mainScreen()->setScale(saved);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->scale(), 2);
}

// A well-formed PNG of `width` x `height` black pixels (1-bit grey), its image data in stored
// (uncompressed) deflate blocks, so that only the decoder's output is large.
std::string blankPNG(std::uint32_t width, std::uint32_t height) {
  // CRC-32 table: each entry is the remainder of one byte value, worked out bit by bit.
  std::array<std::uint32_t, 256> crcTable{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320u ^ (c >> 1) : c >> 1;
    crcTable[n] = c;
  }
  // PNG stores its numbers with the highest byte first.
  auto be32 = [](std::string& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(v >> shift));
  };
  std::string png = "\x89PNG\r\n\x1a\n";
  auto chunk = [&](const std::string& type, const std::string& body) {
    // The length counts the body alone, while the checksum covers type and body together.
    be32(png, static_cast<std::uint32_t>(body.size()));
    std::string typed = type + body;
    std::uint32_t crc = 0xffffffffu;
    for (unsigned char b : typed) crc = crcTable[(crc ^ b) & 0xff] ^ (crc >> 8);
    png += typed;
    be32(png, crc ^ 0xffffffffu);
  };
  std::string header;
  be32(header, width);
  be32(header, height);
  // The explicit length keeps the zero bytes; without it the string would end after the first one.
  header += std::string("\x01\x00\x00\x00\x00", 5);  // bit depth 1, grey, no interlace
  chunk("IHDR", header);
  // A row is its pixels packed eight to a byte, rounded up, plus a leading filter byte. 300 x 200
  // gives (38 + 1) x 200 = 7800 bytes, and 8001 x 8000 gives 1002 x 8000 = 8,016,000. Zeros mean
  // no filter and black pixels.
  const std::string raw(static_cast<std::size_t>((width + 7) / 8 + 1) * height, '\0');
  std::string zlib = "\x78\x01";
  // A stored block has a 16-bit length, so it holds at most 65535 bytes; 8,016,000 bytes take 123
  // blocks. Height must be at least 1, or no final block is written.
  for (std::size_t at = 0; at < raw.size(); at += 65535) {
    const std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
    // Marks the last block; the other bits of the byte stay 0, which means stored.
    zlib.push_back(at + n == raw.size() ? 1 : 0);
    // Length and then its complement, lowest byte first, unlike the PNG fields around them. 20730
    // is 0x50FA, written FA 50 05 AF.
    zlib.push_back(static_cast<char>(n & 0xff));
    zlib.push_back(static_cast<char>(n >> 8));
    zlib.push_back(static_cast<char>(~n & 0xff));
    zlib.push_back(static_cast<char>((~n >> 8) & 0xff));
    zlib.append(raw, at, n);
  }
  be32(zlib, (raw.size() % 65521) << 16 | 1);  // Adler-32 of zeros: sum of ones, b = n
  chunk("IDAT", zlib);
  chunk("IEND", "");
  return png;
}

TEST(ImageDecodeBound, ImagesAboveSixtyFourMillionPixelsAreNotMade) {
  struct Case {
    std::uint32_t width, height;
    bool made;
  };
  // 8001 x 8000 is 64,008,000 pixels, just over the limit. The small picture comes from the same
  // generator, so its success shows that the large one is refused for its size and not for a
  // malformed file.
  for (const auto& c : {Case{8001, 8000, false}, Case{300, 200, true}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    const std::string png = blankPNG(c.width, c.height);
    const auto image = UIImage::imageWithData(Data(png.data(), png.size()));
    EXPECT_EQ(image != nullptr, c.made);
    if (image) {
      EXPECT_EQ(image->pixelWidth(), static_cast<int>(c.width));
    }
  }
  // The limit has to hold for images loaded by name and by path too, not just from data.
  TemporaryBundle bundle;
  bundle.writeResource("Huge.png", blankPNG(8001, 8000));
  EXPECT_EQ(UIImage::imageNamed("Huge"), nullptr);
  EXPECT_EQ(UIImage::imageWithContentsOfFile(bundle.bundlePath() + "/Huge.png"), nullptr);
}

}  // namespace
}  // namespace platform
