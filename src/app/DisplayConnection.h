#pragma once

#include <QApplication>
#include <memory>

// Making the application object, which connects to the display. Without a reachable display
// the toolkit would abort the process (exit 134) after several lines of plugin talk; here the
// program ends with one line on standard error naming the cause, and exit code 1.
namespace DisplayConnection {

std::unique_ptr<QApplication> openOrExit(int& argc, char* argv[]);

} // namespace DisplayConnection
