// Numbers written the way the chooser's detail texts show them: the general format of a
// single-precision float, shortest digits that read back to the same value, no trailing zeros,
// no decimal point for whole numbers (30 -> "30", 7.5 -> "7.5", 1e-05 -> "1E-05").
#pragma once

#include <string>

std::string generalFormat(float value);
