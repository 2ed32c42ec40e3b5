/*
 * Turns counts in a reporter's own units into weighted shares of a whole. The length has to be set
 * before progress is reported, since each share is divided by it; the increments returned add up
 * to percentageLoaded().
 */
#include "net/APart.h"

#include "framework/core/ProgrammingError.h"
#include "framework/utils/NumberText.h"

#include <limits>

APart::APart(double weight) : _length(std::numeric_limits<double>::quiet_NaN()), _percentageTotal(weight) {}

double APart::percentageLoaded() const { return _progressLoaded / _length * _percentageTotal; }

double APart::updateProgress(double progress) {
    const double difference = progress - _progressLoaded;
    if (difference < 0)
        throw ProgrammingError("new progress cannot less than progress completed. " + numberToText(progress) + "/" +
                               numberToText(_progressLoaded));
    _progressLoaded += difference;
    // Comparison with a NaN length is false, so before setLength this check passes and the
    // returned share is NaN.
    if (_progressLoaded > _length) throw ProgrammingError("overflow error. progress cannot more than progress total.");
    // With length 200 and weight 0.5, going from 50 to 100 returns 50 / 200 * 0.5 = 0.125.
    return difference / _length * _percentageTotal;
}
