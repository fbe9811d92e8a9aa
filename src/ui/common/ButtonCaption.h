#pragma once

#include <cstdint>
#include <string>

class QPushButton;

namespace kestrova {

// Where a painted caption starts on its button, in twips from the button's top left corner.
struct CaptionPlace {
    int left = 0;
    int top = 0;
};

// Alignment 0 left (100 twips in), 1 right (ending 100 twips before the edge), 2 centred; any
// other value is taken as 0 and written back as 0. Centring and the vertical place halve the
// difference rounded to a whole number (halves to even) and drop the remainder; letterHeight is
// the height of "W".
CaptionPlace PlaceCaption(int buttonWidth, int buttonHeight, int textWidth, int letterHeight, int& align);

// Gives the button a painted face: its caption is emptied and the face (an icon covering the
// button) shows the text, highlighted in white and bold on backColor (RGB, red in the lowest
// byte), else in black on the button's own colour with the button's boldness. Font name, size,
// italic and underline are the button's. Each call paints a fresh face, so two buttons keep their
// own faces.
void DrawBtnCaption(QPushButton& button, const std::string& text, uint32_t backColor, int& align, bool highlight);

}  // namespace kestrova
