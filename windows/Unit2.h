#pragma once

#include <QWidget>

namespace vermo {

// The About window.
class TForm2 : public QWidget {
public:
    explicit TForm2(QWidget* mainWindow);
};

} // namespace vermo
