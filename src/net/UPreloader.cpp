/*
 * Sums the weighted increments of its parts into one fraction and passes it to the display.
 * Reports come in through updateProgress, either called directly or from listeners that
 * addByProgresser puts on a source. Completion takes another path: the display's COMPLETE is
 * dispatched again as this object's own. A part needs its total before its first progress, and
 * detach() undoes every subscription.
 */
#include "net/UPreloader.h"

#include "framework/core/ProgrammingError.h"
#include "framework/events/ProgresserEvent.h"
#include "framework/net/IProgresser.h"
#include "framework/net/ProgressStatus.h"
#include "framework/utils/NumberText.h"
#include "net/LoadingAnime.h"

namespace {

constexpr const char* PROGRESSER_COMPLETE = "complete";

double sumOf(const std::vector<UPreloader::Part>& parts) {
    double sum = 0;
    for (const auto& part : parts) sum += part.percentage;
    return sum;
}

} // namespace

UPreloader::UPreloader(const std::vector<Part>& parts, std::shared_ptr<LoadingAnime> anime)
    : _anime(std::move(anime)) {
    const double sum = sumOf(parts);
    // Compared without tolerance: ten weights of 0.1 add up to 0.9999999999999999 and are refused.
    if (sum != 1)
        throw ProgrammingError("UPreloader the sum of init array must equal to 1.0. here is " + numberToText(sum));
    for (const auto& part : parts) _parts.insert_or_assign(part.id, APart(part.percentage));
    if (_anime) _anime->addEventListener(LoadingAnime::COMPLETE, this, &UPreloader::handlerAnimeComplete);
}

// The display and the sources are shared and may outlive this object, while their listeners hold a
// raw this.
UPreloader::~UPreloader() { detach(); }

const APart* UPreloader::part(const std::string& id) const {
    auto it = _parts.find(id);
    return it == _parts.end() ? nullptr : &it->second;
}

void UPreloader::updateTotal(const std::string& id, double total) {
    auto it = _parts.find(id);
    if (it != _parts.end()) it->second.setLength(total);
}

void UPreloader::updateProgress(const std::string& id, double progress) {
    auto it = _parts.find(id);
    if (it == _parts.end()) return;
    // Adds only what this report brought: a part of weight 0.3 going from nothing to half adds
    // 0.15. If the part throws, the sum stays as it was.
    _percentageLoaded += it->second.updateProgress(progress);
    if (_anime) _anime->setPercentage(_percentageLoaded);
}

void UPreloader::addByProgresser(const std::string& id, const std::shared_ptr<IProgresser>& progresser) {
    if (!progresser) return;
    if (progresser->progressStatus() == ProgressStatus::PROGRESSING) {
        // Total first, because the share added by the next call is divided by it.
        updateTotal(id, progresser->progressTotal());
        updateProgress(id, progresser->progressLoaded());
    }
    // A raw pointer for the listener below: capturing the shared_ptr would make the source own
    // itself through its own listener.
    IProgresser* source = progresser.get();
    // The owner and the id in the key let unfollow remove this lambda later, and keep apart
    // several parts following one source.
    progresser->addEventListener(ProgresserEvent::PROGRESS, {this, "progress:" + id}, [this, id](rt::Event& e) {
        if (auto* event = e.as<ProgresserEvent>()) updateProgress(id, event->loaded);
    });
    progresser->addEventListener(PROGRESSER_COMPLETE, {this, "complete:" + id}, [this, id, source](rt::Event&) {
        unfollow(*source, id);
        // Counts whatever the progress events left out: with 150 of 200 reported, the remaining 50
        // are added here.
        updateProgress(id, source->progressTotal());
    });
    // Held weakly, so following a source doesn't keep it alive; detach skips those already gone.
    followed_.emplace_back(progresser, id);
}

void UPreloader::unfollow(IProgresser& progresser, const std::string& id) {
    progresser.removeEventListener(ProgresserEvent::PROGRESS, {this, "progress:" + id});
    progresser.removeEventListener(PROGRESSER_COMPLETE, {this, "complete:" + id});
}

void UPreloader::detach() {
    // Can be called again, as the destructor does after an explicit detach: the list of sources is
    // then empty.
    if (_anime) _anime->removeEventListener(LoadingAnime::COMPLETE, this, &UPreloader::handlerAnimeComplete);
    for (auto& [weak, id] : followed_)
        if (auto progresser = weak.lock()) unfollow(*progresser, id);
    followed_.clear();
}

void UPreloader::handlerAnimeComplete(rt::Event&) { dispatchEvent(rt::Event(COMPLETE)); }
