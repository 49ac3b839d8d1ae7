#pragma once

// A value utility that reaches up into the review engine: the layering lint must refuse it.
#include "Corvane/review/Daroravu.hpp"
