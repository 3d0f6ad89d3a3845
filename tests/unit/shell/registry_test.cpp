// The registry walks its controllers in the text order of their names.
#include "registry/controller_mgr.h"
#include "registry/system_commands.h"
#include "shell_fixture.h"

namespace {

class RegistryTest : public ShellFixture {};

TEST_F(RegistryTest, WalksAreInTextOrderOfNames) {
    setenv("VX_CLI_STYLE", "old", 1);
    makeShell();
    unsetenv("VX_CLI_STYLE");
    ControllerMgr registry;  // the lab has no controller
    for (int i : {2, 10, 0, 1}) registry.addController(std::make_unique<FakeController>("c" + std::to_string(i), i));
    out.str("");
    printSummary(registry);
    EXPECT_EQ("List of controllers\n-------------------\n"
              "Controller 0: M-c0 (0)\nController 1: M-c1 (1)\nController 10: M-c10 (10)\nController 2: M-c2 (2)\n",
              out.str());
    EXPECT_EQ(4u, registry.controllerCount());
    EXPECT_EQ(3, codeOf([&] { registry.findController("c3"); }));
    EXPECT_EQ(112, codeOf([&] { registry.findTenorEnclosure("e0"); }));
}

}  // namespace
