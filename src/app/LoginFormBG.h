#pragma once

#include <QImage>

// The login form's picture: a card with the title, the two labels, the two
// field boxes under the form's input fields, the login button under its
// login area and the forgot-password link under its link area.
class LoginFormBG {
public:
    static constexpr const char* NAME = "LoginFormBG";
    static constexpr int WIDTH = 320;
    static constexpr int HEIGHT = 224;

    LoginFormBG() = delete;
    static QImage draw();
};
