#pragma once

#include <QFont>

// The fonts the compiled-in pictures draw their words with: the same
// families the text fields use for the names of their formats.
class PictureText {
public:
    PictureText() = delete;
    static QFont font(double pixelSize, bool bold = false);
};
