#pragma once

#include <QString>

class QWidget;

namespace vermo::ui {

// A modal message with one OK button, at least as wide as its caption needs in the title bar. The
// text is always shown as plain text.
void ShowMessage(QWidget* parent, const QString& caption, const QString& text);

// The width a window needs for `caption` to show whole in a title bar that high.
int CaptionRoom(const QString& caption, int titleBarHeight);

} // namespace vermo::ui
