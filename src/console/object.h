// The abstract root of every addressable thing: the shell, controllers,
// units, ports, phys, the battery backup unit, enclosures and their elements.
#pragma once

#include <sstream>

class Object {
public:
    virtual ~Object() = default;
    // Reads the action word and attributes from `words`, positioned just
    // after the path word, and runs them. Failures are thrown as VX_Exception.
    virtual int command(std::istringstream& words) = 0;
};
