// The handlers of the controller's set command: each takes the controller,
// the setting word (for example "spinup=4") and the words after it.
#pragma once

#include <sstream>
#include <string>

class Controller;

namespace settings {

using Handler = void (*)(Controller& controller, std::istringstream& words, const std::string& setting);

// The text after the setting word's first "=", or the whole word without one.
std::string valueOf(const std::string& setting);

// A setting this tool does not offer: shell error 24.
void refused(Controller& controller, std::istringstream& words, const std::string& setting);

// Policies of the controller (controller_policies.cpp).
void exportJbod(Controller& controller, std::istringstream& words, const std::string& setting);
void cacheOnDegrade(Controller& controller, std::istringstream& words, const std::string& setting);
void spinup(Controller& controller, std::istringstream& words, const std::string& setting);
void stagger(Controller& controller, std::istringstream& words, const std::string& setting);
void carveSize(Controller& controller, std::istringstream& words, const std::string& setting);
void autoCarve(Controller& controller, std::istringstream& words, const std::string& setting);
void autoRebuild(Controller& controller, std::istringstream& words, const std::string& setting);
void ignoreFuaWrite(Controller& controller, std::istringstream& words, const std::string& setting);
void forceDriveCacheOn(Controller& controller, std::istringstream& words, const std::string& setting);
void avMode(Controller& controller, std::istringstream& words, const std::string& setting);
void lbaReorder(Controller& controller, std::istringstream& words, const std::string& setting);

// The newer models' policies (controller_newer_policies.cpp).
void modePageControl(Controller& controller, std::istringstream& words, const std::string& setting);
void autoExport(Controller& controller, std::istringstream& words, const std::string& setting);
void forceHaltTimer(Controller& controller, std::istringstream& words, const std::string& setting);
void forcePeerRead(Controller& controller, std::istringstream& words, const std::string& setting);
void pciReset(Controller& controller, std::istringstream& words, const std::string& setting);

// Drive auto-detect for a list of ports (controller_autodetect.cpp).
void autoDetect(Controller& controller, std::istringstream& words, const std::string& setting);

}  // namespace settings
