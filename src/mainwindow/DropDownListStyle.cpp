#include "DropDownListStyle.h"

#include <QApplication>
#include <QStyleFactory>

namespace {

// A new instance of the style the application draws with: a proxy (our frame style) is looked
// through to the style it wraps. Null when that style has no name to make it by, and then the
// proxy falls back to the desktop's style.
QStyle* applicationStyleCopy() {
    const QStyle* style = QApplication::style();
    if (const auto* proxy = qobject_cast<const QProxyStyle*>(style))
        style = proxy->baseStyle();
    const QString name = style ? style->name() : QString();
    return name.isEmpty() ? nullptr : QStyleFactory::create(name);
}

} // namespace

DropDownListStyle::DropDownListStyle()
    : QProxyStyle(applicationStyleCopy()) {}

int DropDownListStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                                 QStyleHintReturn* returnData) const {
    if (hint == SH_ComboBox_Popup)
        return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}
