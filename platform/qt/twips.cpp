/*
 * Divides 1440 by the logical dots per inch of the widget's screen, separately across and down: 96
 * gives 15 twips a pixel.
 */
#include "platform/qt/twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace rt::qt {

namespace {

const QScreen& screenOf(const QWidget& widget)
{
    // A widget that reports no screen is measured on the primary one.
    return widget.screen() ? *widget.screen() : *QGuiApplication::primaryScreen();
}

}  // namespace

double TwipsPerPixelX(const QWidget& widget) { return 1440.0 / screenOf(widget).logicalDotsPerInchX(); }
double TwipsPerPixelY(const QWidget& widget) { return 1440.0 / screenOf(widget).logicalDotsPerInchY(); }

}  // namespace rt::qt
