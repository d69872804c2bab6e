#pragma once

#include <QWidget>

class QPlainTextEdit;

namespace vermo {

// The Help window.
class TForm3 : public QWidget {
public:
    explicit TForm3(QWidget* mainWindow);

    QPlainTextEdit* Memo1;

    // Replaces the first line of the help text.
    void setTitleLine(const QString& line);
};

} // namespace vermo
