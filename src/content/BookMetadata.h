#pragma once

#include "framework/content/IBookMetadata.h"
#include "framework/utils/XmlNode.h"

#include <optional>
#include <string>

// A book's metadata over its package's `metadata` element. The texts are
// read from the element on every call; the dates and the thumbnail size are
// fixed when it is made.
class BookMetadata : public IBookMetadata {
public:
    explicit BookMetadata(XmlNode metadata);

    std::string title() const override { return text("title"); }
    std::string language() const override { return text("language"); }
    std::string identifier() const override { return text("identifier"); }
    std::string subject() const override { return text("subject"); }
    std::string description() const override { return text("description"); }
    std::string relation() const override { return text("relation"); }
    std::string creator() const override { return text("creator"); }
    std::string publisher() const override { return text("publisher"); }
    QDateTime dateFrom() const override { return _dateFrom; }
    QDateTime dateTo() const override { return _dateTo; }
    std::string rights() const override { return text("rights"); }
    std::optional<std::string> ISBN() const override;
    std::string direction() const override { return text("direction"); }
    int width() const override;
    int height() const override;
    unsigned thumbnailWidth() const override { return _thumbnailW; }
    unsigned thumbnailHeight() const override { return _thumbnailH; }

    void finalize() override {}

private:
    // Every child of that name, their texts one after the other.
    std::string text(const char* name) const;
    std::vector<XmlNode> elements(const char* name) const;
    // A date element's value; now when it is missing or malformed (10025).
    QDateTime readDate(const XmlNode& date) const;

    XmlNode _src;
    // The namespace bound to "dc" where `metadata` stands; none when unbound,
    // and then no child is found.
    std::optional<std::string> _dc;
    QDateTime _dateFrom;
    QDateTime _dateTo;
    unsigned _thumbnailW = 0;
    unsigned _thumbnailH = 0;
};
