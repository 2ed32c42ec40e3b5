#pragma once

#include "theme/IStyleDocumentSource.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

// Keeps each style request; the test answers them when and in the order it likes.
class FakeStyleSource : public IStyleDocumentSource {
public:
    struct Pending {
        std::string styleName;
        std::function<void(XmlDocument)> loaded;
    };

    void loadStyle(const std::string& styleName, std::function<void(XmlDocument)> loaded) override {
        requests.push_back({styleName, std::move(loaded)});
    }
    void answer(size_t index, XmlDocument style) { requests.at(index).loaded(std::move(style)); }

    std::vector<Pending> requests;
};
