/*
 * Combines text formats attribute by attribute, where an empty optional makes no statement about
 * its attribute. merged() lays one format over another and common() intersects two, so merging
 * into a complete format keeps it complete, while intersecting can empty attributes.
 */
#include "runtime/text/TextFormat.h"

namespace rt {

namespace {

template <class T> void take(std::optional<T>& into, const std::optional<T>& from) {
    if (from) into = from;
}

// Two unset values also compare equal, but the result is then unset too.
template <class T> std::optional<T> same(const std::optional<T>& a, const std::optional<T>& b) {
    return a == b ? a : std::nullopt;
}

} // namespace

TextFormat TextFormat::defaults() {
    TextFormat f;
    f.font = "Times New Roman";
    f.size = 12;
    f.color = 0x000000;
    f.bold = false;
    f.italic = false;
    f.underline = false;
    f.align = TextAlign::Left;
    return f;
}

TextFormat TextFormat::merged(const TextFormat& over) const {
    TextFormat r = *this;
    take(r.font, over.font);
    take(r.size, over.size);
    take(r.color, over.color);
    take(r.bold, over.bold);
    take(r.italic, over.italic);
    take(r.underline, over.underline);
    take(r.align, over.align);
    return r;
}

TextFormat TextFormat::common(const TextFormat& o) const {
    TextFormat r;
    r.font = same(font, o.font);
    r.size = same(size, o.size);
    r.color = same(color, o.color);
    r.bold = same(bold, o.bold);
    r.italic = same(italic, o.italic);
    r.underline = same(underline, o.underline);
    r.align = same(align, o.align);
    return r;
}

// Each optional is tested for holding a value, not for the value: bold = false and color 0 count
// as set.
bool TextFormat::isComplete() const { return font && size && color && bold && italic && underline && align; }

} // namespace rt
