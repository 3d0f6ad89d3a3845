// A lab of the test's own in a temporary state file, reached through the
// real platform and the library.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <fstream>
#include <string>

#include "library/api.h"
#include "platform/sim/lab_store.h"
#include "platform/sim/sim_driver.h"
#include "support/temp_lab.h"

class LabFixture : public ::testing::Test {
protected:
    // Each test gets a new TempLab under the given prefix; folder and path are copied out so
    // helpers and subclasses can build file names from them.
    void SetUp() override {
        tempLab = std::make_unique<TempLab>("vx_lab_api");
        folder = tempLab->folder;
        path = tempLab->path;
    }
    // Resetting the pointer destroys the TempLab at the end of every test.
    void TearDown() override { tempLab.reset(); }

    // Writes `state` as the lab and enumerates it.
    void useLab(const LabJson& state, uint32_t expectedCount) {
        writeLab(state.dump(2));
        api_controller_list list{};
        // A fatal assertion here only returns from useLab; the calling test goes on unless it
        // checks for the failure itself.
        ASSERT_EQ(0, api_get_controller_list(&list)) << message();
        ASSERT_EQ(expectedCount, list.count);
    }
    void writeLab(const std::string& text) { tempLab->write(text); }
    LabJson labState() {
        LabStore store(path);
        return store.state();
    }

    static uint64_t controller(uint8_t index) {
        uint64_t id = 0;
        // The call's return value is ignored, so id keeps its initial 0 unless the call writes it.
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

    std::unique_ptr<TempLab> tempLab;
    std::string folder, path;
};
