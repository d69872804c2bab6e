#pragma once

#include <QWidget>

namespace vermo {

// The High Scores window.
class TForm4 : public QWidget {
public:
    explicit TForm4(QWidget* mainWindow);
};

} // namespace vermo
