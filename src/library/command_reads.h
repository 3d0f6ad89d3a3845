// What one command has read from the controllers, kept for that command.
//
// On hardware every device request is a round trip to the controller's
// firmware. While a `CommandReads` lives, the library answers a read it has
// already sent in this command from what the controller answered then,
// until something changes a controller (see request_cache.cpp for which
// requests count as reads). The shell opens one per command line, so a
// command never sees what an earlier one read: another program may have
// changed the controllers in between.
#pragma once

class CommandReads {
public:
    CommandReads();
    ~CommandReads();
    CommandReads(const CommandReads&) = delete;
    CommandReads& operator=(const CommandReads&) = delete;
};
