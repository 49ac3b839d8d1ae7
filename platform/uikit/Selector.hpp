#pragma once

// Selectors are a Foundation concept (timers send them too); this name stays for UIKit users.
#include "platform/foundation/Selector.hpp"
