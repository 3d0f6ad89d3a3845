// Models for the tests, written as the JSON text the displays make.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "monitor/json_reading.h"

inline Json model(const std::string& text) {
    Json value;
    std::string error;
    EXPECT_TRUE(readJsonText(text, value, error)) << error;
    return value;
}
