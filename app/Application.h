#pragma once

#include <QApplication>

namespace vermo {

// Reports an error that escapes an event handler in a message box, and goes on with the run.
class Application : public QApplication {
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Shows an error's text with the game's caption; used for errors caught around the whole run too.
void ReportError(const QString& text);

} // namespace vermo
