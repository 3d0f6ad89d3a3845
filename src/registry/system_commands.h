// The commands addressed to the host as a whole: each walks the registry in
// name order and applies one controller operation, or prints one row per
// controller.
#pragma once

#include <sstream>

#include "registry/controller_mgr.h"

void showSystem(ControllerMgr& registry, std::istringstream& words);
void printSummary(ControllerMgr& registry);
void listEnclosures(ControllerMgr& registry);
void showAlarmsAll(ControllerMgr& registry);
void showAlarmsAllReverse(ControllerMgr& registry, const std::string& word);
void flushAll(ControllerMgr& registry, std::istringstream& words);
void commitAll(ControllerMgr& registry, std::istringstream& words);
void rescanAll(ControllerMgr& registry, std::istringstream& words);
void updateAll(ControllerMgr& registry, std::istringstream& words);
