#pragma once

// Display objects with a plain rectangle as their drawing, so the input tests
// state their geometry exactly without the vector drawing code.
#include "runtime/core/EventDispatcher.h"
#include "runtime/display/DisplayObjectContainer.h"
#include "runtime/display/Stage.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace inputtest {

using rt::Point;
using rt::Rect;

// A non-interactive drawing, like a shape or a bitmap.
class RectShape : public rt::DisplayObject {
public:
    explicit RectShape(Rect r) : box(r) {}
    Rect contentBounds(bool) const override { return box; }
    bool hitTestContent(Point p, bool) const override { return box.contains(p.x, p.y); }
    Rect box;
};

// A container, with an optional drawing of its own under its children.
class Box : public rt::DisplayObjectContainer {
public:
    explicit Box(std::optional<Rect> r = std::nullopt) : box(r) {}
    Rect contentBounds(bool) const override { return box.value_or(Rect{}); }
    bool hitTestContent(Point p, bool) const override { return box && box->contains(p.x, p.y); }
    std::optional<Rect> box;
};

// An interactive leaf that takes the focus on a press, like an input field.
class Field : public rt::InteractiveObject {
public:
    explicit Field(Rect r) : box(r) {}
    Rect contentBounds(bool) const override { return box; }
    bool hitTestContent(Point p, bool) const override { return box.contains(p.x, p.y); }
    bool takesFocusOnPress() const override { return true; }
    Rect box;
};

template <class T, class... A> std::shared_ptr<T> named(const std::string& name, A&&... args) {
    auto o = std::make_shared<T>(std::forward<A>(args)...);
    o->setName(name);
    return o;
}

// Records "who:type" for each event heard; bubbling deliveries get "(b)".
class EventLog {
public:
    void watch(rt::EventDispatcher& d, const std::string& who, const std::vector<std::string>& types) {
        for (const auto& t : types)
            d.addEventListener(t, rt::ListenerId{this, who + "/" + t}, [this, who](rt::Event& e) {
                lines.push_back(who + ":" + e.type() + (e.phase() == rt::EventPhase::Bubbling ? "(b)" : ""));
            });
    }
    std::string joined() const {
        std::string s;
        for (const auto& l : lines) s += (s.empty() ? "" : " ") + l;
        return s;
    }
    std::string take() {
        std::string s = joined();
        lines.clear();
        return s;
    }
    std::vector<std::string> lines;
};

} // namespace inputtest
