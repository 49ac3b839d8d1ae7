// Feeds arbitrary bytes to the keyed-archive reader the way the library's decoders do: as a
// root-less archive of a colour or a font descriptor, as a rooted object, and as property lists.
#include <cstddef>
#include <cstdint>

#include "platform/foundation/Data.hpp"
#include "platform/foundation/NSKeyedUnarchiver.hpp"
#include "platform/uikit/UIColorCoding.hpp"
#include "platform/uikit/UIFontDescriptor.hpp"

using platform::Data;
using platform::NSKeyedUnarchiver;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const Data data(bytes, size);
  if (auto unarchiver = NSKeyedUnarchiver::makeForReadingFromData(data)) {
    (void)platform::UIColorCoding::initWithCoder(*unarchiver);
    (void)platform::UIFontDescriptor::initWithCoder(*unarchiver);
    (void)unarchiver->decodePropertyListForKey("root");
    (void)unarchiver->decodeCodedObjectForKey<platform::UIFontDescriptor>("root");
    (void)unarchiver->decodeCodedObjectForKey<platform::UIColor>("root");
    unarchiver->setRequiresSecureCoding(false);
    (void)unarchiver->decodeObjectOfClasses({}, "root");
    (void)unarchiver->decodeBoolForKey("root");
    (void)unarchiver->decodeInt64ForKey("root");
  }
  return 0;
}
