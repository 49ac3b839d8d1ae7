/*
 * Checks what the library derives from its surroundings: the machine's model, class names as text,
 * dictionaries read from JSON files, and identities unpacked from PKCS#12 data. The class name and
 * bundle resource tests lean on process-wide state, so a TemporaryBundle has to be alive while the
 * host module name or the main bundle is asked for. The JSON tests share a fixture that writes
 * real files, which covers opening and reading as well as parsing. Input that is refused shows up
 * as an empty result, and the tests check for that.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "Corvane/util/DataIdentityExtensions.hpp"
#include "Corvane/util/NSBundleExtensions.hpp"
#include "Corvane/util/NSDictionaryExtensions.hpp"
#include "Corvane/util/NSObjectExtensions.hpp"
#include "Corvane/util/UIDeviceExtensions.hpp"
#include "tests/support/Pkcs12Fixture.hpp"
#include "tests/support/TemporaryBundle.hpp"
#include "tests/support/TemporaryDirectory.hpp"

// Names unique to this test, so they cannot clash with real classes of the library.
namespace corvane {
// Declared outside the anonymous namespace below, so that its qualified name has corvane as its
// only namespace.
class ClassNameProbe : public platform::NSObject {
 public:
  struct Style : platform::NSObject {};
};
}  // namespace corvane

// Has no namespace that could name a module, so its class name takes the host's module name
// instead.
class HostClassNameProbe : public platform::NSObject {};

namespace corvane {
namespace {

using platform::PlistValue;

// The processor architecture this program was compiled for, under the name the kernel gives it.
constexpr const char* kCompiledForMachine =
#if defined(__x86_64__)
    "x86_64";
#elif defined(__aarch64__)
    "aarch64";
#elif defined(__riscv) && __riscv_xlen == 64
    "riscv64";
#else
    nullptr;
#endif

TEST(DeviceModel, IsTheMachineTheProcessRunsOn) {
  // Off a device the model is the processor architecture, which the compiler knows independently.
  if (kCompiledForMachine == nullptr) GTEST_SKIP() << "no known machine name for this target";
  // GTEST_SKIP returns from the test body, so a null name never reaches this comparison.
  EXPECT_EQ(deviceModel(), kCompiledForMachine);
}

TEST(DeviceModel, MachineFieldSkipsZerosAndKeepsHighBytesAsText) {
  // The zeros inside the text are skipped rather than taken as its end. Each high byte becomes the
  // code point of the same value: 0xE9 turns into U+00E9, which is two bytes in UTF-8.
  const char field[] = {'i', 'P', 0, 'h', 'o', 'n', 'e', 0, 0, '\xe9', '\x80', 0};
  EXPECT_EQ(textFromMachineField(field, sizeof field), "iPhone\u00e9\u0080");
  const char zeros[8] = {};
  EXPECT_EQ(textFromMachineField(zeros, sizeof zeros), "");
}

TEST(ClassName, MapsNamespacesToModules) {
  // Has to exist before any name is asked for. The hyphen and the space cannot stand in a module
  // name, so each becomes an underscore.
  const testing::TemporaryBundle bundle(PlistValue::Dictionary{{"CFBundleExecutable", "My-App 2"}});
  EXPECT_EQ(hostModuleName(), "My_App_2");
  EXPECT_EQ(className<platform::NSBundle>(), "NSBundle");
  EXPECT_EQ(className<ClassNameProbe>(), "Corvane.ClassNameProbe");
  EXPECT_EQ(className<ClassNameProbe::Style>(), "Corvane.ClassNameProbe.Style");
  EXPECT_EQ(className<HostClassNameProbe>(), "My_App_2.HostClassNameProbe");
  // The dynamic type decides, not the static one.
  const auto bundleObject = platform::NSBundle::mainBundle();
  // The reference hides the concrete type, so the right name can only come from run-time type
  // information.
  const platform::NSObject& asObject = *bundleObject;
  EXPECT_EQ(className(asObject), "NSBundle");
  const ClassNameProbe probe;
  EXPECT_EQ(className(static_cast<const platform::NSObject&>(probe)), "Corvane.ClassNameProbe");
}

TEST(ClassName, QualifiedNamesKeepTemplateArgumentsAndDropAnonymousNamespaces) {
  // A module name cannot start with a digit, so this one gains a leading underscore.
  const testing::TemporaryBundle bundle(PlistValue::Dictionary{{"CFBundleExecutable", "7seas"}});
  // Only the separators outside the angle brackets become dots; std::string keeps its colons.
  EXPECT_EQ(classNameForQualifiedName("corvane::Box<std::string, int>"),
            "Corvane.Box<std::string, int>");
  EXPECT_EQ(classNameForQualifiedName("platform::swiftui::UIHostingController"),
            "SwiftUI.UIHostingController");
  // With the anonymous namespace dropped no namespace is left, so the host module name applies, as
  // it does for a global class.
  EXPECT_EQ(classNameForQualifiedName("(anonymous namespace)::Local"), "_7seas.Local");
}

class JSONFileTest : public ::testing::Test {
 protected:
  std::string write(const std::string& name, const std::string& content) {
    const std::string path = (directory_.path() / name).string();
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before a test reads it. Binary mode keeps the bytes exactly as given.
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }
  // GoogleTest builds a new fixture for each test, so file names need to be unique only within one
  // test.
  testing::TemporaryDirectory directory_;
};

TEST_F(JSONFileTest, ObjectBecomesDictionary) {
  EXPECT_EQ(initWithContentsOfJSONFile(write("one.json", R"({"a": 1})")),
            (PlistValue::Dictionary{{"a", 1}}));
  // The text starts with a UTF-8 byte order mark, which must not stop the parse. The value of
  // "big" is 2^64 - 1, too large for a signed 64-bit integer, so it has to stay unsigned.
  const auto nested = initWithContentsOfJSONFile(
      write("nested.json",
            "\xEF\xBB\xBF{\"s\":\"t\",\"f\":1.5,\"b\":true,\"big\":18446744073709551615,"
            "\"list\":[1,null,\"x\"],\"gone\":null,\"o\":{}}"));
  ASSERT_TRUE(nested.has_value());
  EXPECT_EQ(*nested,
            (PlistValue::Dictionary{{"s", "t"},
                                    {"f", 1.5},
                                    {"b", true},
                                    {"big", PlistValue(std::uint64_t{18446744073709551615u})},
                                    {"list", PlistValue::Array{1, PlistValue::null(), "x"}},
                                    {"gone", PlistValue::null()},
                                    {"o", PlistValue::Dictionary{}}}));
}

TEST_F(JSONFileTest, NullsStayInPlaceAndTellApartFromAbsence) {
  const auto read =
      initWithContentsOfJSONFile(write("nulls.json", R"({"a":null,"b":1,"c":[null,2]})"));
  ASSERT_TRUE(read.has_value());
  ASSERT_EQ(read->size(), 3u);
  EXPECT_TRUE(read->at("a").isNull());
  EXPECT_FALSE(read->contains("missing"));
  const auto& list = *read->at("c").asArray();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_TRUE(list[0].isNull());
  EXPECT_EQ(list[1], PlistValue(2));  // the element after a null keeps its position
  EXPECT_NE(PlistValue::null(), PlistValue(0));
  EXPECT_NE(PlistValue::null(), PlistValue(PlistValue::Dictionary{}));
  EXPECT_EQ(read->at("c").description(), "(<null>, 2)");
}

TEST_F(JSONFileTest, AnythingButAnObjectIsAbsent) {
  // Well-formed JSON: 600 arrays inside one object make 601 levels, so only the depth can be the
  // reason for refusing it.
  const std::string deep = std::string(600, '[') + std::string(600, ']');
  // The lengths 3 and 15 are spelled out because a string built from the bare literal would end at
  // the zero byte, leaving a valid object that would be accepted.
  for (const auto& [name, content] : std::initializer_list<std::pair<const char*, std::string>>{
           {"array.json", "[1, 2]"},
           {"empty.json", ""},
           {"number.json", "3"},
           {"broken.json", R"({"a": )"},
           {"nul.json", std::string("{}\0", 3)},
           {"after-nul.json", std::string("{\"a\":1}\0{\"b\":2}", 15)},
           {"deep.json", "{\"a\":" + deep + "}"}}) {
    EXPECT_FALSE(initWithContentsOfJSONFile(write(name, content))) << name;
  }
  EXPECT_FALSE(initWithContentsOfJSONFile((directory_.path() / "missing.json").string()));
  EXPECT_FALSE(initWithContentsOfJSONFile(directory_.string()));  // a directory cannot be read
  // Neither a pipe without a writer (would block) nor an endless device is read.
  const std::string fifo = (directory_.path() / "pipe.json").string();
  // Asserted, because without the pipe the path would merely be missing and the next check would
  // pass for the wrong reason.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_FALSE(initWithContentsOfJSONFile(fifo));
  EXPECT_FALSE(initWithContentsOfJSONFile("/dev/zero"));
  EXPECT_FALSE(initWithContentsOfJSONFile(""));
}

TEST(Identity, FromBytesNeedsTheRightPasswordAndExactlyOneItem) {
  const testing::TestIdentity client("client");
  const testing::TestIdentity other("other");
  const platform::Data single = testing::singleIdentityPkcs12(client, "pw");
  const auto found = identity(single, "pw");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->certificateData(), client.certificateDER());
  EXPECT_FALSE(identity(single, "wrong"));
  // Two identities are one too many, and the empty first list below leaves none; both are refused
  // although the password is right.
  EXPECT_FALSE(identity(testing::customPkcs12({&client, &other}, {&client, &other}, "pw"), "pw"));
  EXPECT_FALSE(identity(testing::customPkcs12({}, {&client}, "pw"), "pw"));
  EXPECT_FALSE(identity(platform::Data::fromString("junk"), "pw"));
}

TEST(Identity, FromBundleResource) {
  testing::TemporaryBundle bundle;
  const testing::TestIdentity client("client");
  // The lookup gives only the bare name. Both extensions hold the same identity, so the result
  // does not depend on which one is found.
  bundle.writeResource("client.p12", testing::singleIdentityPkcs12(client, "pw").toString());
  bundle.writeResource("client.pfx", testing::singleIdentityPkcs12(client, "pw").toString());
  const auto main = platform::NSBundle::mainBundle();
  const auto found = identity(*main, "client", "pw");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->certificateSubjectSummary(), "client");
  EXPECT_FALSE(identity(*main, "client", "wrong"));
  EXPECT_FALSE(identity(*main, "server", "pw"));
}

}  // namespace
}  // namespace corvane
