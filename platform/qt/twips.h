#pragma once
// Twips per pixel of the screen a widget is on: 1440 / its logical dots per
// inch, so that twips and a font's points agree on the screen.
class QWidget;

namespace rt::qt {

double TwipsPerPixelX(const QWidget& widget);
double TwipsPerPixelY(const QWidget& widget);

}  // namespace rt::qt
