// A Shell over string streams, on a fake host.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "errors/vx_exception.h"
#include "fakes.h"
#include "platform/sim/sim_driver.h"
#include "shell/shell.h"

class ShellFixture : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/vx_shell_test.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        host.folder = pattern;
        std::filesystem::create_directories(host.folder + "/Qelt");
        // A lab without controllers unless a test brings its own.
        std::ofstream(host.folder + "/lab.json") << "{\"controllers\": []}";
        setenv("VX_SIM_STATE", (host.folder + "/lab.json").c_str(), 1);
        simDriver().reset();
        setPlatform(&host);
    }
    void TearDown() override {
        shell.reset();
        setPlatform(nullptr);
        simDriver().reset();
        unsetenv("VX_SIM_STATE");
        std::filesystem::remove_all(host.folder);
    }
    Shell& makeShell(const std::string& input = "") {
        in.str(input);
        shell = std::make_unique<Shell>(in, out, err);
        return *shell;
    }
    // The shell error code of what `action` throws; 0 when it throws nothing.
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

    FakePlatform host;
    std::istringstream in;
    std::ostringstream out, err;
    std::unique_ptr<Shell> shell;
};
