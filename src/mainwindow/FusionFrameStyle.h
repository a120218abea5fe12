#pragma once

#include <QProxyStyle>

class QApplication;

// Fusion, with its group box frame drawn from pixels held here instead of from the picture
// Fusion reads out of its resources. Reading any picture makes Qt load every image-format
// plugin first (SVG with Qt SVG, GIF, ICO, JPEG with libjpeg): about a tenth of the processor
// time from the program's start to its setup dialog, spent on a frame. The frame is the same,
// pixel for pixel, at every scale.
class FusionFrameStyle final : public QProxyStyle {
public:
    FusionFrameStyle();

    // Replaces the application's style with this one when that style is Fusion (the default
    // on most Linux desktops); any other style, chosen by the desktop, -style or
    // QT_STYLE_OVERRIDE, is left alone.
    static void installIfFusion(QApplication& application);

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
};
