#include "objects/port/phy.h"

#include "errors/vx_exception.h"

Phy::Phy(Controller* controller, std::string name, int number, uint64_t id)
    : controller_(controller), name_(std::move(name)), number_(number), id_(id) {}

int Phy::command(std::istringstream&) {
    throwCode(137);
}

void Phy::printRow() {}
