/*
 * Scales by 10^digits, adds a half, floors and scales back: with one digit 1.25 gives 1.3 and
 * -1.25 gives -1.2.
 */
#include "framework/utils/correctFloatingPoint.h"

#include <cmath>

double correctFloatingPoint(double value, int digits) {
    const double p = std::pow(10.0, digits);
    return std::floor(value * p + 0.5) / p;
}
