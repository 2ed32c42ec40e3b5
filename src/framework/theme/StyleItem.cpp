/*
 * Fetches the named value child and reports its absence only for a found item, so one missing item
 * is not logged twice.
 */
#include "framework/theme/StyleItem.h"

#include "framework/theme/StyleLog.h"

XmlNode StyleItem::_valueChild(std::string_view name, const char* cls, const StyleLog* log) const {
    XmlNode value = _src.child(name);
    if (value.isNull() && found() && log)
        log->severe(StyleLog::STYLE_NOT_FOUND, CodeLocation(cls, cls), _src.markup(), "." + std::string(name));
    return value;
}
