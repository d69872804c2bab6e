#pragma once

#include <functional>

class QWidget;

namespace vermo::ui {

// Runs `then` once `widget` has been painted for the first time and the event loop comes round
// again, so work the first frame does not need stays out of its way.
void AfterFirstPaint(QWidget* widget, std::function<void()> then);

} // namespace vermo::ui
