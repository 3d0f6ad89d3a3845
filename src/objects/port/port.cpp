#include "objects/port/port.h"

#include "errors/vx_exception.h"
#include "objects/controller/controller.h"

Port::Port(Controller* controller, std::string name, int number, uint64_t id)
    : controller_(controller), name_(std::move(name)), number_(number), id_(id),
      path_("/" + controller->name() + "/" + name_) {}

int Port::command(std::istringstream&) {
    throwCode(35);
}

void Port::printRow(bool, bool) {}

void Port::printIoRow(uint16_t) {}

void Port::infoAttribute(const std::string&) {
    throwCode(12);
}
