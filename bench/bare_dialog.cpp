// The yardstick of figure 5d: a bare Qt Widgets program that shows a small dialog and exits,
// as `orvane-controller --check-start` shows its setup dialog and exits.

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Setup"));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("A small dialog"), &dialog));
    layout->addWidget(new QPushButton(QStringLiteral("Done"), &dialog));
    dialog.show();
    QCoreApplication::processEvents();
    return dialog.isVisible() ? 0 : 1;
}
