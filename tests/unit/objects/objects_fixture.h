// A lab of the test's own, a console over string streams and controller 0
// of the lab built the way the registry builds it.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "errors/vx_exception.h"
#include "library/api.h"
#include "objects/controller/controller_models.h"
#include "platform/sim/sim_driver.h"
#include "console/console.h"
#include "help/help.h"
#include "support/temp_lab.h"

class ObjectsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        tempLab = std::make_unique<TempLab>("vx_objects_test");
        console.setHelp(&help);
        setConsole(&console);
        savedErr = std::cerr.rdbuf(err.rdbuf());
    }
    void TearDown() override {
        built.reset();
        std::cerr.rdbuf(savedErr);
        setConsole(nullptr);
        tempLab.reset();
    }

    // Writes a lab of one controller, `controllerJson` (its fields without
    // braces), and builds it as /c0.
    Controller& load(const std::string& controllerJson) {
        tempLab->write(R"({"clock": 1767225600, "controllers": [{)" + controllerJson + "}]}");
        api_controller_list list{};
        EXPECT_EQ(0, api_get_controller_list(&list));
        int family = 0;
        EXPECT_EQ(0, api_get_controller_family(list.ids[0], &family));
        built = makeController(family, "c0", 0, list.ids[0]);
        out.str("");
        return *built;
    }

    // What was printed since the last call.
    std::string printed() {
        std::string text = out.str();
        out.str("");
        return text;
    }

    // The shell error code `action` throws; 0 when it throws none.
    template <typename F>
    static int codeOf(F action) {
        try {
            action();
        } catch (const VX_Exception& e) {
            // A library's or the firmware's error is no shell error code.
            return e.origin().source == "cli" ? static_cast<int>(e.origin().code) : -1;
        }
        return 0;
    }

    std::unique_ptr<TempLab> tempLab;
    std::istringstream in;
    std::ostringstream out, err;
    Console console{in, out};
    Help help{true};
    std::streambuf* savedErr = nullptr;
    std::unique_ptr<Controller> built;
};

// Drives of 4 GiB on ports 0 .. count-1: small enough that the controller
// does not round them down, so unit sizes are whole gigabytes. The drive on
// `failedPort` reports a device error.
inline std::string drives(int count, int failedPort = -1, const std::string& interface = "sata") {
    std::string list = R"("drives": [)";
    for (int p = 0; p < count; ++p) {
        std::string n = std::to_string(p);
        list += (p ? ", " : "") + std::string(R"({"port": )") + n + R"(, "model": "VXD 4G", "serial": "VD00)" + n +
                R"(", "capacity": 8388608, "interface": ")" + interface + R"(")";
        if (p == failedPort) list += R"(, "status": "device-error")";
        list += "}";
    }
    return list + "]";
}
