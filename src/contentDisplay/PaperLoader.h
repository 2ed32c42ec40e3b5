#pragma once

#include "framework/display/ITransitable.h"
#include "framework/display/UControl.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class IContentWindow;
class IPaper;
class PaperPreloader;
class PaperTagging;

namespace rt {
class Event;
class Loader;
} // namespace rt

// One page of a content window: a white page with the load's percentage
// until the image is in, then the image with its tagging stickers over it,
// both scaled by the page size over the image's size. The image comes from
// the site, or for a downloaded book from its copy in the working folder,
// read and decoded off the event thread. Announces the plain "init" when the
// page shows and once more at the next frame.
//
// A page that cannot show (the image fails, the local file is missing or
// lies outside the working folder) is reported once and shows as a white
// page: it announces "init" like any other and tells failed().
class PaperLoader : public UControl, public ITransitable {
public:
    static constexpr const char* INIT = "init";

    explicit PaperLoader(std::weak_ptr<IContentWindow> window);
    ~PaperLoader() override;

    // Loads that page; the paper already held does nothing, none unloads.
    void loadByPaper(const std::shared_ptr<IPaper>& paper);
    const std::shared_ptr<IPaper>& paper() const { return _paper; }

    // The page size, also while the image loads.
    double width() const override { return _paperWidth; }
    double height() const override { return _paperHeight; }
    double actualWidth() const { return _paperWidth; }
    double actualHeight() const { return _paperHeight; }

    // A PageAlignment; none leaves the content at x 0.
    const std::optional<std::string>& align() const { return _align; }
    void setAlign(const std::string& align);

    // The page has shown ("init" sent), its image or, failed, a white page.
    bool shown() const { return _shown; }
    bool failed() const { return _failed; }
    const std::shared_ptr<rt::Loader>& imageLoader() const { return _loader; }
    const std::shared_ptr<PaperTagging>& tagging() const { return _tagging; }
    const std::shared_ptr<PaperPreloader>& preloader() const { return _preloader; }

    // Stops the load and drops the image, the stickers, the paper and the
    // window. Idempotent.
    void finalize() override;

protected:
    void _configUI() override;
    void _destoryUI() override;
    void _arrange() override;
    void _draw() override {}

private:
    void loadFromSite(const std::string& address);
    void loadFromWorkingFolder();
    void handlerComplete(rt::Event& event);
    void handlerFailed(rt::Event& event);
    void handlerNextFrame(rt::Event& event);
    // Reports a page that cannot be read, then shows it white.
    void failLocal(const std::string& what);
    void showPage(bool failed);
    void drawBacking();
    void removePreloader();
    void listenLoad(bool on);
    void watchNextFrame(bool on);
    void placeContent();

    std::weak_ptr<IContentWindow> _window;
    std::shared_ptr<IPaper> _paper;
    double _paperWidth = 0;
    double _paperHeight = 0;
    std::shared_ptr<rt::Sprite> _content;
    std::shared_ptr<rt::Loader> _loader;
    std::shared_ptr<PaperTagging> _tagging;
    std::shared_ptr<PaperPreloader> _preloader;
    std::optional<std::string> _align;
    bool _shown = false;
    bool _failed = false;
    bool _listening = false;
    bool _watchingFrame = false;
    // Bumped by every load and the release: a late local read is ignored.
    std::uint64_t _loadId = 0;
};
