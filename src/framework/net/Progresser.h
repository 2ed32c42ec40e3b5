#pragma once

#include "framework/net/IProgresser.h"

// Counts steps against a fixed total and announces every update as
// ProgresserEvent "progress2". It checks nothing: followers do.
class Progresser : public IProgresser {
public:
    explicit Progresser(double total);

    double progressTotal() const override { return total_; }
    double progressLoaded() const override { return count_; }
    std::string progressStatus() const override;

    void updateProgress(double steps = 0);

private:
    double total_;
    double count_ = 0;
};
