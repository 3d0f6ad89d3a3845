// A lab of the test's own in a temporary state file, reached through the
// real platform and the library.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "library/api.h"
#include "platform/sim/lab_store.h"
#include "platform/sim/sim_driver.h"

class LabFixture : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/vx_lab_api.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        path = folder + "/lab.json";
        setenv("VX_SIM_STATE", path.c_str(), 1);
        simDriver().reset();
    }
    void TearDown() override {
        simDriver().reset();
        unsetenv("VX_SIM_STATE");
        std::filesystem::remove_all(folder);
    }

    // Writes `state` as the lab and enumerates it.
    void useLab(const LabJson& state, uint32_t expectedCount) {
        writeLab(state.dump(2));
        api_controller_list list{};
        ASSERT_EQ(0, api_get_controller_list(&list)) << message();
        ASSERT_EQ(expectedCount, list.count);
    }
    void writeLab(const std::string& text) {
        std::ofstream(path) << text;
        simDriver().reset();
    }
    LabJson labState() {
        LabStore store(path);
        return store.state();
    }

    static uint64_t controller(uint8_t index) {
        uint64_t id = 0;
        api_make_controller_id(index, &id);
        return id;
    }
    static std::string message() {
        api_last_error e{};
        api_get_last_error(&e);
        return e.message;
    }
    static uint32_t apiCode() {
        api_last_error e{};
        api_get_last_error(&e);
        return e.api_code;
    }

    std::string folder, path;
};
