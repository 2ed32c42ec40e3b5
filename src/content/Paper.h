#pragma once

#include "content/ManifestItem.h"
#include "framework/content/IPaper.h"
#include "runtime/core/EventDispatcher.h"

#include <memory>
#include <string>

// A manifest item that is one page image: every item the guide does not
// name, and the cover. Its own dispatcher announces PaperEvent "highlight"
// and "de-highlight" as the book's cursor shows and hides it.
class Paper : public ManifestItem, public IPaper {
public:
    // Made through XMLBase::make.
    Paper(XmlNode item, std::weak_ptr<Book> book, XmlNode guide = {});

    int blockSize() const override;
    // The page size of the book's metadata; 0 once the book is gone.
    double width() const override;
    double height() const override;
    bool highlight() const override { return _highlight; }

    void addEventListener(const std::string& type, rt::ListenerId id, rt::EventDispatcher::Handler handler) override;
    void removeEventListener(const std::string& type, const rt::ListenerId& id) override;
    bool dispatchEvent(const rt::Event& event) override;
    rt::EventDispatcher& eventDispatcher() const override { return *_eventDispatcher; }

    // For the cursor alone: stores the flag and announces it, every time.
    void setHighlight(bool on);

protected:
    // Only blockSize, then the media type; replaces the item's own checks.
    void _checkStructure(const XmlNode& element) override;

private:
    bool _highlight = false;
    std::shared_ptr<rt::EventDispatcher> _eventDispatcher = std::make_shared<rt::EventDispatcher>();
};
