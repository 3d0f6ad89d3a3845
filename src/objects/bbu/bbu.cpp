#include "objects/bbu/bbu.h"

#include "errors/vx_exception.h"
#include "objects/controller/controller.h"

BBU::BBU(Controller* controller) : controller_(controller) {}

int BBU::command(std::istringstream&) {
    throwCode(51);
}

std::string BBU::summaryText() {
    return "-";
}

void BBU::printTable() {}
