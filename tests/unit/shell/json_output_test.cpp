// The JSON document's envelope and how a command's printed text becomes its
// operations and messages.
#include "shell/json_output.h"

#include <gtest/gtest.h>

#include <regex>

#include "console/report.h"
#include "errors/vx_exception.h"

namespace {

// Each sentence ending in "Done." or "Failed." becomes one operation with the command's action
// "set"; text after the result and any later lines become messages, and a line with neither result
// stays a message.
TEST(SplitCaptured, ProgressSentencesBecomeOperations) {
    struct Case {
        const char* printed;
        const char* operations;
        const char* messages;
    } cases[] = {
        {"Setting Auto-Verify Policy on /c0/u1 to [off] ... Done.\n\n",
         R"([{"object":"/c0/u1","action":"set","result":"done","text":"Setting Auto-Verify Policy on /c0/u1 to [off] ... Done."}])",
         "[]"},
        // The sentence's own path wins over the command's; "c0/u1" without
        // its slash is a path too.
        {"Deleting unit c0/u1 ...Failed.\n",
         R"([{"object":"/c0/u1","action":"set","result":"failed","text":"Deleting unit c0/u1 ...Failed."}])", "[]"},
        {"Rescanning controller /c2 for units and drives ...Done.\n",
         R"([{"object":"/c2","action":"set","result":"done","text":"Rescanning controller /c2 for units and drives ...Done."}])",
         "[]"},
        {"Removing /e1/fan0 ... Done.\n",
         R"([{"object":"/e1/fan0","action":"set","result":"done","text":"Removing /e1/fan0 ... Done."}])", "[]"},
        // No path in the sentence: the command's object.
        {"Setting IgnoreECC=on for the new unit ... Done.\n",
         R"([{"object":"/c0","action":"set","result":"done","text":"Setting IgnoreECC=on for the new unit ... Done."}])",
         "[]"},
        // What follows the result on its line, and lines of their own, are messages.
        {"Creating new unit on controller /c0 ... Done. The new unit is /c0/u2.\nThe new image will take effect.\n",
         R"([{"object":"/c0","action":"set","result":"done","text":"Creating new unit on controller /c0 ... Done."}])",
         R"(["The new unit is /c0/u2.","The new image will take effect."])"},
        {"Examining compatibility data from firmware image and /c0 ... incompatible, skipping.\n", "[]",
         R"(["Examining compatibility data from firmware image and /c0 ... incompatible, skipping."])"},
    };
    for (const Case& c : cases) {
        Json messages = Json::array(), operations = Json::array();
        // "/c0" and "set" are used only when a sentence names no path of its own.
        splitCaptured(c.printed, "/c0", "set", messages, operations);
        EXPECT_EQ(c.operations, operations.dump()) << c.printed;
        EXPECT_EQ(c.messages, messages.dump()) << c.printed;
    }
}

// Keys come in this order; the printed "a line\n" becomes the message "a line", and without a
// report there is no controllers key.
TEST(JsonDocument, EnvelopeKeysInTheirOrder) {
    JsonCommand command;
    command.argv = {"/c0", "show"};
    command.path = "/c0";
    command.action = "show";
    Json document = makeJsonDocument("host.example", "2025-12-01T08:30:00Z", command, "a line\n", nullptr);
    EXPECT_EQ(R"({"schema_version":[1,0],"tool":{"name":"vx_cli","version":"1.04.07.002"},"host":"host.example",)"
              R"("time":"2025-12-01T08:30:00Z","command":{"argv":["/c0","show"],"path":"/c0","action":"show"},)"
              R"("status":"ok","exit_status":0,"errors":[],"messages":["a line"],"operations":[]})",
              document.dump());
}

TEST(JsonDocument, StatusFollowsTheErrors) {
    JsonCommand command;
    Report report;
    // Controller 1 is filled before controller 0 fails, yet the array below lists them by number.
    report.controller(1)["model"] = "VX";
    report.controllerFailed(0, VX_Exception(CliError::FirmwareIncompatible));
    // One controller failed and one answered, so the status is "partial" while the exit status
    // stays 0.
    Json partial = makeJsonDocument("h", "t", command, "", &report);
    EXPECT_EQ("partial", partial["status"].asString());
    EXPECT_EQ(0, partial["exit_status"].asSigned());
    // Controllers by number; the failed one has its error.
    EXPECT_EQ(R"([{"path":"/c0","index":0,"status":"error","error":{"source":"cli","code":4,"id":"CLI:004",)"
              R"("object":"/c0","text":"Error: (CLI:004) Firmware not compatible, please make sure you are running )"
              R"(corresponding firmware & software."}},{"path":"/c1","index":1,"status":"ok","error":null,"model":"VX"}])",
              partial["controllers"].dump());
    // The failed controller's error also appears in the top-level errors.
    EXPECT_EQ(1u, partial["errors"].items().size());

    command.exitStatus = 1;
    // A command error with exit status 1 makes the status "error"; it follows the report's error,
    // so it is at index 1.
    command.error = errorEntry(VX_Exception(CliError::NoSuchController), "/c9");
    Json failed = makeJsonDocument("h", "t", command, "", &report);
    EXPECT_EQ("error", failed["status"].asString());
    EXPECT_EQ(2u, failed["errors"].items().size());
    EXPECT_EQ("CLI:003", (*failed["errors"].items()[1].find("id")).asString());
}

TEST(JsonDocument, NoHostNoPathNoAction) {
    // An empty host becomes null, and an empty path and action become null beside an empty argv.
    Json document = makeJsonDocument("", "t", JsonCommand{}, "", nullptr);
    EXPECT_TRUE(document["host"].isNull());
    EXPECT_EQ(R"({"argv":[],"path":null,"action":null})", document["command"].dump());
}

TEST(UtcNow, RfcThreeThreeThreeNineInUtc) {
    // Whole seconds, no fraction, "Z" for UTC.
    EXPECT_TRUE(std::regex_match(utcNow(), std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ)"))) << utcNow();
}

}  // namespace
