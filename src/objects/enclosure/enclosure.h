// An enclosure behind a controller and its elements.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "console/object.h"

// The kinds of enclosure element a path can name.
enum class ElementKind { Slot, Fan, TempSensor, PowerSupply, Alarm, Door };

class Enclosure : public Object {
public:
    using Elements = std::map<std::string, std::unique_ptr<Object>>;

    // The element of `kind` named exactly `name`; null when absent.
    Object* findElement(ElementKind kind, const std::string& name) const;

protected:
    std::map<ElementKind, Elements> elements_;
};
