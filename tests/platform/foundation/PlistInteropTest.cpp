/*
 * Checks the XML and binary property-list forms against Python's plistlib in both directions. One
 * sample value is written in both forms, and a generated script compares what it reads with its
 * own copy of the value, then writes that copy in both forms for the C++ side to read back. The
 * sample and the dictionary in the script must be kept equal, entry by entry. The test is skipped
 * where python3 with plistlib can't be run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <string>

#include "platform/foundation/PlistValue.hpp"
#include "tests/support/Printers.hpp"
#include "tests/support/TemporaryDirectory.hpp"

namespace platform {
namespace {

using corvane::testing::TemporaryDirectory;

void writeFile(const std::filesystem::path& path, std::string_view bytes) {
  // The stream is a temporary, so the file is flushed and closed when this statement ends, before
  // anything else opens it. Binary mode keeps the bytes from being translated.
  std::ofstream(path, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::optional<PlistValue> readFile(const std::filesystem::path& path) {
  auto bytes = Data::dataWithContentsOfFile(path.string());
  // An unreadable file gives an empty result, so the caller needs a single check before it
  // compares values.
  if (!bytes) return std::nullopt;
  return PlistValue::fromPlistBytes(*bytes);
}

// Every kind at the edges both forms hold; dates in whole seconds, as XML keeps them.
PlistValue sample() {
  // 2^63 is the first integer too large for a signed 64-bit value, and 5e-324 is the smallest
  // positive double. The dates are 1900-01-01 00:00:00 and 2100-12-31 23:59:59 in UTC, both
  // outside the range of a signed or unsigned 32-bit count of seconds at one end or near the
  // other.
  return PlistValue::Dictionary{
      {"int.min", std::numeric_limits<std::int64_t>::min()},
      {"int.max", std::numeric_limits<std::int64_t>::max()},
      {"uint.2^63", PlistValue(std::uint64_t{1} << 63)},
      {"uint.max", PlistValue(std::numeric_limits<std::uint64_t>::max())},
      {"zero", 0},
      {"real", 2.5},
      {"real.-0", -0.0},
      {"real.inf", -std::numeric_limits<double>::infinity()},
      {"real.tiny", 5e-324},
      {"date.1900", Date::dateWithTimeIntervalSince1970(-2208988800.0)},
      {"date.2100", Date::dateWithTimeIntervalSince1970(4133980799.0)},
      {"text", "caf\xC3\xA9 \xF0\x9F\x98\x80 <&> \t tab"},
      {"data", Data{0x00, 0xFF, 0x10}},
      {"list", PlistValue::Array{true, false, PlistValue::Dictionary{}, PlistValue::Array{}}},
      {"caf\xC3\xA9", "non-ASCII key"},
  };
}

// The same value for Python, and checks of what it reads from us; then it writes its own files.
constexpr const char* kScript = R"(
import datetime, math, plistlib, sys
expected = {
    'int.min': -2**63, 'int.max': 2**63 - 1, 'uint.2^63': 2**63, 'uint.max': 2**64 - 1,
    'zero': 0, 'real': 2.5, 'real.-0': -0.0, 'real.inf': -math.inf, 'real.tiny': 5e-324,
    'date.1900': datetime.datetime(1900, 1, 1), 'date.2100': datetime.datetime(2100, 12, 31, 23, 59, 59),
    'text': 'caf\u00e9 \U0001F600 <&> \t tab', 'data': b'\x00\xff\x10',
    'list': [True, False, {}, []], 'caf\u00e9': 'non-ASCII key',
}
for path in sys.argv[1:3]:
    with open(path, 'rb') as f:
        read = plistlib.load(f)
    assert read == expected, (path, read)
    assert math.copysign(1, read['real.-0']) == -1, path
    assert type(read['real']) is float and type(read['zero']) is int, path
with open(sys.argv[3], 'wb') as f:
    plistlib.dump(expected, f, fmt=plistlib.FMT_XML)
with open(sys.argv[4], 'wb') as f:
    plistlib.dump(expected, f, fmt=plistlib.FMT_BINARY)
)";

TEST(PlistInterop, PythonPlistlibReadsWhatWeWriteAndWeReadWhatItWrites) {
  // Runs the import itself, so a python3 without plistlib skips the test as well.
  if (std::system("python3 -c 'import plistlib' 2>/dev/null") != 0) {
    GTEST_SKIP() << "python3 is not installed";
  }
  TemporaryDirectory directory;
  const auto ours = [&](const char* name) { return directory.path() / name; };
  const PlistValue value = sample();
  std::string error;
  const std::string xml = value.toXMLPlist(&error);
  // An empty string is how toXMLPlist reports failure; the reason is in error.
  ASSERT_FALSE(xml.empty()) << error;
  writeFile(ours("ours.xml"), xml);
  const Data binary = value.toBinaryPlist();
  ASSERT_FALSE(binary.empty());
  writeFile(ours("ours.bin"),
            std::string_view(reinterpret_cast<const char*>(binary.bytes()), binary.size()));
  writeFile(ours("check.py"), kScript);

  // The order matters to the script: it reads its first two arguments and writes the third as XML
  // and the fourth as binary.
  const std::string command = "python3 " + ours("check.py").string() + " " +
                              ours("ours.xml").string() + " " + ours("ours.bin").string() + " " +
                              ours("python.xml").string() + " " + ours("python.bin").string();
  // A failed Python assert ends the script with a non-zero status. The script writes its files
  // after its checks, so zero means that our files were read correctly and that both of its own
  // exist.
  ASSERT_EQ(std::system(command.c_str()), 0);

  for (const char* name : {"python.xml", "python.bin"}) {
    const auto read = readFile(ours(name));
    ASSERT_TRUE(read) << name;
    EXPECT_EQ(*read, value) << name;
    // -0.0 compares equal to 0.0, so the comparison above would not notice a lost sign.
    EXPECT_TRUE(std::signbit(*read->asDictionary()->at("real.-0").asReal())) << name;
    // The largest value must come back as an unsigned integer, not as a real or a negative number.
    EXPECT_TRUE(read->asDictionary()->at("uint.max").isUnsignedInteger()) << name;
  }
}

}  // namespace
}  // namespace platform
