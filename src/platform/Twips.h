#pragma once

#include <QRect>
#include <cmath>

// Window geometry is designed in twips (1/1440 inch). On screen a twip is 1/15 of a device
// independent pixel (96 DPI); Qt's device-pixel ratio scales that on high-DPI screens.
namespace Twips {

inline constexpr double kPerPixel = 15.0;

inline int toPixels(double twips) {
    return static_cast<int>(std::lround(twips / kPerPixel));
}

inline double fromPixels(double pixels) {
    return pixels * kPerPixel;
}

inline QRect rect(double left, double top, double width, double height) {
    return QRect(toPixels(left), toPixels(top), toPixels(width), toPixels(height));
}

} // namespace Twips
