#pragma once

// The filter element names of a filter item.
class FilterType {
public:
    FilterType() = delete;
    static constexpr const char* DROP_SHADOW = "dropShadow";
};
