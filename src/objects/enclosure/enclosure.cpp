// An enclosure and its elements, found by kind and name.
#include "objects/enclosure/enclosure.h"

Object* Enclosure::findElement(ElementKind kind, const std::string& name) const {
    auto group = elements_.find(kind);
    if (group == elements_.end()) return nullptr;
    auto it = group->second.find(name);
    return it == group->second.end() ? nullptr : it->second.get();
}
