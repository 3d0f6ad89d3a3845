// A lab of a test's own: a temporary folder with the lab file path in
// VX_SIM_STATE and a lab driver that starts afresh; all undone at the end.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "platform/sim/sim_driver.h"

class TempLab {
public:
    explicit TempLab(const char* prefix = "vx_test") {
        std::string pattern = std::string("/tmp/") + prefix + ".XXXXXX";
        if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
        folder = pattern;
        path = folder + "/lab.json";
        setenv("VX_SIM_STATE", path.c_str(), 1);
        simDriver().reset();
    }
    ~TempLab() {
        simDriver().reset();
        unsetenv("VX_SIM_STATE");
        std::filesystem::remove_all(folder);
    }
    TempLab(const TempLab&) = delete;
    TempLab& operator=(const TempLab&) = delete;

    // Replaces the lab file with `text`; the driver reads it afresh.
    void write(const std::string& text) const {
        std::ofstream(path) << text;
        simDriver().reset();
    }

    std::string folder, path;
};
