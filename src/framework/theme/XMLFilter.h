#pragma once

#include "framework/theme/StyleItem.h"

#include <memory>
#include <string_view>
#include <vector>

class StyleLog;
namespace rt { class Filter; }

// A list of filters, one per child element; nothing is read until asked.
class XMLFilter : public StyleItem {
public:
    XMLFilter() = default;
    XMLFilter(XmlNode src, std::shared_ptr<const StyleLog> log);

    // A new filter from the first child of that name; nothing (reported)
    // when there is none or the name is no known filter type.
    std::shared_ptr<rt::Filter> getFilter(std::string_view name) const;
    // One entry per child element, in order; an unknown one leaves an empty
    // entry, which drawing skips.
    std::vector<std::shared_ptr<rt::Filter>> toFilters() const;

private:
    std::shared_ptr<rt::Filter> _createFilter(const XmlNode& element) const;

    std::shared_ptr<const StyleLog> _log;
};
