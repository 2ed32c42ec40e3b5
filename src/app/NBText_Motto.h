#pragma once

#include <QImage>

// The slogan of the branding strip, light on transparent.
class NBText_Motto {
public:
    static constexpr const char* NAME = "NBText_Motto";

    NBText_Motto() = delete;
    static QImage draw();
};
