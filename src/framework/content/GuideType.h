#pragma once

// The types of the package guide's references.
class GuideType {
public:
    GuideType() = delete;

    static constexpr const char* COVER = "cover";
    static constexpr const char* TOC = "toc";
    static constexpr const char* NCX = "other.ncx";
    static constexpr const char* CHAPTER = "other.chapter";
};
