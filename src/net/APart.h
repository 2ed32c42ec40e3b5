#pragma once

// One weighted part of the start-up preloader: its progress in the
// reporter's own units against its total, and its share of the whole.
class APart {
public:
    explicit APart(double weight);

    // The total; NaN until given.
    double length() const { return _length; }
    void setLength(double total) { _length = total; }
    double percentageTotal() const { return _percentageTotal; }
    double progressLoaded() const { return _progressLoaded; }
    // Progress so far / total * weight.
    double percentageLoaded() const;

    // Takes the progress so far and gives the share of the whole that this
    // report adds. Progress that goes back, or past the total, is a fault of
    // the reporter: ProgrammingError.
    double updateProgress(double progress);

private:
    double _length;
    double _percentageTotal;
    double _progressLoaded = 0;
};
