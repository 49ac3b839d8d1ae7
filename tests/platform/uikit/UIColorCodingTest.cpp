/*
 * Archives colours with a keyed archiver and reads them back, then feeds the decoder archives
 * written by hand with one defect each. Intact colours must return bit for bit equal, whatever
 * their colour space. Defective ones must yield no colour and also leave an error on the
 * unarchiver, so callers can tell damage from a normal result.
 */
#include <gtest/gtest.h>

#include <limits>

#include "platform/foundation/NSKeyedArchiver.hpp"
#include "platform/foundation/NSKeyedUnarchiver.hpp"
#include "platform/uikit/UIColor.hpp"
#include "platform/uikit/UIColorCoding.hpp"

namespace platform {
namespace {

TEST(UIColorCodingTest, EveryColourSpaceRoundTripsExactly) {
  const UIColor colours[] = {
      UIColor::colorWithRed(1.25, -0.5, 1.0 / 3.0, 0.75),  // extended components stay as made
      UIColor::colorWithWhite(0.5, 0.2),
      UIColor::colorWithHue(0.6, 0.4, 0.9, 1),
      UIColor::colorWithPatternNamed("stripes", 0.5),
      UIColor::clearColor(),
  };
  for (const UIColor& colour : colours) {
    const Data data = NSKeyedArchiver::archivedDataWithRootObject(colour, true);
    const auto back = NSKeyedUnarchiver::unarchivedObjectOfClass<UIColor>(data);
    // Stops before the dereferences below if nothing was decoded.
    ASSERT_TRUE(back) << colour;
    EXPECT_EQ(*back, colour);
    // Equality is checked again through each converted view. For a pattern colour all three are
    // absent on both sides, which also compares equal.
    EXPECT_EQ(back->getRed(), colour.getRed());
    EXPECT_EQ(back->getHue(), colour.getHue());
    EXPECT_EQ(back->getWhite(), colour.getWhite());
  }
}

TEST(UIColorCodingTest, DamagedColourArchivesReadAsAbsent) {
  // Each archive has a single fault: a colour space number that is not recognised, a component
  // that is not finite, and a component that was never written.
  auto unknownSpace = NSKeyedArchiver::makeRequiringSecureCoding(true);
  unknownSpace->encodeInt64(9, "UIColorSpace");
  unknownSpace->encodeDouble(1, "UIAlpha");
  auto notFinite = NSKeyedArchiver::makeRequiringSecureCoding(true);
  notFinite->encodeInt64(2, "UIColorSpace");
  notFinite->encodeDouble(std::numeric_limits<double>::quiet_NaN(), "UIWhite");
  notFinite->encodeDouble(1, "UIAlpha");
  auto missingGreen = NSKeyedArchiver::makeRequiringSecureCoding(true);
  missingGreen->encodeInt64(1, "UIColorSpace");
  missingGreen->encodeDouble(1, "UIRed");
  missingGreen->encodeDouble(1, "UIBlue");
  missingGreen->encodeDouble(1, "UIAlpha");
  for (auto* archiver : {unknownSpace.get(), notFinite.get(), missingGreen.get()}) {
    auto unarchiver = NSKeyedUnarchiver::makeForReadingFromData(archiver->encodedData());
    ASSERT_TRUE(unarchiver);
    EXPECT_EQ(UIColorCoding::initWithCoder(*unarchiver), std::nullopt);
    // An absent result alone is not enough; the decoder must record the failure too.
    EXPECT_TRUE(unarchiver->error());
  }
}

}  // namespace
}  // namespace platform
