#pragma once

#include <QObject>
#include <functional>

class QKeyEvent;
class QWidget;

namespace vermo::ui {

// Lets a window see every key pressed in it before the widget that has the focus does. The
// handler returns true when it has used the key up.
class KeyPreview : public QObject {
public:
    using Handler = std::function<bool(QKeyEvent*)>;

    KeyPreview(QWidget* window, Handler handler);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watch(QObject* object);

    QWidget* window;
    Handler handler;
};

} // namespace vermo::ui
