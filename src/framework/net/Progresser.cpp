/*
 * Keeps a running count; updateProgress adds the steps before it dispatches, so a listener that
 * asks progressLoaded sees the new count.
 */
#include "framework/net/Progresser.h"

#include "framework/events/ProgresserEvent.h"
#include "framework/net/ProgressStatus.h"

Progresser::Progresser(double total) : total_(total) {}

std::string Progresser::progressStatus() const { return ProgressStatus::PROGRESSING; }

void Progresser::updateProgress(double steps) {
    count_ += steps;
    dispatchEvent(ProgresserEvent(ProgresserEvent::PROGRESS, steps, count_, total_));
}
