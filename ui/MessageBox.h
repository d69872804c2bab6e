#pragma once

#include <QString>

class QWidget;

namespace vermo::ui {

// A modal message with one OK button. The text is always shown as plain text.
void ShowMessage(QWidget* parent, const QString& caption, const QString& text);

} // namespace vermo::ui
