#pragma once

// A number rounded to a count of decimals, halves toward positive infinity,
// so that computed zoom factors compare equal.
double correctFloatingPoint(double value, int digits = 5);
