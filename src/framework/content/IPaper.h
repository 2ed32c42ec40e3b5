#pragma once

#include "framework/content/IManifestItem.h"
#include "runtime/core/EventDispatcher.h"

#include <string>

// A manifest item that is one page image. It announces PaperEvent
// "highlight" and "de-highlight" on its own dispatcher as it enters and
// leaves the view of its book's cursor.
class IPaper : public virtual IManifestItem {
public:
    // How many page positions the image fills (1, or 2 for a spread); 0 when
    // the package gives none.
    virtual int blockSize() const = 0;
    virtual double width() const = 0;
    virtual double height() const = 0;
    virtual bool highlight() const = 0;

    virtual void addEventListener(const std::string& type, rt::ListenerId id, rt::EventDispatcher::Handler handler) = 0;
    virtual void removeEventListener(const std::string& type, const rt::ListenerId& id) = 0;
    virtual bool dispatchEvent(const rt::Event& event) = 0;
    // The dispatcher itself, for weak and member-function registrations.
    virtual rt::EventDispatcher& eventDispatcher() const = 0;
};
