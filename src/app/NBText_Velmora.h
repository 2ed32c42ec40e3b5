#pragma once

#include <QImage>

// The logo of the branding strip: a small open book and the word "Velmora",
// white on transparent.
class NBText_Velmora {
public:
    static constexpr const char* NAME = "NBText_Velmora";

    NBText_Velmora() = delete;
    static QImage draw();
};
