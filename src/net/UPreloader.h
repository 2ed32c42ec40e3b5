#pragma once

#include "net/APart.h"
#include "runtime/core/EventDispatcher.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class IProgresser;
class LoadingAnime;

// The start-up preloader: gathers the progress of the start-up work in
// weighted parts and drives its progress display to the fraction reached.
// It announces "complete" once the display has run to its last frame, so
// completion follows the display, not the data.
class UPreloader : public rt::EventDispatcher {
public:
    static constexpr const char* COMPLETE = "complete";

    struct Part {
        std::string id;
        double percentage;  // the part's weight
    };

    // The weights must sum to exactly 1, added in list order; otherwise
    // ProgrammingError. A later part with an id already given replaces the
    // earlier one, while both weights count in the sum.
    UPreloader(const std::vector<Part>& parts, std::shared_ptr<LoadingAnime> anime);
    ~UPreloader() override;

    const std::shared_ptr<LoadingAnime>& anime() const { return _anime; }
    double percentageLoaded() const { return _percentageLoaded; }
    const APart* part(const std::string& id) const;

    // Unknown ids are ignored.
    void updateTotal(const std::string& id, double total);
    // Progress so far of a part, in its own units.
    void updateProgress(const std::string& id, double progress);
    // Follows a progress source: its count so far at once when it is
    // counting, every "progress2" after, its total when it completes.
    void addByProgresser(const std::string& id, const std::shared_ptr<IProgresser>& progresser);

    // Stops hearing the display and the sources: nothing more is counted or
    // announced (a login session that ended before start-up completed).
    void detach();

private:
    void handlerAnimeComplete(rt::Event& event);
    void unfollow(IProgresser& progresser, const std::string& id);

    std::shared_ptr<LoadingAnime> _anime;
    std::map<std::string, APart> _parts;
    double _percentageLoaded = 0;
    std::vector<std::pair<std::weak_ptr<IProgresser>, std::string>> followed_;
};
