/*
 * Routes the application's URL requests to the desktop. install makes canOpen and open its
 * handlers; canOpen admits only http or https addresses with a host, and open passes those to a
 * test's replacement desktop when one is set, or else to QDesktopServices.
 */
#include "platform/ui/DesktopLinks.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>
#include <utility>

#include "platform/ui/Application.h"

namespace {

// A single replacement is shared by every call; while it holds an empty function, open falls
// through to the toolkit.
DesktopLinks::Desktop& desktopForTests() {
    static DesktopLinks::Desktop desktop;
    return desktop;
}

}  // namespace

void DesktopLinks::install(Application& application) {
    application.setOpenURLHandler(&DesktopLinks::open);
    application.setCanOpenURLHandler(&DesktopLinks::canOpen);
}

bool DesktopLinks::canOpen(const std::string& url) {
    const QUrl parsed(QString::fromStdString(url));
    const QString scheme = parsed.scheme();
    return parsed.isValid() && !parsed.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

bool DesktopLinks::open(const std::string& url) {
    if (!canOpen(url)) {
        return false;
    }
    if (const Desktop& desktop = desktopForTests()) {
        return desktop(url);
    }
    return QDesktopServices::openUrl(QUrl(QString::fromStdString(url)));
}

void DesktopLinks::setDesktopForTests(Desktop desktop) {
    desktopForTests() = std::move(desktop);
}
