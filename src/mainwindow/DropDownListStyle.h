#pragma once

#include <QProxyStyle>

// The application's style, except that a combo box's list drops down below the box (above it
// only when the screen has no room below) instead of opening over the box with the current item
// centred on it, as Fusion does. An operator reaching for an item then finds it at the same
// place whichever item is current, and a click meant for the box cannot land on an item.
class DropDownListStyle final : public QProxyStyle {
    Q_OBJECT

public:
    DropDownListStyle();

    int styleHint(StyleHint hint, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
};
