#include "FirstHelpers.cpp"
#include "SecondHelpers.cpp"
