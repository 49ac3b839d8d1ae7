/*
 * Assembles addresses from separate parts and takes addresses apart again, checking that text
 * given for one part cannot spill over into another. Plain setters take decoded text and encode
 * it, while the percent-encoded setters take finished text and report whether they accepted it.
 * The parts are joined only when the string or the URL is asked for, so a bad combination can be
 * set freely and shows up as a missing URL.
 */
#include "platform/foundation/URLComponents.hpp"

#include <gtest/gtest.h>

namespace platform {
namespace {

// The valid starting point for most tests, so that a test which spoils one part fails for that
// part alone.
URLComponents lookupComponents() {
  URLComponents components;
  components.setScheme("https");
  components.setHost("lookup.example");
  components.setPath("/lookup");
  return components;
}

TEST(URLComponents, AssemblesSchemeHostPortPathAndQuery) {
  URLComponents components = lookupComponents();
  EXPECT_EQ(components.string(), "https://lookup.example/lookup");
  components.setQueryItems(std::vector<URLQueryItem>{{"bundleId", "com.example.notes"}});
  EXPECT_EQ(components.string(), "https://lookup.example/lookup?bundleId=com.example.notes");
  components.setPort(8443);
  const auto url = components.URL();
  ASSERT_TRUE(url);
  EXPECT_EQ(url->absoluteString(), "https://lookup.example:8443/lookup?bundleId=com.example.notes");
  EXPECT_EQ(url->host(), "lookup.example");
  EXPECT_EQ(url->port(), 8443);

  // An empty list and no list differ: the first leaves a bare "?" at the end of the address, the
  // second removes the query altogether.
  components.setQueryItems(std::vector<URLQueryItem>{});
  EXPECT_EQ(components.string(), "https://lookup.example:8443/lookup?");
  components.setQueryItems(std::nullopt);
  EXPECT_EQ(components.string(), "https://lookup.example:8443/lookup");

  // An IPv6 address is given without brackets and gets them on assembly, since its colons would
  // otherwise run into the one before the port.
  components.setHost("::1");
  EXPECT_EQ(components.string(), "https://[::1]:8443/lookup");
}

TEST(URLComponents, NoQueryValueCanAddItemsOrEndTheQuery) {
  // Each text is tried as a value and as a name. Separators, "+", "%" and "#" have to be encoded,
  // and bytes above ASCII are encoded one by one, while ":", "/" and "?" may stand in a query as
  // they are.
  const struct {
    const char* value;
    const char* encoded;
  } cases[] = {
      {"a&b=c", "a%26b%3Dc"}, {"x+y", "x%2By"},       {"a b", "a%20b"},     {"#frag", "%23frag"},
      {"100%", "100%25"},     {"\xc3\xa9", "%C3%A9"}, {"k:v/w?", "k:v/w?"}, {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    URLComponents components = lookupComponents();
    // The second item has a name but no value, so it is written without "=". For "a&b=c" the query
    // is "id=a%26b%3Dc&a%26b%3Dc", which must read back as exactly two items.
    const std::vector<URLQueryItem> items{{"id", c.value}, {c.value, std::nullopt}};
    components.setQueryItems(items);
    EXPECT_EQ(components.percentEncodedQuery(), std::string("id=") + c.encoded + "&" + c.encoded);
    const auto url = components.URL();
    ASSERT_TRUE(url);
    // A "#" left unencoded would end the query here and turn the rest into a fragment.
    EXPECT_FALSE(url->fragment());
    const auto reread = URLComponents(*url).queryItems();
    ASSERT_TRUE(reread);
    EXPECT_EQ(*reread, items);
  }
}

TEST(URLComponents, ReadsThePartsOfAnAddress) {
  const auto components = URLComponents::componentsWithString(
      "https://h.example:8080/a%20b/c?x=1&flag&empty=&p=a+b#top");
  ASSERT_TRUE(components);
  EXPECT_EQ(components->scheme(), "https");
  EXPECT_EQ(components->host(), "h.example");
  EXPECT_EQ(components->port(), 8080);
  EXPECT_EQ(components->path(), "/a b/c");
  EXPECT_EQ(components->percentEncodedPath(), "/a%20b/c");
  EXPECT_EQ(components->fragment(), "top");
  // An item without "=" has no value, while "empty=" has a value of length zero. A "+" stays a
  // plus sign and is not read as a space.
  const std::vector<URLQueryItem> expected{
      {"x", "1"}, {"flag", std::nullopt}, {"empty", ""}, {"p", "a+b"}};
  EXPECT_EQ(components->queryItems(), expected);
  EXPECT_EQ(components->string(), "https://h.example:8080/a%20b/c?x=1&flag&empty=&p=a+b#top");

  // Parsing does not repair an address: a raw space in the path makes the whole string
  // unacceptable.
  EXPECT_FALSE(URLComponents::componentsWithString("https://h.example/a b"));
  EXPECT_EQ(URLComponents::componentsWithString("https://h.example/")->queryItems(), std::nullopt);
}

// Each set of parts has one fault: a path not starting with "/" after a host, a scheme starting
// with a digit, a port above 65535, a port without a host, and a path whose "//" would be read as
// the start of a host.
TEST(URLComponents, PartsThatFormNoAddress) {
  URLComponents relativePath = lookupComponents();
  relativePath.setPath("lookup");
  URLComponents badScheme = lookupComponents();
  badScheme.setScheme("1https");
  URLComponents badPort = lookupComponents();
  badPort.setPort(70000);
  URLComponents portWithoutHost;
  portWithoutHost.setPort(80);
  URLComponents pathLikeAuthority;
  pathLikeAuthority.setPath("//evil.example/x");
  for (const auto* components :
       {&relativePath, &badScheme, &badPort, &portWithoutHost, &pathLikeAuthority}) {
    EXPECT_FALSE(components->URL()) << components->string().value_or("(absent)");
  }
}

TEST(URLComponents, SettersEncodeDecodedTextAndRefuseBadEncodedText) {
  URLComponents components = lookupComponents();
  // Both "?" and "#" have to be encoded in a path, because either would otherwise end it.
  components.setPath("/a b?#");
  EXPECT_EQ(components.percentEncodedPath(), "/a%20b%3F%23");
  EXPECT_EQ(components.path(), "/a b?#");

  ASSERT_TRUE(components.setPercentEncodedQuery("q=a%20b"));
  // A raw space, a broken escape and a raw "#" are each refused. A refused call leaves the earlier
  // text in place, as the two checks after these calls confirm.
  EXPECT_FALSE(components.setPercentEncodedQuery("q=a b"));
  EXPECT_FALSE(components.setPercentEncodedQuery("q=%zz"));
  EXPECT_FALSE(components.setPercentEncodedQuery("q=#"));
  EXPECT_FALSE(components.setPercentEncodedPath("/a b"));
  EXPECT_EQ(components.percentEncodedQuery(), "q=a%20b");
  EXPECT_EQ(components.percentEncodedPath(), "/a%20b%3F%23");

  // A fragment holding '#' or a space still forms one address, and reads back as set.
  components.setFragment("part 2#end");
  EXPECT_EQ(components.string(), "https://lookup.example/a%20b%3F%23?q=a%20b#part%202%23end");
  EXPECT_EQ(components.fragment(), "part 2#end");
  components.setFragment(std::nullopt);
  EXPECT_EQ(components.string(), "https://lookup.example/a%20b%3F%23?q=a%20b");
}

}  // namespace
}  // namespace platform
