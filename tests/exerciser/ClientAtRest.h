#pragma once

#include <functional>
#include <optional>

// For the exerciser's rules that give the client a span to settle in: a span a loaded machine
// spent on the client's own work must not decide the verdict, so a rule whose span ran out looks
// once more when the client has no work left but its timers' (no slide, no posted work, no
// request of its own on its way). Main thread.
class ClientAtRest {
public:
    // Only a guard against a client that never comes to rest.
    static constexpr double kGuardSeconds = 60;

    static bool now();
    // Whether `holds` holds once the client is at rest; nothing when it never came to rest.
    static std::optional<bool> lookAgain(const std::function<bool()>& holds);
    // Whether `holds` comes to hold within `seconds`, or else once the client is at rest; nothing
    // when it never came to rest.
    static std::optional<bool> settles(const std::function<bool()>& holds, double seconds = 0);
};
