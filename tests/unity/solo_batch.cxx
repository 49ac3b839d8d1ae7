#include "SecondHelpers.cpp"
