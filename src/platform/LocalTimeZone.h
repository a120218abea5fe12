#pragma once

// For a process that turns many instants into local time (a long history listing): the
// system's time zone is read once, not once per instant.
//
// On Linux, Qt asks the C library to look the zone up again before every conversion, and while
// TZ is unset the library then checks /etc/localtime anew each time (a file status call per
// instant, half the time of a long listing). Naming that same file in TZ lets the library see
// that nothing changed. The zone stays the one the system uses; a process that must follow a
// change of the system's zone while it runs must not call this. Elsewhere it does nothing.
namespace LocalTimeZone {

void readOnce();

} // namespace LocalTimeZone
