#include "ui/ScreenUpdates.h"

#include <QByteArray>
#include <QtGlobal>

namespace vermo::ui {

// The board changes a few squares at a time, up to a frame each refresh. Through memory shared
// with the X server, each paint over a part the server was last handed waits on a round trip to
// it first, and the server wakes for it; the bytes of a few squares cost less sent on the
// socket. A player's own choice of the variable stands.
void PrepareScreenUpdates() {
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", QByteArrayLiteral("1"));
}

} // namespace vermo::ui
