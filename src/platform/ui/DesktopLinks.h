#pragma once

// Opens links as a desktop can: a web address (http, https) goes to the desktop's browser
// through the toolkit, which answers false when the desktop has none; anything else (a phone
// number, a store page, another application's scheme) has no handler on a desktop and can
// neither be opened nor said to be. Main thread.

#include <functional>
#include <string>

class Application;

class DesktopLinks {
public:
    // Hands a web address to the desktop; false when it has nothing to open it with.
    using Desktop = std::function<bool(const std::string& url)>;

    // Makes these the application's openURL and canOpenURL handlers.
    static void install(Application& application);

    static bool canOpen(const std::string& url);
    static bool open(const std::string& url);

    // Tests: the desktop that web addresses go to from now on, so that none reaches a real
    // browser; none puts the toolkit's back.
    static void setDesktopForTests(Desktop desktop);
};
