/*
 * Builds drop shadow filters from the child elements of a filter item, reading attributes at each
 * call rather than at construction. toFilters goes through getFilter for each child, and getFilter
 * leaves the type check to _createFilter, so a missing child and an unknown type are logged under
 * different codes.
 */
#include "framework/theme/XMLFilter.h"

#include "framework/theme/FilterType.h"
#include "framework/theme/StyleLog.h"
#include "framework/theme/StyleValue.h"
#include "runtime/display/DropShadowFilter.h"

XMLFilter::XMLFilter(XmlNode src, std::shared_ptr<const StyleLog> log)
    : StyleItem(std::move(src)), _log(std::move(log)) {}

std::shared_ptr<rt::Filter> XMLFilter::getFilter(std::string_view name) const {
    // An item that was not found yields null without a second report.
    if (!found()) return nullptr;
    XmlNode element = _src.child(name);
    if (element.isNull()) {
        if (_log)
            _log->severe(StyleLog::STYLE_NOT_FOUND, CodeLocation("XMLFilter", "XMLFilter"), _src.markup(),
                         "." + std::string(name));
        return nullptr;
    }
    return _createFilter(element);
}

std::vector<std::shared_ptr<rt::Filter>> XMLFilter::toFilters() const {
    std::vector<std::shared_ptr<rt::Filter>> filters;
    for (const XmlNode& child : _src.children()) filters.push_back(getFilter(child.name()));
    return filters;
}

std::shared_ptr<rt::Filter> XMLFilter::_createFilter(const XmlNode& element) const {
    // The element name is the filter type, so a child that exists under another name ends here
    // with null.
    if (element.name() != FilterType::DROP_SHADOW) {
        if (_log)
            _log->severe(StyleLog::UNKNOWN_FILTER_TYPE, CodeLocation("XMLFilter", "_createFilter"), _src.markup(),
                         element.name());
        return nullptr;
    }
    // Distance, blurs, alpha and strength become 0 when they read NaN; angle and quality take the
    // integer reading, and so do the flags, where "0.5" counts as off.
    auto real = [&](const char* name) { return StyleValue::drawable(StyleValue::real(element.attribute(name))); };
    auto integer = [&](const char* name) { return StyleValue::integer(element.attribute(name)); };
    // Missing attributes read 0, not the filter's own defaults.
    return std::make_shared<rt::DropShadowFilter>(
        real("distance"), integer("angle"), static_cast<rt::Rgb>(StyleValue::unsignedInteger(element.attribute("color"))),
        real("alpha"), real("blurX"), real("blurY"), real("strength"), integer("quality"),
        StyleValue::flagFromInteger(element.attribute("inner")),
        StyleValue::flagFromInteger(element.attribute("knockout")),
        StyleValue::flagFromInteger(element.attribute("hideObject")));
}
